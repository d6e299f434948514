#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/async/routine.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace pellwick {

/// One queue of work for one moment of the frame: one-shot work queued from any thread, and
/// persistent work that runs at every processing. Processing runs a snapshot, one-shot work
/// first in queuing order, then the persistent work; what is queued meanwhile waits for the
/// next processing.
template <class... Args>
class BasicActionsExecutor {
public:
    using Action = std::function<void(Args...)>;

    /// Throws std::invalid_argument naming "action" for an empty action. Persistent work is
    /// registered on the main thread only.
    void AddAction(Action action, bool isPersistent = false);
    /// Runs what is due; an action that throws ends this processing, and the rest of the
    /// snapshot is lost.
    void Process(Args... args);
    void Reset();

private:
    std::mutex _lock;  // guards actionsQueue
    std::vector<Action> actionsQueue;
    // Shared so that a processing's snapshot takes pointers, not copies of the callables, and
    // a frame with only persistent work allocates nothing.
    std::vector<std::shared_ptr<const Action>> persistentActionsQueue;
    // The snapshot being run; both keep their capacity from one processing to the next.
    std::vector<Action> actionsQueueCopy;
    std::vector<std::shared_ptr<const Action>> persistentActionsCopy;
    std::atomic<bool> _isDirty = false;
};

using ActionsExecutor = BasicActionsExecutor<>;
using BoolActionsExecutor = BasicActionsExecutor<bool>;

/// Hands work from any thread to the main thread, at the frame's update, late update, fixed
/// step or focus change, and hosts frame routines for objects that have no component of their
/// own. A service and a component, on a scene object kept across scene loads.
class MainThreadExecutor : public engine::Behaviour, public services::IService {
public:
    void ExecuteInUpdate(std::function<void()> action);
    void ExecuteInLateUpdate(std::function<void()> action);
    void ExecuteInFixedUpdate(std::function<void()> action);
    /// Once, at the next focus change, with the new focus state.
    void ExecuteOnApplicationFocus(std::function<void(bool)> action);
    /// At every focus change until the service is reset. Main thread only.
    void ExecuteOnEachApplicationFocus(std::function<void(bool)> action);

    /// Starts the routine on this executor in the next frame's update; it runs while the
    /// executor lives.
    void ExecuteFrameRoutine(std::function<engine::Routine()> routine);
    void StopAllFrameRoutines();

    /// Awaits `task` from the main thread, from the next update on; the answer ends as the
    /// task ended: with its result, its failure or its cancellation.
    engine::Task<void> RunTask(engine::Task<void> task);
    template <class T>
    engine::Task<T> RunTask(engine::Task<T> task);

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Empties every queue, the persistent focus work too.
    void ResetService() override;

protected:
    void Update() override { _updateActionsExecutor.Process(); }
    void LateUpdate() override { _lateUpdateActionsExecutor.Process(); }
    void FixedUpdate() override { _fixedUpdateActionsExecutor.Process(); }
    void OnApplicationFocus(bool focused) override { _focusActionsExecutor.Process(focused); }

private:
    REFLECT(MainThreadExecutor);

    engine::Routine Host(std::function<engine::Routine()> routine);
    template <class T>
    engine::Routine Forward(engine::Task<T> task,
                            std::shared_ptr<engine::CompletionSource<T>> source);

    ActionsExecutor _updateActionsExecutor;
    ActionsExecutor _lateUpdateActionsExecutor;
    ActionsExecutor _fixedUpdateActionsExecutor;
    BoolActionsExecutor _focusActionsExecutor;
};

// ---- Implementation ----------------------------------------------------------------------

template <class... Args>
void BasicActionsExecutor<Args...>::AddAction(Action action, bool isPersistent) {
    if (!action) throw std::invalid_argument("Value cannot be null. (Parameter 'action')");
    if (isPersistent) {
        persistentActionsQueue.push_back(std::make_shared<const Action>(std::move(action)));
        _isDirty = true;
        return;
    }
    std::lock_guard lock(_lock);
    actionsQueue.push_back(std::move(action));
    _isDirty = true;
}

template <class... Args>
void BasicActionsExecutor<Args...>::Process(Args... args) {
    if (!_isDirty) return;
    actionsQueueCopy.clear();
    persistentActionsCopy.clear();
    {
        std::lock_guard lock(_lock);
        actionsQueueCopy.swap(actionsQueue);
        persistentActionsCopy.insert(persistentActionsCopy.end(), persistentActionsQueue.begin(),
                                     persistentActionsQueue.end());
        _isDirty = !persistentActionsQueue.empty();
    }
    for (const Action& action : actionsQueueCopy) action(args...);
    for (const std::shared_ptr<const Action>& action : persistentActionsCopy) (*action)(args...);
    actionsQueueCopy.clear();
    persistentActionsCopy.clear();
}

template <class... Args>
void BasicActionsExecutor<Args...>::Reset() {
    actionsQueue.clear();
    persistentActionsQueue.clear();
    _isDirty = false;
}

template <class T>
engine::Task<T> MainThreadExecutor::RunTask(engine::Task<T> task) {
    auto source = std::make_shared<engine::CompletionSource<T>>();
    ExecuteInUpdate([this, task, source] { Forward(task, source); });
    return source->Task();
}

template <class T>
engine::Routine MainThreadExecutor::Forward(engine::Task<T> task,
                                            std::shared_ptr<engine::CompletionSource<T>> source) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            source->TrySetResult();
        } else {
            source->TrySetResult(co_await task);
        }
    } catch (const engine::OperationCanceled&) {
        source->TrySetCanceled();
    } catch (...) {
        source->TrySetException(std::current_exception());
    }
}

}  // namespace pellwick
