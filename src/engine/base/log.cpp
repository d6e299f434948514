/*
 * Sends each log entry to standard error and to the registered sinks, synchronously and on the
 * writer's thread. The shorthand writers all end in Write, which counts grave entries, then holds
 * one mutex while it prints and calls the sinks. That same mutex guards the sink list and the
 * standard-error settings.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool standardError = true;
    LogKind standardErrorLevel = LogKind::Info;
    // Atomic and outside the mutex, so ErrorCount never waits for a sink that is running.
    std::atomic<uint64_t> errors{0};

    // The environment is read once, when the log is first used. Any other value leaves the
    // defaults, and the setters can still change the result later.
    LogState() {
        if (const char* level = std::getenv("QUORVANE_LOG")) {
            const std::string_view text = level;
            if (text == "warning") standardErrorLevel = LogKind::Warning;
            if (text == "error") standardErrorLevel = LogKind::Error;
            if (text == "none") standardError = false;
        }
    }
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging works during exit
    return *state;
}

const char* KindName(LogKind kind) {
    switch (kind) {
        case LogKind::Info:
            return "info";
        case LogKind::Warning:
            return "warning";
        case LogKind::Error:
            return "error";
        case LogKind::Exception:
            return "exception";
    }
    return "?";
}

}  // namespace

void Log::Write(LogKind kind, std::string_view emitter, std::string_view text,
                const Object* context) {
    LogState& state = State();
    // Relies on the order of LogKind, where Exception follows Error. Entries count even when
    // standard error is off or set to a higher level.
    if (kind >= LogKind::Error) state.errors.fetch_add(1, std::memory_order_relaxed);
    const LogEntry entry{kind, emitter, text, context};
    // Held through the printing and all sinks, which keeps entries in one order for everyone. The
    // mutex is not recursive, so a sink must not write to the log or add or remove sinks.
    std::lock_guard lock(state.mutex);
    if (state.standardError && kind >= state.standardErrorLevel) {
        if (emitter.empty()) {
            // A string_view need not end in a null character, so the length is passed along.
            std::fprintf(stderr, "[%s] %.*s\n", KindName(kind), int(text.size()), text.data());
        } else {
            std::fprintf(stderr, "[%s] %.*s: %.*s\n", KindName(kind), int(emitter.size()),
                         emitter.data(), int(text.size()), text.data());
        }
    }
    // The entry's views point at the caller's text; a sink that keeps them must copy.
    for (auto& [id, sink] : state.sinks) sink(entry);
}

void Log::Info(std::string_view text, std::string_view emitter) {
    Write(LogKind::Info, emitter, text);
}

void Log::Warning(std::string_view text, std::string_view emitter) {
    Write(LogKind::Warning, emitter, text);
}

void Log::Error(std::string_view text, std::string_view emitter) {
    Write(LogKind::Error, emitter, text);
}

void Log::Exception(const std::exception& error, std::string_view where) {
    Write(LogKind::Exception, where, error.what());
}

void Log::CurrentException(std::string_view where) {
    try {
        // Rethrows the exception being handled to learn its type. Call this only from within a
        // catch block: with no current exception, a bare throw ends the process.
        throw;
    } catch (const std::exception& error) {
        Exception(error, where);
    } catch (...) {
        Write(LogKind::Exception, where, "unknown exception");
    }
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.emplace_back(state.nextId, std::move(sink));
    return state.nextId++;
}

// Waits for an entry being delivered, so the sink is not called again once this returns. An
// unknown id removes nothing.
void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetStandardErrorEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().standardError = enabled;
}

void Log::SetStandardErrorLevel(LogKind lowest) {
    std::lock_guard lock(State().mutex);
    State().standardErrorLevel = lowest;
}

uint64_t Log::ErrorCount() { return State().errors.load(std::memory_order_relaxed); }

}  // namespace engine
