/*
 * Runs each voice on a clock of game seconds and copies the outcome onto OpenAL sources, so sounds
 * start, loop and end alike with no device. Update is the frame: Advance moves a voice's fade,
 * delay and clip time, then Push sends gain, pitch and play state to its source, and the output
 * advances last. Play, Stop and SetPaused push at once; changed settings wait for the next push.
 * The system lists voices by bare pointer and shares ownership of the one-shots only.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/base/log.h"

namespace engine::audio {
namespace {

std::function<void(const AudioVoice&)>& StartListener() {
    static std::function<void(const AudioVoice&)> listener;
    return listener;
}

}  // namespace

AudioVoice::AudioVoice(AudioSystem& system, std::shared_ptr<SoundClip> clip, VoiceSettings settings)
    : _system(system), _clip(std::move(clip)), _settings(std::move(settings)) {
    _system._voices.push_back(this);
    // The frame's walk over the voices has room for every voice made, taken as it is made.
    _system._advancing.reserve(_system._voices.capacity());
}

// The source goes while _clip still holds its buffer, as OpenAL refuses to delete a buffer in use.
// Forget needs the system to be alive.
AudioVoice::~AudioVoice() {
    if (_source != 0 && _system.HasDevice()) {
        alSourceStop(_source);
        alDeleteSources(1, &_source);
    }
    _system.Forget(this);
}

void AudioVoice::Reset(std::shared_ptr<SoundClip> clip, const VoiceSettings& settings) {
    Stop();
    if (clip != _clip && _source != 0 && _system.HasDevice()) {
        // The source plays the old clip's buffer: the next push makes one for the new clip.
        alDeleteSources(1, &_source);
        _source = 0;
    }
    // This may free the old clip and its buffer, so the source that used it has to be gone by now.
    _clip = std::move(clip);
    _settings = settings;
    _time = 0;
    _delay = 0;
    _paused = false;
    _fadeLeft = 0;
    _sourcePlaying = false;
}

// With no delay, clearing _sourcePlaying makes Push seek to 0 and start the source anew even if it
// already sounds. A fade under way runs on.
void AudioVoice::Play(double delay) {
    _time = 0;
    _paused = false;
    _delay = std::max(0.0, delay);
    _state = _delay > 0 ? State::Waiting : State::Playing;
    _sourcePlaying = false;
    Push();
    if (_state == State::Playing) AudioSystem::ReportStart(*this);
}

void AudioVoice::Stop() {
    _state = State::Stopped;
    Push();
}

void AudioVoice::SetPaused(bool paused) {
    _paused = paused;
    Push();
}

void AudioVoice::SetTime(double seconds) {
    const double length = _clip ? _clip->Length() : 0;
    _time = std::clamp(seconds, 0.0, length);
    if (_source != 0 && _system.HasDevice())
        alSourcef(_source, AL_SEC_OFFSET, static_cast<float>(_time));
}

// Starts from the volume of this moment, so a new fade takes over from one half done without a
// jump. The early return keeps _fadeLength above zero for the division in Advance.
void AudioVoice::FadeTo(float volume, double seconds) {
    if (seconds <= 0) {
        _settings.volume = volume;
        _fadeLeft = 0;
        return;
    }
    _fadeFrom = _settings.volume;
    _fadeTo = volume;
    _fadeLength = _fadeLeft = seconds;
}

// Keys (0, 1) and (10, 0.5) give 1 - 0.5 * 4 / 10 = 0.8 at distance 4. Where two keys share a
// distance, the first counts at that distance and the last just beyond it.
float EvaluateRolloffCurve(const RolloffCurve& curve, float distance) {
    if (curve.empty()) return 1.0f;
    if (distance <= curve.front().x) return curve.front().y;
    for (size_t i = 1; i < curve.size(); ++i) {
        const glm::vec2 a = curve[i - 1];
        const glm::vec2 b = curve[i];
        if (distance > b.x) continue;
        const float span = b.x - a.x;
        return span > 0 ? a.y + (b.y - a.y) * (distance - a.x) / span : b.y;
    }
    return curve.back().y;
}

float AudioVoice::GroupGain() const {
    return _settings.group ? _settings.group->Gain() : _system._mixer.Master().Gain();
}

float AudioVoice::Gain() const {
    float gain = std::clamp(_settings.volume, 0.0f, 1.0f) * GroupGain();
    if (_settings.spatial && _settings.rolloff == Rolloff::Custom) {
        if (!_settings.rolloffCurve) return gain;
        return gain * EvaluateRolloffCurve(*_settings.rolloffCurve,
                                           glm::length(_settings.position - _system._listener));
    }
    if (_settings.spatial && _settings.rolloff != Rolloff::None) {
        const float distance = glm::length(_settings.position - _system._listener);
        // The floor keeps near / d from dividing by zero, and far is never below near, as
        // std::clamp requires.
        const float near = std::max(0.001f, _settings.minDistance);
        const float far = std::max(near, _settings.maxDistance);
        const float d = std::clamp(distance, near, far);
        if (_settings.rolloff == Rolloff::Linear) {
            // Distances 1 and 50 give 1 - 24.5 / 49 = 0.5 at 25.5 and silence from 50 on.
            gain *= far > near ? 1.0f - (d - near) / (far - near) : 1.0f;
        } else {
            // With near 1, a sound 4 away gets 0.25. Past far the gain stays at near / far, 0.02
            // for 1 and 50, and does not reach silence.
            gain *= near / d;
        }
    }
    return gain;
}

void AudioVoice::Advance(double seconds) {
    // Comes before the state check, so a fade runs on while the voice is paused or stopped. From 1
    // to 0 over 2 s, 0.5 s in: t = 1 - 1.5 / 2 = 0.25 and the volume is 0.75.
    if (_fadeLeft > 0) {
        _fadeLeft = std::max(0.0, _fadeLeft - seconds);
        const double t = 1.0 - _fadeLeft / _fadeLength;
        _settings.volume = _fadeFrom + (_fadeTo - _fadeFrom) * static_cast<float>(t);
    }
    if (_state == State::Stopped || _paused) return;
    if (_state == State::Waiting) {
        _delay -= seconds;
        // With 0.010 s left and a frame of 0.016 s, the delay ends at -0.006 and the clip begins
        // 0.006 s in.
        if (_delay > 0) return;
        _state = State::Playing;
        seconds = -_delay;  // the part of the frame after the delay ran out
        _delay = 0;
        AudioSystem::ReportStart(*this);
    }
    const double length = _clip ? _clip->Length() : 0;
    _time += seconds * std::max(0.0f, _settings.pitch);
    if (_time < length) return;
    // The overshoot is kept: 2.1 s in a 2 s clip goes on at 0.1 s. The source loops by itself, so
    // nothing is pushed. A clip of no length ends here even when set to loop.
    if (_settings.loop && length > 0) {
        _time = std::fmod(_time, length);
        return;
    }
    _time = length;
    _state = State::Stopped;
    Push();
    // Comes last, with the voice already stopped, so a handler may Play it again and nothing here
    // undoes that.
    if (onEnd) onEnd();
}

// Mirrors the voice's state onto its OpenAL source, when there is a device.
void AudioVoice::Push() {
    if (!_system.HasDevice() || !_clip) return;
    if (_source == 0) {
        alGenSources(1, &_source);
        _pushed.reset();
        // Has to run before DeviceBuffer is read, since it uploads the clip when this output has
        // no buffer for it.
        _system.Prepare(*_clip);
        const uint64_t output = _system._output->Serial();
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(_clip->DeviceBuffer(output)));
        // Distance is applied in Gain(), the same with or without a device.
        alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(_source, AL_POSITION, 0, 0, 0);
    }
    // Only what changed goes to the device: each update costs the sound library a record of
    // its own, which it may allocate, so a sound held steady sends nothing frame after frame.
    const Pushed wanted{Gain(), std::clamp(_settings.pitch, 0.01f, 4.0f), _settings.loop};
    if (!_pushed || _pushed->gain != wanted.gain) alSourcef(_source, AL_GAIN, wanted.gain);
    if (!_pushed || _pushed->pitch != wanted.pitch) alSourcef(_source, AL_PITCH, wanted.pitch);
    if (!_pushed || _pushed->loop != wanted.loop)
        alSourcei(_source, AL_LOOPING, wanted.loop ? AL_TRUE : AL_FALSE);
    _pushed = wanted;
    const bool shouldPlay = _state == State::Playing && !_paused && _system._running;
    if (shouldPlay && !_sourcePlaying) {
        // The game clock decides where the sound goes on: after a pause or a change of output the
        // source is sought to _time.
        alSourcef(_source, AL_SEC_OFFSET, static_cast<float>(_time));
        alSourcePlay(_source);
        _sourcePlaying = true;
    } else if (!shouldPlay && _sourcePlaying) {
        if (_state == State::Stopped) {
            alSourceStop(_source);
        } else {
            alSourcePause(_source);
        }
        _sourcePlaying = false;
    }
}

void AudioVoice::ForgetSource() {
    _source = 0;
    _sourcePlaying = false;
    _pushed.reset();
}

// The output is borrowed, not owned: it must be alive whenever HasDevice or Update runs.
AudioSystem::AudioSystem(AudioOutput* output) : _output(output) {}

void AudioSystem::SetOutput(AudioOutput* output) {
    // The old output's context may be gone, or not current: its sources are not touched.
    for (AudioVoice* voice : _voices) voice->ForgetSource();
    _output = output;
}

AudioSystem::~AudioSystem() {
    _oneShots.clear();
    for (AudioVoice* voice : _voices) voice->ForgetSource();
}

bool AudioSystem::HasDevice() const { return _output && _output->HasContext(); }

void AudioSystem::Prepare(SoundClip& clip) {
    if (!HasDevice()) return;
    const uint64_t output = _output->Serial();
    if (clip.DeviceBuffer(output) != 0) return;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // Samples may have to synthesize the clip again. The upload copies them before
    // SetDeviceBuffer, which can empty this vector.
    const std::vector<int16_t>& samples = clip.Samples();
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.SampleRate());
    clip.SetDeviceBuffer(output, buffer);
}

std::shared_ptr<AudioVoice> AudioSystem::CreateVoice(std::shared_ptr<SoundClip> clip,
                                                     VoiceSettings settings) {
    return std::make_shared<AudioVoice>(*this, std::move(clip), std::move(settings));
}

std::shared_ptr<AudioVoice> AudioSystem::PlayOneShot(std::shared_ptr<SoundClip> clip,
                                                     VoiceSettings settings) {
    auto voice = CreateVoice(std::move(clip), std::move(settings));
    voice->Play();
    // Keeps the voice alive until Update finds it ended, even if the caller drops the result. A
    // paused one still counts as playing.
    _oneShots.push_back(voice);
    return voice;
}

void AudioSystem::Forget(AudioVoice* voice) { std::erase(_voices, voice); }

void AudioSystem::SetStartListener(std::function<void(const AudioVoice&)> listener) {
    StartListener() = std::move(listener);
}

void AudioSystem::ReportStart(const AudioVoice& voice) {
    if (StartListener()) StartListener()(voice);
}

size_t AudioSystem::PlayingCount() const {
    return static_cast<size_t>(std::count_if(_voices.begin(), _voices.end(),
                                             [](AudioVoice* v) { return v->IsPlaying(); }));
}

void AudioSystem::Update(double seconds) {
    // A frame with no game time holds every device source too, so the sound stays where the
    // clock is.
    _running = seconds > 0;
    // A voice may start or end another as it advances: the frame walks the voices it began with.
    _advancing.assign(_voices.begin(), _voices.end());
    for (AudioVoice* voice : _advancing) voice->Advance(seconds);
    _advancing.clear();
    // Gains are worked out afresh here, which is how a moved listener or a changed group volume
    // reaches the sources.
    for (AudioVoice* voice : _voices) voice->Push();
    // A freed voice leaves _voices through Forget, so this must stay outside the loop over that
    // list.
    std::erase_if(_oneShots, [](const auto& voice) { return !voice->IsPlaying(); });
    if (_output) _output->Advance(seconds);
}

}  // namespace engine::audio
