#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "engine/async/coroutine_rules.h"
#include "engine/async/frame.h"

namespace engine {

/// Asynchronous work that starts at once and runs to its first real wait; any number of tasks
/// may await it. A task that is a method of an `Object` belongs to that object: it is never
/// resumed after the owner's end, and its awaiters then see `OperationCanceled`. Work that must
/// outlive a screen is therefore a method of a manager or a service. Coroutines take their
/// parameters by value and are never capturing lambdas. A failure nobody awaited is logged.
/// Main thread only.
template <class T = void>
class Task {
public:
    struct promise_type;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    /// A task that has already succeeded, failed or been cancelled.
    template <class... V>
    static Task FromResult(V&&... value);
    static Task FromException(std::exception_ptr error);
    static Task Canceled();

    bool IsValid() const { return bool(_state); }
    TaskStatus Status() const { return _state ? _state->Status() : TaskStatus::Pending; }
    bool IsCompleted() const { return _state && _state->IsDone(); }
    bool IsSucceeded() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    /// The failure, if the task failed; marks it as seen.
    std::exception_ptr Error() const;

    /// The result of a task that succeeded; throws its failure or a cancellation otherwise,
    /// and std::logic_error while it runs.
    decltype(auto) Result() const;

    /// Calls `callback` when the task ends (at once if it has), whatever the outcome.
    void OnDone(SmallFunction<void()> callback) const { _state->OnDone(std::move(callback)); }

    const std::shared_ptr<detail::TaskState<T>>& State() const { return _state; }

    auto operator co_await() const;

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

// ---- Implementation ----------------------------------------------------------------------

namespace detail {

template <class T, class Derived>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = NewTaskState<T>();
    std::shared_ptr<Frame> frame;
    std::shared_ptr<const void> host;  // a shared model whose method this is, kept meanwhile
    std::exception_ptr error;
    bool canceled = false;

    PromiseBase(Frame::Kind kind, Object* owner)
        : frame(std::allocate_shared<Frame>(PoolAllocator<Frame>{}, kind, owner, state)) {
        frame->Attach(std::coroutine_handle<Derived>::from_promise(static_cast<Derived&>(*this)));
    }
    ~PromiseBase() { frame->Detach(); }

    // The coroutine's own frame comes from the pool too: a wait in a loop makes one each time.
    static void* operator new(std::size_t size) { return PoolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { PoolFree(block, size); }

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<Derived> handle) noexcept {
            Derived& promise = handle.promise();
            const std::shared_ptr<TaskState<T>> state = promise.state;
            const std::exception_ptr error = promise.error;
            const bool canceled = promise.canceled;
            const std::shared_ptr<Frame> keep = promise.frame;
            handle.destroy();
            if (canceled) {
                state->TryFinish(TaskStatus::Canceled);
            } else if (error) {
                state->TryFinish(TaskStatus::Faulted, error);
            } else {
                state->TryFinish(TaskStatus::Succeeded);
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() {
        try {
            throw;
        } catch (const OperationCanceled&) {
            canceled = true;
        } catch (...) {
            error = std::current_exception();
        }
    }
};

template <class T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;

    bool await_ready() const { return state->IsDone(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        WaitOn(*state, awaiting);
    }
    decltype(auto) await_resume() {
        state->ThrowIfFailed();
        if constexpr (!std::is_void_v<T>) return T(*state->value);
    }
};

}  // namespace detail

template <class T>
struct Task<T>::promise_type : detail::PromiseBase<T, promise_type> {
    using Base = detail::PromiseBase<T, promise_type>;

    template <class First, class... Rest>
    promise_type(First& first, Rest&...) : Base(detail::Frame::Kind::Task, detail::OwnerOf(first)) {
        this->host = detail::ShareOf(first);
    }
    promise_type() : Base(detail::Frame::Kind::Task, nullptr) {}

    Task get_return_object() { return Task(this->state); }

    template <class V>
    void return_value(V&& value) {
        this->state->value.emplace(std::forward<V>(value));
    }
};

template <>
struct Task<void>::promise_type : detail::PromiseBase<void, promise_type> {
    using Base = detail::PromiseBase<void, promise_type>;

    template <class First, class... Rest>
    promise_type(First& first, Rest&...) : Base(detail::Frame::Kind::Task, detail::OwnerOf(first)) {
        this->host = detail::ShareOf(first);
    }
    promise_type() : Base(detail::Frame::Kind::Task, nullptr) {}

    Task get_return_object() { return Task(this->state); }
    void return_void() {}
};

template <class T>
template <class... V>
Task<T> Task<T>::FromResult(V&&... value) {
    auto state = detail::NewTaskState<T>();
    if constexpr (!std::is_void_v<T>) state->value.emplace(std::forward<V>(value)...);
    state->TryFinish(TaskStatus::Succeeded);
    return Task(std::move(state));
}

template <class T>
Task<T> Task<T>::FromException(std::exception_ptr error) {
    auto state = detail::NewTaskState<T>();
    state->TryFinish(TaskStatus::Faulted, std::move(error));
    return Task(std::move(state));
}

template <class T>
Task<T> Task<T>::Canceled() {
    auto state = detail::NewTaskState<T>();
    state->TryFinish(TaskStatus::Canceled);
    return Task(std::move(state));
}

template <class T>
std::exception_ptr Task<T>::Error() const {
    if (!_state) return nullptr;
    _state->MarkObserved();
    return _state->Error();
}

template <class T>
decltype(auto) Task<T>::Result() const {
    if (!IsCompleted()) throw std::logic_error("the result of a task that has not ended");
    _state->ThrowIfFailed();
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*_state->value);
}

template <class T>
auto Task<T>::operator co_await() const {
    return detail::TaskAwaiter<T>{_state};
}

}  // namespace engine

/// Every task coroutine is checked where it is defined (see `CheckedCoroutine`).
template <class T, class... Parameters>
struct std::coroutine_traits<engine::Task<T>, Parameters...>
    : engine::detail::CheckedCoroutine<Parameters...> {
    using promise_type = typename engine::Task<T>::promise_type;
};
