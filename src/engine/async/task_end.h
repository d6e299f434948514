#pragma once

#include <coroutine>

#include "engine/async/task.h"

namespace engine {

namespace detail {

template <class T>
struct TaskEndAwaiter {
    TaskStateBase& state;

    bool await_ready() const { return state.IsDone(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        WaitOn(state, awaiting);
    }
    void await_resume() const {}
};

}  // namespace detail

/// Waits for `task` to end, whatever its outcome, without taking its result: awaiting a task
/// copies its result out, while after this wait `task.Result()` reads it in place, so a large
/// answer (a web response, a body) is not copied. It neither throws the task's failure nor
/// marks it seen. The caller keeps `task` alive across the wait.
template <class T>
detail::TaskEndAwaiter<T> Ended(const Task<T>& task) {
    return detail::TaskEndAwaiter<T>{*task.State()};
}

}  // namespace engine
