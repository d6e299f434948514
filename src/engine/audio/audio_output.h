#pragma once

namespace engine::audio {

/// The device that sounds come out of, as the engine sees it. The platform's device makes its
/// OpenAL context current on the main thread for as long as it lives.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Whether an OpenAL context is current, so that sources may be made.
    virtual bool HasContext() const = 0;
    /// Called once a frame with the game time that passed: a device that renders itself (the
    /// loopback device of a machine with no sound card) mixes that much sound now.
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine::audio
