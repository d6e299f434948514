#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_output.h"

namespace platform {

/// The sound card through OpenAL Soft. On a machine with none, opening it fails, and OpenAL Soft
/// cannot switch back end afterwards; the device then opens a loopback device (ALC_SOFT_loopback)
/// and renders it itself each frame from the game clock, after one warning, so that the game
/// plays on silently and a headless run stays in step with simulated time. When even that fails
/// there is no context and the engine runs its sounds without one. Main thread only.
class AudioDevice final : public engine::audio::AudioOutput {
public:
    enum class Kind { Speakers, Loopback, None };

    /// Opens the default device, or the loopback one when `forceLoopback` or the default fails.
    static std::unique_ptr<AudioDevice> Open(bool forceLoopback = false);
    ~AudioDevice() override;

    Kind GetKind() const { return _kind; }
    bool HasContext() const override { return _context != nullptr; }
    void Advance(double seconds) override;
    /// Sample frames rendered by the loopback device so far.
    long long RenderedFrames() const { return _rendered; }
    /// The last frames the loopback device rendered (interleaved stereo floats), for tests.
    const std::vector<float>& LastMix() const { return _mix; }

    static constexpr int kLoopbackRate = 44100;

private:
    AudioDevice() = default;
    bool OpenLoopback();

    Kind _kind = Kind::None;
    void* _device = nullptr;
    void* _context = nullptr;
    double _owed = 0;  // frames due but not yet rendered, below one
    long long _rendered = 0;
    std::vector<float> _mix;
};

}  // namespace platform
