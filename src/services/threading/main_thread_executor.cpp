/*
 * Sorts work into four queues, one for each frame moment, which the hooks in the header then
 * process. Routines and awaited tasks also pass through the update queue, so they start at its
 * next processing and not inside the call.
 */
#include "services/threading/main_thread_executor.h"

#include "engine/reflect/type_registry.h"

namespace pellwick {

void MainThreadExecutor::ExecuteInUpdate(std::function<void()> action) {
    _updateActionsExecutor.AddAction(std::move(action));
}

void MainThreadExecutor::ExecuteInLateUpdate(std::function<void()> action) {
    _lateUpdateActionsExecutor.AddAction(std::move(action));
}

void MainThreadExecutor::ExecuteInFixedUpdate(std::function<void()> action) {
    _fixedUpdateActionsExecutor.AddAction(std::move(action));
}

void MainThreadExecutor::ExecuteOnApplicationFocus(std::function<void(bool)> action) {
    _focusActionsExecutor.AddAction(std::move(action));
}

void MainThreadExecutor::ExecuteOnEachApplicationFocus(std::function<void(bool)> action) {
    _focusActionsExecutor.AddAction(std::move(action), true);
}

void MainThreadExecutor::ExecuteFrameRoutine(std::function<engine::Routine()> routine) {
    ExecuteInUpdate([this, routine = std::move(routine)] { Host(routine); });
}

// Takes the callable by value so that the coroutine keeps its own copy: the queued lambda is
// destroyed after its processing, while the routine may last many frames.
engine::Routine MainThreadExecutor::Host(std::function<engine::Routine()> routine) {
    co_await routine();
}

void MainThreadExecutor::StopAllFrameRoutines() { StopRoutines(); }

engine::Task<void> MainThreadExecutor::RunTask(engine::Task<void> task) {
    // The explicit <void> selects the template; a plain call would prefer this overload and
    // recurse without end.
    return RunTask<void>(std::move(task));
}

engine::Task<services::ServiceInitializationResponse> MainThreadExecutor::AsyncInit() {
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

void MainThreadExecutor::ResetService() {
    // Drops queued work only; a routine that has already started is not stopped here.
    _updateActionsExecutor.Reset();
    _lateUpdateActionsExecutor.Reset();
    _fixedUpdateActionsExecutor.Reset();
    _focusActionsExecutor.Reset();
}

REGISTER_TYPE(MainThreadExecutor, engine::Behaviour) { type.Interface<services::IService>(); }

}  // namespace pellwick
