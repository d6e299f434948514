#include "data/debounced_processor.h"

#include <chrono>

#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/time/clock.h"
#include "extensions/tasks/cancellation_token_extensions.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

using extensions::CancellationTokenExtensions;

namespace {

float RealTime() { return float(engine::Clock::UnscaledTime()); }

}  // namespace

DebouncedProcessor::DebouncedProcessor(Action action, int debounceWindowMs, int debounceMaxDelayMs)
    : _debouncedAction(std::move(action)),
      _debounceWindowMs(debounceWindowMs),
      _debounceMaxDelayMs(debounceMaxDelayMs) {}

engine::Task<void> DebouncedProcessor::Trigger() {
    CancelWait();
    StopQuietWait();
    if (_startTime < 0) _startTime = RealTime();
    // The burst has waited long enough: this request runs it, and a failure of the run is this
    // request's, as for a run after the quiet window.
    if (BurstIsOver()) co_return co_await ProcessNow();
    // The source is this request's own: a later request, a run or a disposal cancels it.
    const engine::CancellationSource source;
    _cancellationToken = source;
    try {
        // A superseded wait reads its cancellation rather than throwing it: a burst of requests
        // costs no exception each.
        co_await engine::WhenAny(
            {engine::DelayRealtime(std::chrono::milliseconds(_debounceWindowMs), source.Token())});
    } catch (const engine::OperationCanceled&) {
        co_return;
    } catch (const std::exception& error) {
        logging::ZemLog::Exception("DebouncedProcessor", error);
    }
    if (!source.IsCancellationRequested()) co_await ProcessNow();
}

void DebouncedProcessor::CancelWait() {
    if (_cancellationToken) CancellationTokenExtensions::SafeCancel(&*_cancellationToken);
}

bool DebouncedProcessor::BurstIsOver() const {
    if (_startTime < 0) return false;
    return (RealTime() - _startTime) * 1000.0f >= float(_debounceMaxDelayMs);
}

void DebouncedProcessor::Request() {
    if (_startTime < 0) _startTime = RealTime();
    if (BurstIsOver()) {
        extensions::TasksExtensions::HandleBackgroundException(ProcessNow());
        return;
    }
    _quietUntil = RealTime() + float(_debounceWindowMs) / 1000.0f;
    if (_quietWaitPending) return;
    CancelWait();
    _quietWaitPending = true;
    WaitForQuiet(++_quietWait);
}

void DebouncedProcessor::StopQuietWait() {
    _quietWaitPending = false;
    ++_quietWait;
}

engine::Task<void> DebouncedProcessor::WaitForQuiet(uint32_t wait) {
    // The waits take no token, which would cost an allocation each: a stopped wait sees a newer
    // number when it wakes and ends without running.
    for (float left = _quietUntil - RealTime(); left > 0; left = _quietUntil - RealTime()) {
        co_await engine::DelayRealtime(std::chrono::duration<double>(left));
        if (wait != _quietWait) co_return;
    }
    if (wait != _quietWait) co_return;
    _quietWaitPending = false;
    try {
        co_await ProcessNow();
    } catch (const engine::OperationCanceled&) {
    } catch (const std::exception& error) {
        logging::ZemLog::Exception("DebouncedProcessor", error);
    }
}

engine::Task<void> DebouncedProcessor::ProcessNow() {
    CancelWait();
    StopQuietWait();
    _startTime = -1;
    if (!_actionTask) _actionTask = _debouncedAction();
    const engine::Task<void> run = *_actionTask;
    std::exception_ptr failure;
    try {
        co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    // However the run ended, the slot is free for the next one: a failed run left in it would
    // make every later request join a run that is over.
    if (_actionTask && _actionTask->State() == run.State()) _actionTask.reset();
    if (failure) std::rethrow_exception(failure);
}

engine::Task<void> DebouncedProcessor::WaitForActionEnd() {
    if (!_actionTask) co_return;
    const engine::Task<void> run = *_actionTask;
    co_await run;
}

void DebouncedProcessor::Cancel() {
    CancelWait();
    StopQuietWait();
}

void DebouncedProcessor::Dispose() {
    CancelWait();
    StopQuietWait();
    _cancellationToken.reset();
    _actionTask.reset();
}

}  // namespace pellwick::data
