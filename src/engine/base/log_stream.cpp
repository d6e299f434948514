/*
 * Forwards log entries to developer-tool listeners through a single sink on Log, which is added
 * with the first listener and removed with the last. Two locks are involved: delivery takes the
 * log's and then this one, so Log::AddSink and Log::RemoveSink must be called without holding this
 * one, or two threads could block each other.
 */
#include "engine/base/log_stream.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/stack_trace.h"

namespace engine {
namespace {

struct StreamState {
    std::mutex mutex;
    std::vector<std::pair<int, LogStream::Listener>> listeners;
    int nextId = 1;
    // -1 means no sink, 0 that a thread is adding one, and above 0 the id from Log, whose ids
    // start at 1.
    int sink = -1;
};

StreamState& State() {
    static StreamState* state = new StreamState();  // never destroyed: logging works during exit
    return *state;
}

// Set while this thread writes an assert through the log.
thread_local bool asserting = false;

LogStreamKind KindOf(LogKind kind) {
    switch (kind) {
        case LogKind::Info:
            return LogStreamKind::Log;
        case LogKind::Warning:
            return LogStreamKind::Warning;
        case LogKind::Error:
            // The log has no assert kind of its own. Sinks run on the writing thread, so the
            // thread-local flag set in Assert is visible here.
            return asserting ? LogStreamKind::Assert : LogStreamKind::Error;
        case LogKind::Exception:
            return LogStreamKind::Exception;
    }
    return LogStreamKind::Log;
}

// Runs with the log's lock held and takes this one too, so a listener must neither log nor add or
// remove listeners.
void Deliver(const LogEntry& entry) {
    StreamState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.listeners.empty()) return;
    const LogStreamKind kind = KindOf(entry.kind);
    // Declared out here because the message holds only a view of it, which must last until the
    // listeners return.
    std::string trace;
    const bool grave = kind == LogStreamKind::Error || kind == LogStreamKind::Assert ||
                       kind == LogStreamKind::Exception;
    // Frames of the log itself and of this sink are left out: the trace starts at the writer.
    if (grave) trace = CurrentStackTrace(3);
    const LogMessage message{kind, entry.emitter, entry.text, trace};
    for (auto& [id, listener] : state.listeners) listener(message);
}

}  // namespace

int LogStream::AddListener(Listener listener) {
    StreamState& state = State();
    bool first = false;
    int id = 0;
    {
        std::lock_guard lock(state.mutex);
        state.listeners.emplace_back(state.nextId, std::move(listener));
        id = state.nextId++;
        first = state.sink < 0;
        // The claim stops a second thread from adding another sink, which would deliver every
        // entry twice.
        if (first) state.sink = 0;  // claimed; set below, outside this lock
    }
    if (first) {
        const int sink = Log::AddSink(Deliver);
        std::lock_guard lock(state.mutex);
        state.sink = sink;
    }
    return id;
}

void LogStream::RemoveListener(int id) {
    StreamState& state = State();
    int sink = -1;
    {
        std::lock_guard lock(state.mutex);
        std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
        // A sink still at 0 is left alone, as its id is not known yet; it then stays attached and
        // Deliver returns early while the list is empty.
        if (state.listeners.empty() && state.sink > 0) std::swap(sink, state.sink);
    }
    if (sink > 0) Log::RemoveSink(sink);
}

void LogStream::Assert(bool condition, std::string_view text, std::string_view emitter) {
    if (condition) return;
    asserting = true;
    Log::Error(text, emitter);
    asserting = false;
}

}  // namespace engine
