#pragma once

#include <cstdint>

namespace engine {

/// How long one frame took, in milliseconds: the game's work on the main thread (`cpuFrameTime`)
/// and the drawing (`gpuFrameTime`: the renderer's calls until the picture is handed over, which
/// with software GL is where the pixels are made; 0 for a frame that drew nothing).
struct FrameTiming {
    double cpuFrameTime = 0;
    double gpuFrameTime = 0;
    uint64_t frameNumber = 0;
};

/// The timings of the last frames. The loop records every frame; `CaptureFrameTimings` takes a
/// snapshot of those finished so far, and `GetLatestTimings` reads the snapshot newest first.
/// Main thread only.
class FrameTimingManager {
public:
    static constexpr int kKept = 8;

    static void CaptureFrameTimings();
    /// Copies up to `count` timings of the last capture into `out`, newest first, and answers
    /// how many it copied (none before the first capture, or before any frame ended).
    static int GetLatestTimings(int count, FrameTiming* out);

    /// Called by the loop at the end of each frame.
    static void Record(double cpuMilliseconds, double drawMilliseconds);
    /// Forgets every timing (tests).
    static void Reset();
};

}  // namespace engine
