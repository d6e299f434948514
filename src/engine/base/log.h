#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

/// How grave a log entry is; the platform log's own kinds.
enum class LogKind : uint8_t { Info, Warning, Error, Exception };

/// One line of the log, as a sink receives it.
struct LogEntry {
    LogKind kind = LogKind::Info;
    std::string_view emitter;  // empty when the writer named none
    std::string_view text;
    const Object* context = nullptr;  // an object the entry is about, if any
};

/// The one log of the process. Thread-safe: entries from worker threads reach the sinks at once,
/// under a lock, in the order they were written.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Write(LogKind kind, std::string_view emitter, std::string_view text,
                      const Object* context = nullptr);
    static void Info(std::string_view text, std::string_view emitter = {});
    static void Warning(std::string_view text, std::string_view emitter = {});
    static void Error(std::string_view text, std::string_view emitter = {});
    /// Logs an exception caught at a boundary (a callback, task or routine that it ended).
    static void Exception(const std::exception& error, std::string_view where = {});
    static void CurrentException(std::string_view where = {});

    /// Adds a sink and answers its id, for RemoveSink. The standard-error sink is always there
    /// unless SetStandardErrorEnabled(false).
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStandardErrorEnabled(bool enabled);
    /// Lowest kind written to standard error (Info by default; QUORVANE_LOG=warning raises it).
    static void SetStandardErrorLevel(LogKind lowest);

    /// Errors and exceptions written since the start of the process.
    static uint64_t ErrorCount();
};

}  // namespace engine
