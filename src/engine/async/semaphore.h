#pragma once

#include <deque>

#include "engine/async/cancellation.h"
#include "engine/async/completion_source.h"

namespace engine {

/// Limits how many coroutines hold a resource at once; waiters get it in the order they asked.
class AsyncSemaphore {
public:
    explicit AsyncSemaphore(int initialCount) : _count(initialCount) {}

    /// Ends when a place is free. A cancelled wait gives up its turn.
    Task<void> Wait(CancellationToken token = {});
    void Release(int count = 1);
    int CurrentCount() const { return _count; }

private:
    struct Waiter {
        std::shared_ptr<CompletionSource<void>> source;
    };
    int _count;
    std::deque<Waiter> _waiters;
};

}  // namespace engine
