#pragma once

#include "engine/async/task.h"

namespace engine {

/// A frame routine: a coroutine of a component (or any object) that waits for frames and times.
/// Its first step runs inside the call that starts it. It ends when it returns, when `Stop` is
/// called, or when its host is deactivated or destroyed; awaiters of a stopped routine see
/// `OperationCanceled`. Routines nest by awaiting each other: a routine that awaits another is
/// its parent until the child ends, and stopping the parent stops the child with it. `Ended`
/// waits for a routine without nesting it and without seeing its cancellation. An exception
/// ends only the routine it was thrown in and is logged.
class Routine {
public:
    struct promise_type;

    Routine() = default;

    void Stop();
    bool IsRunning() const { return _state && !_state->IsDone(); }
    TaskStatus Status() const { return _state ? _state->Status() : TaskStatus::Pending; }
    auto operator co_await() const;
    /// Waits until the routine has ended, however it ended (returned, stopped or failed),
    /// without tying it to the waiter and without throwing.
    auto Ended() const;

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

namespace detail {

/// Awaits a routine as a nested child of the awaiting routine.
struct NestedRoutineAwaiter : TaskAwaiter<void> {
    std::weak_ptr<Frame> child;

    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        TaskAwaiter<void>::await_suspend(awaiting);
        if (awaiting.promise().frame->GetKind() == Frame::Kind::Routine)
            awaiting.promise().frame->AddNested(child);
    }
};

struct EndedAwaiter {
    std::shared_ptr<TaskStateBase> state;

    bool await_ready() const { return !state || state->IsDone(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        WaitOn(*state, awaiting);
    }
    // A failure stays unobserved here, so that it is still logged.
    void await_resume() const {}
};

}  // namespace detail

inline auto Routine::operator co_await() const {
    return detail::NestedRoutineAwaiter{{_state}, _frame};
}

inline auto Routine::Ended() const { return detail::EndedAwaiter{_state}; }

inline void Routine::Stop() {
    if (auto frame = _frame.lock()) frame->Stop();
}

}  // namespace engine

template <class... Parameters>
struct std::coroutine_traits<engine::Routine, Parameters...>
    : engine::detail::CheckedCoroutine<Parameters...> {
    using promise_type = engine::Routine::promise_type;
};
