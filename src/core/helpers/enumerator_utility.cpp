/*
 * Turns a frame routine into an awaitable task. A wrapper routine awaits the caller's routine,
 * then completes a source shared with the returned task; a guard in the wrapper's frame cancels
 * that source if the frame goes first.
 */
#include "core/helpers/enumerator_utility.h"

#include <memory>
#include <stdexcept>

#include "engine/async/completion_source.h"
#include "engine/object/ref.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"

namespace game {
namespace {

using Source = std::shared_ptr<engine::CompletionSource<bool>>;

/// Cancels the task when the routine's frame goes without having finished it.
struct CancelUnlessDone {
    Source source;
    ~CancelUnlessDone() {
        // An exception leaving the wrapper's body also ends here, so the waiting side then sees a
        // cancellation.
        if (!source->IsDone()) source->TrySetCanceled();
    }
};

// Takes its parameters by value: the coroutine frame must keep the callable, and whatever it
// captured, alive across the wait.
engine::Routine RunThenComplete(std::function<engine::Routine()> routine, Source source) {
    CancelUnlessDone guard{source};
    co_await routine();
    source->TrySetResult(true);
}

pellwick::MainThreadExecutor& Executor() {
    static engine::Ref<pellwick::MainThreadExecutor> executor;
    if (!executor) {
        executor = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::MainThreadExecutor>(true);
    }
    if (!executor) throw std::runtime_error("RunCoroutineAsync: no main-thread executor");
    return *executor;
}

}  // namespace

engine::Task<bool> IEnumeratorUtility::RunCoroutineAsync(std::function<engine::Routine()> routine) {
    auto source = std::make_shared<engine::CompletionSource<bool>>();
    Executor().ExecuteFrameRoutine([routine, source] { return RunThenComplete(routine, source); });
    return source->Task();
}

}  // namespace game
