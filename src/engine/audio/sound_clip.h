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
/// A clip made from a note list lets its samples go once a device's buffer holds them, and makes
/// them again from the list when they are asked for after that (another device, a test). Main
/// thread only once made; the device's buffer goes with the clip while its device is open.
class SoundClip {
public:
    /// `noteList` is the text the samples were made from, if any: with it the samples can be
    /// made again, and so they may leave memory.
    SoundClip(std::string name, std::vector<int16_t> samples, int sampleRate,
              std::string noteList = {});
    ~SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    const std::string& Name() const { return _name; }
    /// The samples, made again from the note list if the device had them alone.
    const std::vector<int16_t>& Samples() const;
    size_t SampleCount() const { return _sampleCount; }
    /// Whether the samples are in memory now (false while only a device holds them).
    bool HoldsSamples() const { return _samples.size() == _sampleCount; }
    int SampleRate() const { return _sampleRate; }
    /// Seconds at pitch 1.
    double Length() const { return static_cast<double>(_sampleCount) / _sampleRate; }

    /// The buffer of the output with serial `output` (AudioOutput::Serial) that holds the clip;
    /// 0 until a voice first plays it there.
    uint32_t DeviceBuffer(uint64_t output) const {
        return output == _bufferOutput ? _deviceBuffer : 0;
    }
    /// Called by the voice that filled `buffer` on that output with the samples: the clip owns
    /// it from now on, and its samples leave memory if they can be made again.
    void SetDeviceBuffer(uint64_t output, uint32_t buffer);

private:
    std::string _name;
    mutable std::vector<int16_t> _samples;
    size_t _sampleCount;
    int _sampleRate;
    std::string _noteList;
    uint64_t _bufferOutput = 0;
    uint32_t _deviceBuffer = 0;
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
