#pragma once

#include "engine/async/task.h"

namespace engine {

/// A frame routine: a coroutine of a component (or any object) that waits for frames and times.
/// Its first step runs inside the call that starts it. It ends when it returns, when `Stop` is
/// called, or when its host is deactivated or destroyed; awaiters of a stopped routine see
/// `OperationCanceled`. Routines nest by awaiting each other. An exception ends only the routine
/// it was thrown in and is logged.
class Routine {
public:
    struct promise_type;

    Routine() = default;

    void Stop();
    bool IsRunning() const { return _state && !_state->IsDone(); }
    TaskStatus Status() const { return _state ? _state->Status() : TaskStatus::Pending; }
    auto operator co_await() const { return detail::TaskAwaiter<void>{_state}; }

private:
    Routine(std::shared_ptr<detail::TaskState<void>> state, std::weak_ptr<detail::Frame> frame)
        : _state(std::move(state)), _frame(std::move(frame)) {}

    std::shared_ptr<detail::TaskState<void>> _state;
    std::weak_ptr<detail::Frame> _frame;
};

struct Routine::promise_type : detail::PromiseBase<void, promise_type> {
    using Base = detail::PromiseBase<void, promise_type>;

    template <class First, class... Rest>
    promise_type(First& first, Rest&...)
        : Base(detail::Frame::Kind::Routine, detail::OwnerOf(first)) {
        this->host = detail::ShareOf(first);
    }
    promise_type() : Base(detail::Frame::Kind::Routine, nullptr) {}

    Routine get_return_object() { return Routine(state, frame); }
    void return_void() {}
};

inline void Routine::Stop() {
    if (auto frame = _frame.lock()) frame->Stop();
}

}  // namespace engine

template <class... Parameters>
struct std::coroutine_traits<engine::Routine, Parameters...>
    : engine::detail::CheckedCoroutine<Parameters...> {
    using promise_type = engine::Routine::promise_type;
};
