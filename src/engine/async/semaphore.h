#pragma once

#include <cstdint>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/completion_source.h"

namespace engine {

/// Limits how many coroutines hold a resource at once; waiters get it in the order they asked.
/// A waiter's cancellation is undone when its place comes or the semaphore goes, so a token
/// cancelled later touches neither. A semaphore that goes with waiters queued cancels their
/// waits (their awaiters see `OperationCanceled`), oldest first. Main thread only.
class AsyncSemaphore {
public:
    explicit AsyncSemaphore(int initialCount) : _count(initialCount) {}
    ~AsyncSemaphore();
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    /// Ends when a place is free. A cancelled wait gives up its turn.
    Task<void> Wait(CancellationToken token = {});
    void Release(int count = 1);
    int CurrentCount() const { return _count; }

private:
    struct Waiter {
        uint64_t id;
        CompletionSource<void> source;
        CancellationRegistration registration;
    };
    void GiveUp(uint64_t id);

    int _count;
    uint64_t _nextId = 0;
    // Oldest first. A vector keeps its room as waiters come and go (the lists are short): a
    // steady flow of waits allocates nothing.
    std::vector<Waiter> _waiters;
};

}  // namespace engine
