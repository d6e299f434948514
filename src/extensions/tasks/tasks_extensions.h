#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"

namespace pellwick::extensions {

/// How a condition wait ended.
enum class RESPONSE_TYPE : int32_t { TIMED_OUT = 0, CANCELLED = 1, SUCCEED = 2 };

/// Logs the failures of fire-and-forget tasks, and waits on a condition looked at again after
/// each pause of real time.
///
/// The waits check their condition at once, inside the call, and again after each pause; the
/// condition is asked before the token, so a condition that holds wins over a cancellation. A
/// cancellation seen at a check answers `CANCELLED`; one that arrives during a pause ends the
/// wait as a cancelled task instead. After a time-out the polling goes on unseen, ending only when
/// the condition comes true or the token is cancelled; the condition must therefore own whatever
/// it captures.
/// Frequencies and time-outs are milliseconds: -1 means no end, anything below -1 is refused
/// with std::out_of_range. Main thread only.
class TasksExtensions {
public:
    using Condition = std::function<bool()>;

    /// Reports the task's failure through `onError` (by default `LogTaskException`) once it
    /// fails; success and cancellation report nothing. Returns at once.
    template <class T>
    static void HandleBackgroundException(const engine::Task<T>& task,
                                          std::function<void(const engine::Task<T>&)> onError = {});

    /// Writes the task's failure to the log as one exception entry; an absent (invalid) task
    /// writes "Unknown background exception".
    template <class T>
    static void LogTaskException(const engine::Task<T>& task) {
        WriteException(task.IsValid() ? task.Error() : nullptr);
    }
    /// The same as an error entry whose source locations are turned into links.
    template <class T>
    static void LogTaskExceptionAsError(const engine::Task<T>& task) {
        WriteError(task.IsValid() ? task.Error() : nullptr);
    }

    static engine::Task<RESPONSE_TYPE> WaitUntil(Condition condition, int frequency = 25,
                                                 int timeout = -1, std::string timeoutMessage = {},
                                                 engine::CancellationToken cancellationToken = {});
    static engine::Task<RESPONSE_TYPE> WaitWhile(Condition condition, int frequency = 25,
                                                 int timeout = -1, std::string timeoutMessage = {},
                                                 engine::CancellationToken cancellationToken = {});
    /// Never answers `TIMED_OUT`.
    static engine::Task<RESPONSE_TYPE> WaitUntilConditionIsTrue(
        Condition condition, int frequency = 25, engine::CancellationToken cancellationToken = {});
    static engine::Task<RESPONSE_TYPE> WaitWhileConditionIsTrue(
        Condition condition, int frequency = 25, engine::CancellationToken cancellationToken = {});

private:
    static engine::Task<RESPONSE_TYPE> TimeoutCheck(engine::Task<RESPONSE_TYPE> runningTask,
                                                    int timeout, std::string timeoutMessage);
    static std::string GetParsedExceptionWithLinks(const std::string& failure);
    static void WriteException(std::exception_ptr failure);
    static void WriteError(std::exception_ptr failure);
};

template <class T>
void TasksExtensions::HandleBackgroundException(
    const engine::Task<T>& task, std::function<void(const engine::Task<T>&)> onError) {
    if (!task.IsValid()) return;
    if (!onError) onError = [](const engine::Task<T>& failed) { LogTaskException(failed); };
    task.OnDone([task, onError = std::move(onError)] {
        if (!task.IsFaulted()) return;
        onError(task);
    });
}

}  // namespace pellwick::extensions
