#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

/// A sound in memory: mono 16-bit samples. Its length, not the device, decides when it ends.
class SoundClip {
public:
    SoundClip(std::string name, std::vector<int16_t> samples, int sampleRate);

    const std::string& Name() const { return _name; }
    const std::vector<int16_t>& Samples() const { return _samples; }
    int SampleRate() const { return _sampleRate; }
    /// Seconds at pitch 1.
    double Length() const { return static_cast<double>(_samples.size()) / _sampleRate; }

    /// The device's buffer for the clip, made on first use; 0 without a device.
    uint32_t deviceBuffer = 0;

private:
    std::string _name;
    std::vector<int16_t> _samples;
    int _sampleRate;
};

/// Thrown for a note list that cannot be read; the message names the sound and the line.
class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Synthesises a sound from a note list kept as text, one setting a line:
///
///     wave: triangle          sine, triangle, square, saw or noise
///     volume: 0.6             0..1
///     attack: 0.005           seconds of fade-in of each note
///     release: 0.04           seconds of fade-out of each note
///     notes: C5 0.05, E5 0.05, - 0.02, G5>C6 0.12
///
/// A note is a name (C4 is middle C, sharps as C#4) and a length in seconds; "-" is a rest and
/// "A>B" glides from A to B. Lines starting with '#' are comments. The same text gives the same
/// samples on every machine.
std::shared_ptr<SoundClip> SynthesizeSound(std::string_view name, std::string_view noteList,
                                           int sampleRate = 44100);

/// The frequency of a note name such as "A4" (440) or "C#5"; nothing for other text.
std::optional<double> NoteFrequency(std::string_view note);

}  // namespace engine::audio
