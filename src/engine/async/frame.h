#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/async/block_pool.h"
#include "engine/base/small_function.h"
#include "engine/object/object.h"

namespace engine {

/// Thrown into whoever awaits work that was cancelled, or whose owner was destroyed.
class OperationCanceled : public std::runtime_error {
public:
    OperationCanceled() : std::runtime_error("The operation was canceled.") {}
};

enum class TaskStatus : uint8_t { Pending, Succeeded, Faulted, Canceled };

namespace detail {

class TaskStateBase;

/// One coroutine frame of a task or routine. Whatever the coroutine waits on holds a share of
/// its `Frame` and resumes it through `Resume`, which ends the coroutine instead when its owner
/// has been destroyed: a task of a dead object is never resumed.
class Frame : public std::enable_shared_from_this<Frame> {
public:
    enum class Kind : uint8_t { Task, Routine };

    Frame(Kind kind, Object* owner, std::shared_ptr<TaskStateBase> state);
    ~Frame();

    void Attach(std::coroutine_handle<> handle);
    /// Called from the promise's destructor: the coroutine frame is gone.
    void Detach();

    void Resume();
    /// Ends the coroutine where it waits; its awaiters see a cancellation. While the coroutine
    /// is running, the stop happens as soon as it next waits.
    void Stop();
    /// Marks the coroutine as waiting; every awaiter calls this from await_suspend.
    void MarkSuspended();
    void OwnerEnded() { Stop(); }
    /// Ties `child`, which this routine now awaits, to it: stopping this routine stops the
    /// child too. The tie lasts until this routine next resumes.
    void AddNested(std::weak_ptr<Frame> child) { _nested.push_back(std::move(child)); }

    bool IsEnded() const { return !_handle; }
    Kind GetKind() const { return _kind; }
    Object* Owner() const { return _hasOwner ? ObjectTable::Find(_owner) : nullptr; }
    const std::shared_ptr<TaskStateBase>& State() const { return _state; }

private:
    void Unregister();

    std::coroutine_handle<> _handle;
    std::shared_ptr<TaskStateBase> _state;
    // Routines awaited now, stopped with this one.
    std::vector<std::weak_ptr<Frame>, PoolAllocator<std::weak_ptr<Frame>>> _nested;
    ObjectHandle _owner;
    Kind _kind;
    bool _hasOwner = false;
    bool _running = true;  // coroutines start at once, inside the call that makes them
    bool _stopRequested = false;
};

/// The completion of a task or routine, shared by its handles, its frame and its awaiters.
/// Waiters and callbacks run in the order they were added. A failure that nobody observed is
/// logged when the last share goes.
class TaskStateBase {
public:
    virtual ~TaskStateBase();

    TaskStatus Status() const { return _status; }
    bool IsDone() const { return _status != TaskStatus::Pending; }

    void AddWaiter(std::shared_ptr<Frame> frame);
    /// Calls `callback` when the state is done, or at once if it is.
    void OnDone(SmallFunction<void()> callback);

    bool TryFinish(TaskStatus status, std::exception_ptr error = nullptr);
    /// Throws the failure or a cancellation, and marks the failure as seen.
    void ThrowIfFailed();
    std::exception_ptr Error() const { return _error; }
    void MarkObserved() { _observed = true; }

private:
    struct Continuation {
        std::shared_ptr<Frame> frame;
        SmallFunction<void()> callback;
    };

    std::vector<Continuation, PoolAllocator<Continuation>> _continuations;
    std::exception_ptr _error;
    TaskStatus _status = TaskStatus::Pending;
    bool _observed = false;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {};

/// A new state, its block taken from the pool.
template <class T>
std::shared_ptr<TaskState<T>> NewTaskState() {
    return std::allocate_shared<TaskState<T>>(PoolAllocator<TaskState<T>>{});
}

/// Promises of our coroutines expose their frame so that awaiters can register it.
template <class P>
concept HasFrame = requires(P& promise) {
    { promise.frame } -> std::convertible_to<std::shared_ptr<Frame>>;
};

/// Finds the owner of a coroutine from its first argument: a member coroutine of an `Object`
/// belongs to that object, and so does a free or static one whose first parameter points to it.
template <class First>
Object* OwnerOf(First& first) {
    if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<First>>) {
        // A const method's task still belongs to its object.
        return const_cast<Object*>(static_cast<const Object*>(&first));
    } else if constexpr (std::is_pointer_v<std::remove_cvref_t<First>> &&
                         std::is_base_of_v<Object,
                                           std::remove_pointer_t<std::remove_cvref_t<First>>>) {
        return first;
    } else {
        return nullptr;
    }
}

/// Suspends the awaiting coroutine on a state and resumes it when the state is done.
template <class P>
void WaitOn(TaskStateBase& state, std::coroutine_handle<P> awaiting) {
    static_assert(HasFrame<P>, "only engine tasks and routines can await engine work");
    awaiting.promise().frame->MarkSuspended();
    state.AddWaiter(awaiting.promise().frame);
}

}  // namespace detail
}  // namespace engine
