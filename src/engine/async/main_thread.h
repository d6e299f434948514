#pragma once

#include <functional>

namespace engine {

/// Work handed to the game's thread from any thread; it runs at the start of the next frame, in
/// the order it was posted.
class MainThread {
public:
    static void Post(std::function<void()> work);
    /// Runs what was posted before this call (the frame loop's first step).
    static void Drain();
    static bool IsMainThread();
    /// Marks the calling thread as the game's thread (the first to call this, at start-up).
    static void Claim();
    static size_t PendingCount();
};

}  // namespace engine
