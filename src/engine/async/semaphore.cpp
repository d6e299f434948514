#include "engine/async/semaphore.h"

namespace engine {

Task<void> AsyncSemaphore::Wait(CancellationToken token) {
    token.ThrowIfCancellationRequested();
    if (_count > 0 && _waiters.empty()) {
        --_count;
        return Task<void>::FromResult();
    }
    auto source = std::make_shared<CompletionSource<void>>();
    _waiters.push_back(Waiter{source});
    if (token.CanBeCanceled()) {
        auto registration =
            std::make_shared<CancellationRegistration>(token.Register([this, source] {
                std::erase_if(_waiters,
                              [&](const Waiter& waiter) { return waiter.source == source; });
                source->TrySetCanceled();
            }));
        source->Task().OnDone([registration] { registration->Dispose(); });
    }
    return source->Task();
}

void AsyncSemaphore::Release(int count) {
    for (int i = 0; i < count; ++i) {
        if (_waiters.empty()) {
            ++_count;
            continue;
        }
        const auto source = _waiters.front().source;
        _waiters.pop_front();
        source->TrySetResult();
    }
}

}  // namespace engine
