#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

/// The kinds of the log as tools read it, numbered as stored and shown.
enum class LogStreamKind : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

/// One entry of the log stream. The views live only during the call.
struct LogMessage {
    LogStreamKind kind = LogStreamKind::Log;
    std::string_view emitter;  // empty when the writer named none
    std::string_view text;
    /// The writer's stack for errors, asserts and exceptions (see CurrentStackTrace); empty for
    /// the other kinds.
    std::string_view stackTrace;
};

/// The log seen by the developer tools: every entry of `Log`, with its kind among five and, for
/// the grave ones, the stack of the thread that wrote it. Listeners are called on the writer's
/// thread, in writing order, under the log's lock: they must only queue. The stack is taken only
/// while some listener is there, so a run without tools pays nothing for it.
class LogStream {
public:
    using Listener = std::function<void(const LogMessage&)>;

    /// Answers an id for RemoveListener. Any thread.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    /// Logs `text` when `condition` is false: an assert to the stream's listeners, an error to
    /// every other sink of the log (it fails a scripted run as an error does).
    static void Assert(bool condition, std::string_view text, std::string_view emitter = {});
};

}  // namespace engine
