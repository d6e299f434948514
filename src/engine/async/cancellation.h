#pragma once

#include <memory>
#include <vector>

#include "engine/base/small_function.h"

namespace engine {

namespace detail {
struct CancellationState;
}

class CancellationRegistration;

/// Lets work see that its caller no longer wants it. A default token can never be cancelled.
class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return bool(_state); }
    /// Throws `OperationCanceled` once cancellation is requested.
    void ThrowIfCancellationRequested() const;
    /// Calls `callback` on cancellation, or at once if it was requested already. The callback
    /// is dropped when the registration goes.
    [[nodiscard]] CancellationRegistration Register(SmallFunction<void()> callback) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : _state(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> _state;
};

/// Undoes a `Register` when it goes.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&&) noexcept = default;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    ~CancellationRegistration();
    void Dispose();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, int id)
        : _state(std::move(state)), _id(id) {}
    std::weak_ptr<detail::CancellationState> _state;
    int _id = 0;
};

/// Issues tokens and cancels them. Callbacks run at once, in the order they were registered.
class CancellationSource {
public:
    CancellationSource();

    CancellationToken Token() const;
    void Cancel();
    bool IsCancellationRequested() const;
    /// A disposed source cancels nothing more; asking for its token throws std::logic_error.
    void Dispose();
    bool IsDisposed() const;

private:
    std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace engine
