#include "engine/async/semaphore.h"

#include <algorithm>
#include <utility>

namespace engine {

AsyncSemaphore::~AsyncSemaphore() {
    // Taken out first: an awaiter resumed by its cancellation finds no queue to walk.
    std::vector<Waiter> waiters = std::move(_waiters);
    for (Waiter& waiter : waiters) {
        waiter.registration.Dispose();
        waiter.source.TrySetCanceled();
    }
}

Task<void> AsyncSemaphore::Wait(CancellationToken token) {
    token.ThrowIfCancellationRequested();
    if (_count > 0 && _waiters.empty()) {
        --_count;
        return Task<void>::FromResult();
    }
    Waiter& waiter = _waiters.emplace_back(Waiter{++_nextId, {}, {}});
    Task<void> task = waiter.source.Task();
    // The registration lives in the waiter, so that it goes with the waiter's turn or with the
    // semaphore: the callback then never finds either gone.
    if (token.CanBeCanceled())
        waiter.registration = token.Register([this, id = waiter.id] { GiveUp(id); });
    return task;
}

void AsyncSemaphore::GiveUp(uint64_t id) {
    const auto found = std::find_if(_waiters.begin(), _waiters.end(),
                                    [id](const Waiter& waiter) { return waiter.id == id; });
    if (found == _waiters.end()) return;
    CompletionSource<void> source = std::move(found->source);
    _waiters.erase(found);
    source.TrySetCanceled();
}

void AsyncSemaphore::Release(int count) {
    for (int i = 0; i < count; ++i) {
        if (_waiters.empty()) {
            ++_count;
            continue;
        }
        CompletionSource<void> source = std::move(_waiters.front().source);
        _waiters.erase(_waiters.begin());
        source.TrySetResult();
    }
}

}  // namespace engine
