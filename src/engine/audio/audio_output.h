#pragma once

#include <cstdint>

namespace engine::audio {

/// The device that sounds come out of, as the engine sees it. The platform's device makes its
/// OpenAL context current on the main thread for as long as it lives. Main thread only.
class AudioOutput {
public:
    AudioOutput();
    virtual ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Whether an OpenAL context is current, so that sources may be made.
    virtual bool HasContext() const = 0;
    /// Called once a frame with the game time that passed: a device that renders itself (the
    /// loopback device of a machine with no sound card) mixes that much sound now.
    virtual void Advance(double seconds) = 0;

    /// A number of its own, never given to another output of the process: the buffers a clip
    /// made on an output are known by it after the output is gone.
    uint64_t Serial() const { return _serial; }
    /// Whether the output with that serial is still open with a context, so that its buffers
    /// may be freed.
    static bool IsOpen(uint64_t serial);

private:
    uint64_t _serial;
};

}  // namespace engine::audio
