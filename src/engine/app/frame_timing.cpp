/*
 * Keeps the latest frame timings in a ring and serves readers from a separate copy of it, so what
 * a reader sees holds still until the next capture. The functions share one static state and take
 * no lock.
 */
#include "engine/app/frame_timing.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

struct Timings {
    std::array<FrameTiming, FrameTimingManager::kKept> recorded{};
    int recordedCount = 0;  // up to kKept
    int next = 0;           // where the next frame goes
    uint64_t frames = 0;
    std::array<FrameTiming, FrameTimingManager::kKept> captured{};  // newest first
    int capturedCount = 0;
};

Timings& State() {
    static Timings timings;
    return timings;
}

}  // namespace

void FrameTimingManager::Record(double cpuMilliseconds, double drawMilliseconds) {
    Timings& t = State();
    t.recorded[size_t(t.next)] = FrameTiming{cpuMilliseconds, drawMilliseconds, ++t.frames};
    t.next = (t.next + 1) % kKept;
    t.recordedCount = std::min(kKept, t.recordedCount + 1);
}

void FrameTimingManager::CaptureFrameTimings() {
    Timings& t = State();
    // Walks back from the newest entry: with `next` at 2, i = 0 reads slot 1 and i = 2 reads (2 -
    // 1 - 2 + 8) % 8 = 7. Adding kKept keeps the index from going negative.
    for (int i = 0; i < t.recordedCount; ++i)
        t.captured[size_t(i)] = t.recorded[size_t((t.next - 1 - i + kKept) % kKept)];
    t.capturedCount = t.recordedCount;
}

int FrameTimingManager::GetLatestTimings(int count, FrameTiming* out) {
    const Timings& t = State();
    const int copied = std::clamp(count, 0, t.capturedCount);
    std::copy_n(t.captured.begin(), copied, out);
    return copied;
}

void FrameTimingManager::Reset() { State() = Timings{}; }

}  // namespace engine
