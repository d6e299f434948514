/*
 * Turns a short text of "key: value" lines into 16-bit samples and manages the device buffer made
 * from them. SynthesizeSound reads the text once, throwing SoundError if it is malformed, and the
 * clip keeps that text. SetDeviceBuffer can then drop the samples, and Samples makes them again on
 * demand. This rests on Synthesize giving the same output for the same text and rate, so it must
 * take nothing from outside its arguments.
 */
#include "engine/audio/sound_clip.h"

#include <AL/al.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/audio/audio_output.h"

namespace engine::audio {

// The count is taken from the member, as the parameter has been moved from, and it stays right
// after the samples are dropped.
SoundClip::SoundClip(std::string name, std::vector<int16_t> samples, int sampleRate,
                     std::string noteList)
    : _name(std::move(name)),
      _samples(std::move(samples)),
      _sampleCount(_samples.size()),
      _sampleRate(sampleRate),
      _noteList(std::move(noteList)) {}

SoundClip::~SoundClip() {
    // A closed device took its buffers with it.
    if (_deviceBuffer != 0 && AudioOutput::IsOpen(_bufferOutput)) {
        alDeleteBuffers(1, &_deviceBuffer);
    }
}

// Takes ownership of `buffer` and frees the one before it if that output is still open.
void SoundClip::SetDeviceBuffer(uint64_t output, uint32_t buffer) {
    if (_deviceBuffer != 0 && AudioOutput::IsOpen(_bufferOutput)) {
        alDeleteBuffers(1, &_deviceBuffer);
    }
    _bufferOutput = output;
    _deviceBuffer = buffer;
    // A clip with no note list keeps its samples, as nothing could rebuild them. clear alone would
    // keep the memory, hence the shrink.
    if (!_noteList.empty() && buffer != 0) {
        _samples.clear();
        _samples.shrink_to_fit();
    }
}

namespace {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The '\r' lets text with Windows line ends read the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<double> ParseNumber(std::string_view s) {
    s = Trim(s);
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be a number, so "0.5s" is refused; from_chars also reads "inf" and
    // "nan", which isfinite turns away.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct Note {
    double from = 0;  // Hz; 0 is a rest
    double to = 0;
    double seconds = 0;
};

// One set of values serves the whole clip: the sound is made after the last line is read, so a key
// given twice keeps its last value and its place among the notes doesn't matter.
struct Voice {
    Wave wave = Wave::Sine;
    double volume = 0.6;
    double attack = 0.005;
    double release = 0.03;
    std::vector<Note> notes;
};

// The phase counts whole cycles and only its fraction shapes the wave. Noise ignores it and steps
// `noise` instead, so a noise note's pitch has no effect beyond not being a rest.
double Oscillate(Wave wave, double phase, uint32_t& noise) {
    const double t = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * std::numbers::pi * t);
        case Wave::Triangle:
            return 4 * std::abs(t - 0.5) - 1;
        case Wave::Square:
            return t < 0.5 ? 0.7 : -0.7;
        case Wave::Saw:
            return (2 * t - 1) * 0.8;
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;  // a fixed generator: the same hiss everywhere
            // The upper 24 bits over 2^23 run from 0 to just under 2, so the result lies in [-1,
            // 1).
            return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return 0;
}

}  // namespace

