#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/object/object.h"

namespace pellwick::data {

/// Runs one asynchronous action once a burst of requests has calmed down, and at the latest on
/// the first request after the maximum delay counted from the burst's first request. At most one
/// run is in flight: a request to run while one is in flight joins it.
///
/// Owned by the object whose work it debounces (usually a service), which disposes it on reset.
/// Times are real time, unaffected by pauses and the time scale. Main thread only.
class DebouncedProcessor : public engine::Object {
public:
    using Action = std::function<engine::Task<void>()>;

    DebouncedProcessor(Action action, int debounceWindowMs, int debounceMaxDelayMs);

    /// Restarts the quiet window; the task completes once this request is handled. A superseded
    /// request ends without running the action; a failure of a run it started fails it.
    engine::Task<void> Trigger();
    /// Restarts the quiet window as `Trigger` does, for a caller that waits for nothing: the
    /// burst's one pending wait is moved to the new end, so a request while it waits allocates
    /// nothing. Failures of the run are logged.
    void Request();
    /// Runs the action now, or joins the run in flight, and closes the burst.
    engine::Task<void> ProcessNow();
    /// Ends when the run in flight has ended; at once when none is.
    engine::Task<void> WaitForActionEnd();
    /// Stops the pending wait; the burst stays open.
    void Cancel();
    /// Stops the pending wait and forgets the run in flight, which goes on.
    void Dispose();

    bool IsRunning() const { return _actionTask.has_value(); }

private:
    /// Waits until `_quietUntil`, which requests may move later, then runs the action.
    engine::Task<void> WaitForQuiet(uint32_t wait);
    void StopQuietWait();
    bool BurstIsOver() const;
    /// Cancels the pending wait of `Trigger`, if any.
    void CancelWait();

    Action _debouncedAction;
    int _debounceWindowMs;
    int _debounceMaxDelayMs;
    float _startTime = -1;
    // The source of the latest wait of `Trigger`.
    std::optional<engine::CancellationSource> _cancellationToken;
    float _quietUntil = 0;  // real time at which the pending wait of `Request` ends
    // The number of the latest wait of `Request`; trigger, run, cancel and dispose stop it.
    uint32_t _quietWait = 0;
    bool _quietWaitPending = false;
    std::optional<engine::Task<void>> _actionTask;
};

/// The package's version text; nothing reads it.
struct Debounced_processorVersion {
    static constexpr const char* Version = "1.1.9-preview-safe-cancel-to-extensions.1";
};

}  // namespace pellwick::data
