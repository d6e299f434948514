#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"

namespace engine::audio {

class AudioOutput;
class AudioSystem;

/// How a playing sound's volume falls with distance from the listener.
/// Custom follows `rolloffCurve`: (distance, gain) keys joined by straight lines, held flat
/// before the first key and after the last.
enum class Rolloff : uint8_t { Logarithmic, Linear, None, Custom };

/// (distance, gain) keys by rising distance.
using RolloffCurve = std::vector<glm::vec2>;

struct VoiceSettings {
    float volume = 1.0f;  // linear, 0..1
    float pitch = 1.0f;   // also the speed: a clip at pitch 2 ends in half its length
    bool loop = false;
    MixerGroup* group = nullptr;  // the master when null
    bool spatial = false;
    glm::vec3 position{0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 50.0f;
    Rolloff rolloff = Rolloff::Logarithmic;
    // For Rolloff::Custom; none is flat. Shared, not copied: the sounds that play one data
    // entry all hold its one curve, so settings copy without allocating.
    std::shared_ptr<const RolloffCurve> rolloffCurve;
};

/// The gain of a custom roll-off curve at a distance; 1 for an empty curve.
float EvaluateRolloffCurve(const RolloffCurve& curve, float distance);

/// One sound being played. Its time runs on the game clock (AudioSystem::Update), so lengths and
/// ends hold with or without a device, and a paused game pauses its sounds. Main thread only.
class AudioVoice {
public:
    AudioVoice(AudioSystem& system, std::shared_ptr<SoundClip> clip, VoiceSettings settings);
    ~AudioVoice();

    /// Makes this voice over for `clip` with `settings`, stopped at the clip's start with no fade,
    /// as a new voice would be. Settings hold their curve shared, so a player that keeps one
    /// voice for every sound it plays allocates nothing here.
    void Reset(std::shared_ptr<SoundClip> clip, const VoiceSettings& settings);
    /// Starts at once, or after `delay` seconds of game time.
    void Play(double delay = 0);
    void Stop();
    void SetPaused(bool paused);
    bool IsPlaying() const { return _state == State::Playing || _state == State::Waiting; }
    bool IsPaused() const { return _paused; }
    /// Seconds into the clip (at pitch 1), and seeking there.
    double Time() const { return _time; }
    void SetTime(double seconds);
    const std::shared_ptr<SoundClip>& Clip() const { return _clip; }
    VoiceSettings& Settings() { return _settings; }
    const VoiceSettings& Settings() const { return _settings; }
    /// Moves the volume to `volume` over `seconds` of game time (a cross-fade is two of these).
    void FadeTo(float volume, double seconds);
    /// The gain that reaches the speakers: volume, groups and distance.
    float Gain() const;
    /// The part of the gain that its mixer group and the groups above it give (0 when muted).
    float GroupGain() const;
    /// Called once when the clip ends by itself (not on Stop, never for a loop).
    std::function<void()> onEnd;

private:
    friend class AudioSystem;
    enum class State : uint8_t { Stopped, Waiting, Playing };

    void Advance(double seconds);
    void Push();
    // Forgets the source of an output that is going: the next push makes one on the new output.
    void ForgetSource();

    AudioSystem& _system;
    std::shared_ptr<SoundClip> _clip;
    VoiceSettings _settings;
    State _state = State::Stopped;
    bool _paused = false;
    double _delay = 0;
    double _time = 0;
    float _fadeFrom = 0, _fadeTo = 0;
    double _fadeLeft = 0, _fadeLength = 0;
    uint32_t _source = 0;
    bool _sourcePlaying = false;
    /// What the source was last told, since it was made.
    struct Pushed {
        float gain = 0;
        float pitch = 0;
        bool loop = false;
    };
    std::optional<Pushed> _pushed;
};

/// Plays sounds: voices, the mixer and the listener, on the game clock. With an output that has a
/// context, each voice is mirrored by an OpenAL source; without one, everything but the sound
/// itself still runs. Voices and mixer groups live as long as the system, whatever output it
/// plays through. Main thread only.
class AudioSystem {
public:
    explicit AudioSystem(AudioOutput* output = nullptr);
    ~AudioSystem();

    /// Plays through `output` from now on; null plays without one. Every voice keeps its state
    /// and makes its source on the new output when it next sounds; the old output's sources are
    /// left to its context.
    void SetOutput(AudioOutput* output);

    std::shared_ptr<AudioVoice> CreateVoice(std::shared_ptr<SoundClip> clip,
                                            VoiceSettings settings = {});
    /// Plays a clip to its end and lets go of it.
    std::shared_ptr<AudioVoice> PlayOneShot(std::shared_ptr<SoundClip> clip,
                                            VoiceSettings settings = {});
    /// Advances every voice by `seconds` of game time; 0 holds them all where they are.
    void Update(double seconds);

    Mixer& GetMixer() { return _mixer; }
    void SetListenerPosition(glm::vec3 position) { _listener = position; }
    glm::vec3 ListenerPosition() const { return _listener; }
    bool HasDevice() const;
    size_t PlayingCount() const;
    /// Gives the clip its buffer on the output now, if there is one and it has none there yet,
    /// so that its first play makes none (the clip's samples may then leave memory).
    void Prepare(SoundClip& clip);

    /// Hears every voice of every system as it starts to sound: at `Play`, or when its delay
    /// has run out. For checks and tools, which see what the game played whether or not a device
    /// is open. One listener at a time; null removes it. Main thread only.
    static void SetStartListener(std::function<void(const AudioVoice&)> listener);

private:
    friend class AudioVoice;
    void Forget(AudioVoice* voice);
    static void ReportStart(const AudioVoice& voice);

    AudioOutput* _output;
    Mixer _mixer;
    glm::vec3 _listener{0, 0, 0};
    std::vector<AudioVoice*> _voices;
    // The voices a frame advances, copied into room kept between frames.
    std::vector<AudioVoice*> _advancing;
    std::vector<std::shared_ptr<AudioVoice>> _oneShots;
    bool _running = true;
};

}  // namespace engine::audio