std::optional<double> NoteFrequency(std::string_view note) {
    note = Trim(note);
    if (note.size() < 2) return std::nullopt;
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    // Clears the bit that sets lower case apart, so "a4" reads as "A4".
    const char letter = static_cast<char>(note[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitones[letter - 'A'];
    size_t i = 1;
    // The size check above makes note[1] readable. A 'b' here is a flat, so "bb4" is B flat.
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(note.data() + i, note.data() + note.size(), octave);
    if (error != std::errc() || end != note.data() + note.size() || octave < 0 || octave > 9)
        return std::nullopt;
    // Octaves turn over at C, and A is 9 semitones above it: C4 gives 0 + 0 - 9 = -9, about 261.6
    // Hz, and A4 gives 0, exactly 440.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

namespace {

std::vector<int16_t> Synthesize(std::string_view name, std::string_view text, int sampleRate) {
    Voice voice;
    int lineNumber = 0;
    // Holds lineNumber by reference, so an error names the line being read when it is raised.
    const auto fail = [&](std::string_view why) {
        return SoundError(fmt::format("sound {}, line {}: {}", name, lineNumber, why));
    };
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        const std::string_view line = Trim(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // Only a '#' at the start of a line makes a comment, which leaves sharps such as "C#4"
        // alone.
        if (line.empty() || line.front() == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) throw fail("expected \"key: value\"");
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (key == "wave") {
            static constexpr std::pair<std::string_view, Wave> kWaves[] = {
                {"sine", Wave::Sine},
                {"triangle", Wave::Triangle},
                {"square", Wave::Square},
                {"saw", Wave::Saw},
                {"noise", Wave::Noise}};
            const auto found = std::find_if(std::begin(kWaves), std::end(kWaves),
                                            [&](const auto& w) { return w.first == value; });
            if (found == std::end(kWaves)) throw fail(fmt::format("unknown wave \"{}\"", value));
            voice.wave = found->second;
        } else if (key == "volume" || key == "attack" || key == "release") {
            const auto number = ParseNumber(value);
            // One range serves all three keys. A volume above 1 is allowed and flattens the peaks
            // at the clamp below.
            if (!number || *number < 0 || *number > 10)
                throw fail(fmt::format("bad {} \"{}\"", key, value));
            (key == "volume"   ? voice.volume
             : key == "attack" ? voice.attack
                               : voice.release) = *number;
        } else if (key == "notes") {
            std::string_view rest = value;
            // Reads items such as "C4 0.5, E4>G4 0.25, - 0.1". Empty items are skipped, so a
            // trailing comma does no harm, and several "notes" lines add up.
            while (!rest.empty()) {
                const size_t comma = rest.find(',');
                const std::string_view item = Trim(rest.substr(0, comma));
                rest =
                    comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
                if (item.empty()) continue;
                const size_t space = item.find(' ');
                if (space == std::string_view::npos)
                    throw fail(fmt::format("note \"{}\" has no length", item));
                const std::string_view pitch = item.substr(0, space);
                const auto seconds = ParseNumber(item.substr(space + 1));
                if (!seconds || *seconds <= 0 || *seconds > 30)
                    throw fail(fmt::format("bad length in \"{}\"", item));
                Note note{0, 0, *seconds};
                if (pitch != "-") {
                    // The pitch ended at the first space, so a glide is written with none around
                    // the '>'.
                    const size_t glide = pitch.find('>');
                    const auto from = NoteFrequency(pitch.substr(0, glide));
                    const auto to = glide == std::string_view::npos
                                        ? from
                                        : NoteFrequency(pitch.substr(glide + 1));
                    if (!from || !to) throw fail(fmt::format("unknown note \"{}\"", pitch));
                    note.from = *from;
                    note.to = *to;
                }
                voice.notes.push_back(note);
            }
        } else {
            throw fail(fmt::format("unknown key \"{}\"", key));
        }
    }
    if (voice.notes.empty()) throw fail("no notes");
    // Used for both the reserve and the loop below, so the two agree. Each note is rounded by
    // itself: 0.25 s at 22050 Hz is 5512.5, which gives 5513 samples.
    const auto noteSamples = [&](const Note& note) {
        return static_cast<size_t>(std::llround(note.seconds * sampleRate));
    };
    size_t total = 0;
    for (const Note& note : voice.notes) total += noteSamples(note);
    std::vector<int16_t> samples;
    // Exactly the clip's length: music runs to megabytes, and growth would leave a third unused.
    samples.reserve(total);
    uint32_t noise = 12345;
    double phase = 0;
    for (const Note& note : voice.notes) {
        const size_t count = noteSamples(note);
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            if (note.from == 0) {
                samples.push_back(0);
                continue;
            }
            // Glides evenly in hertz: A4>A5 is at 660 Hz halfway.
            const double frequency = note.from + (note.to - note.from) * (t / note.seconds);
            // Summing the phase step by step keeps the wave unbroken through a glide and from note
            // to note; working it out from t would make it jump.
            phase += frequency / sampleRate;
            double envelope = 1.0;
            // Attack and release are in seconds, and zero skips the ramp and its division. In a
            // note too short for both, the lower ramp wins: 0.005 s into a 0.02 s note with the
            // default values, min(1, 0.015 / 0.03) gives 0.5.
            if (voice.attack > 0 && t < voice.attack) envelope = t / voice.attack;
            const double left = note.seconds - t;
            if (voice.release > 0 && left < voice.release)
                envelope = std::min(envelope, left / voice.release);
            const double value = Oscillate(voice.wave, phase, noise) * envelope * voice.volume;
            // The clamp keeps the scaled value within int16_t whatever the volume.
            samples.push_back(
                static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0)));
        }
    }
    return samples;
}

}  // namespace

std::shared_ptr<SoundClip> SynthesizeSound(std::string_view name, std::string_view noteList,
                                           int sampleRate) {
    return std::make_shared<SoundClip>(std::string(name), Synthesize(name, noteList, sampleRate),
                                       sampleRate, std::string(noteList));
}

// May synthesize the whole clip on the calling thread. The reference shows the clip's own vector,
// which a later SetDeviceBuffer can empty.
const std::vector<int16_t>& SoundClip::Samples() const {
    // The same text gives the same samples, and it was read without error once already.
    if (!HoldsSamples()) _samples = Synthesize(_name, _noteList, _sampleRate);
    return _samples;
}

}  // namespace engine::audio
