/*
 * Turns crashes and recorded exceptions into files in one folder and posts them to an endpoint.
 * Start prepares a global block of fixed buffers, hooks the log to fill it, then installs signal
 * handlers that dump it as a raw text file. A later run's SendPending converts that text to JSON
 * through ReadFatal, while RecordException writes JSON at once. Both kinds wait in the same folder
 * and are told apart by their suffix. A file leaves the queue when it is accepted, refused or
 * found unreadable.
 */
#include "platform/crash_reporting.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include "engine/base/log.h"
#include "engine/storage/files.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "engine/web/web_request.h"

namespace platform {
namespace {

constexpr const char* kEmitter = "CrashReporting";
constexpr const char* kFatalSuffix = ".fatal";
constexpr const char* kReportSuffix = ".json";
constexpr size_t kLogLines = 40;
constexpr size_t kLineLength = 240;
// Start and Stop walk this array by index, and State::previous holds the replaced action at the
// same index.
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

/// What the signal handler reads: fixed buffers filled beforehand, since a handler may not
/// allocate or lock.
struct FatalState {
    char path[4096] = {};
    char header[512] = {};
    // A ring of the latest log lines, each with one extra byte for the terminator. A slot starting
    // with '\0' has not been filled.
    std::array<std::array<char, kLineLength + 1>, kLogLines> lines{};
    // Index after the newest line. It stays between 0 and kLogLines, and its users take it modulo
    // kLogLines.
    std::atomic<size_t> next = 0;
};

FatalState fatal;
std::mutex logLock;  // guards the writing side of fatal.lines

struct State {
    bool started = false;
    CrashReporting::Settings settings;
    int sink = -1;
    // When off, RecordException stores nothing and SendPending sends nothing; files already in the
    // folder stay there.
    bool collection = true;
    bool uncaughtFatal = true;
    int64_t sequence = 0;
    struct sigaction previous[std::size(kSignals)] = {};
};

State& Current() {
    static State state;
    return state;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
    }
    return "signal";
}

// write may take only part of the text, so the loop goes on from where it stopped. An error ends
// it quietly, as the signal handler has nowhere to report one.
void WriteAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= size_t(written);
    }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

/// The raw report: the header line, the signal, the stack frames, a marker, the log lines.
void OnFatalSignal(int signal) {
    // The path was composed by PrepareFatal, so nothing is formatted here. The file first exists
    // at this point, and if it cannot be opened the process still goes on to die of the signal.
    const int fd = ::open(fatal.path, O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd >= 0) {
        WriteText(fd, fatal.header);
        WriteText(fd, "\n");
        WriteText(fd, SignalName(signal));
        WriteText(fd, "\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        // ReadFatal looks for this exact line to tell stack frames from log lines.
        WriteText(fd, "--log--\n");
        const size_t next = fatal.next.load();
        for (size_t i = 0; i < kLogLines; ++i) {
            // Starting at next gives the oldest line first once the ring is full: with next at 3
            // the order is 3 to 39, then 0, 1, 2. Before that, the unfilled slots are skipped.
            const auto& line = fatal.lines[(next + i) % kLogLines];
            if (line[0] == '\0') continue;
            WriteText(fd, line.data());
            WriteText(fd, "\n");
        }
        ::fsync(fd);
        ::close(fd);
    }
    // Die of the same signal, as the process would have without us.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void NoteLine(const engine::LogEntry& entry) {
    std::lock_guard lock(logLock);
    // With 40 slots, a next of 40 wraps to slot 0 and is then stored as 1.
    const size_t slot = fatal.next.load() % kLogLines;
    auto& line = fatal.lines[slot];
    // Written straight into the kept line: noting a line allocates nothing, whatever its length.
    size_t length = 0;
    const auto append = [&](std::string_view part) {
        for (const char c : part) {
            if (length == kLineLength) return;
            // Line breaks become spaces because the raw report is split at newlines; a message of
            // two lines would otherwise read back as two entries.
            line[length++] = (c == '\n' || c == '\r') ? ' ' : c;
        }
    };
    if (!entry.emitter.empty()) {
        append(entry.emitter);
        append(": ");
    }
    append(entry.text);
    line[length] = '\0';
    // Moved on only after the terminator is in place, so the index passes a line once it is
    // complete.
    fatal.next.store(slot + 1);
}

int64_t NowMs() {
    return engine::DateTime(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc)
        .ToUnixTimeMilliseconds();
}

/// A raw report of a fatal signal as the partner's JSON; nothing for a file that holds none.
std::optional<nlohmann::json> ReadFatal(const std::string& raw) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < raw.size()) {
        const size_t end = raw.find('\n', start);
        lines.push_back(
            raw.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (lines.size() < 2) return std::nullopt;
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
    // is rejected below.
    nlohmann::json header = nlohmann::json::parse(lines[0], nullptr, false);
    if (!header.is_object()) return std::nullopt;
    std::string stack;
    nlohmann::json log = nlohmann::json::array();
    bool inLog = false;
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i] == "--log--") {
            inLog = true;
        } else if (inLog) {
            if (!lines[i].empty()) log.push_back(lines[i]);
        } else {
            stack += lines[i] + "\n";
        }
    }
    header["kind"] = "fatal";
    header["message"] = "Crash: " + lines[1];
    header["stack"] = stack;
    header["log"] = log;
    return header;
}

// Composes everything the handler will need, so it must run before the handlers are installed. The
// time in the file name and in time_ms is therefore that of this preparation, not of the crash.
void PrepareFatal(const CrashReporting::Settings& settings) {
    const std::string path = (settings.folder / ("crash-" + std::to_string(NowMs()) + "-" +
                                                 std::to_string(::getpid()) + kFatalSuffix))
                                 .string();
    std::snprintf(fatal.path, sizeof fatal.path, "%s", path.c_str());
    const nlohmann::json header = {{"app_version", settings.appVersion},
                                   {"device_id", settings.deviceId},
                                   {"time_ms", NowMs()}};
    // Compact output keeps the header on one line, as ReadFatal expects, since JSON escapes
    // newlines inside strings. The replace handler swaps invalid UTF-8 for a substitute character,
    // where the default would throw.
    std::snprintf(fatal.header, sizeof fatal.header, "%s",
                  header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

}  // namespace

void CrashReporting::Start(Settings settings) {
    State& state = Current();
    // Without this, a second Start would save OnFatalSignal itself as the previous action, and
    // Stop could no longer restore the original ones.
    if (state.started) Stop();
    state.settings = std::move(settings);
    engine::Files::CreateFolder(state.settings.folder);
    PrepareFatal(state.settings);
    state.sink = engine::Log::AddSink(NoteLine);
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // The default action comes back as the handler is entered, so the handler runs at most once
    // per signal.
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &state.previous[i]);
    state.started = true;
    SendPending();
}

void CrashReporting::Stop() {
    State& state = Current();
    if (!state.started) return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &state.previous[i], nullptr);
    engine::Log::RemoveSink(state.sink);
    state.sink = -1;
    state.started = false;
}

bool CrashReporting::IsStarted() { return Current().started; }
void CrashReporting::SetCrashCollectionEnabled(bool enabled) { Current().collection = enabled; }
bool CrashReporting::CrashCollectionEnabled() { return Current().collection; }
void CrashReporting::SetUncaughtExceptionsFatal(bool fatalReports) {
    Current().uncaughtFatal = fatalReports;
}
bool CrashReporting::UncaughtExceptionsFatal() { return Current().uncaughtFatal; }

std::string CrashReporting::CurrentStack() {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, count);
    std::string stack;
    // Frame 0 is this function's own, so the text starts at its caller. If the symbols cannot be
    // allocated, the result is an empty string.
    for (int i = 1; symbols && i < count; ++i) stack += std::string(symbols[i]) + "\n";
    // The strings all live in the one block that backtrace_symbols allocated, so a single free
    // releases them.
    std::free(symbols);
    return stack;
}

void CrashReporting::RecordException(std::string message, std::string stack) {
    State& state = Current();
    if (!state.started || !state.collection) return;
    const nlohmann::json report = {{"kind", "non_fatal"},
                                   {"message", message},
                                   {"stack", stack},
                                   {"log", nlohmann::json::array()},
                                   {"app_version", state.settings.appVersion},
                                   {"device_id", state.settings.deviceId},
                                   {"time_ms", NowMs()}};
    // The sequence number keeps names apart when two reports fall in the same millisecond.
    const auto path = state.settings.folder / ("report-" + std::to_string(NowMs()) + "-" +
                                               std::to_string(++state.sequence) + kReportSuffix);
    try {
        engine::Files::WriteAtomic(
            path, report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception& error) {
        // Writing to the log here would record again: the report is only lost.
        return;
    }
    SendPending();
}

std::vector<std::filesystem::path> CrashReporting::Pending() {
    const State& state = Current();
    std::vector<std::filesystem::path> pending;
    // The folder is empty until the first Start, and there is nothing to list then.
    if (state.settings.folder.empty()) return pending;
    for (const std::string& name : engine::Files::List(state.settings.folder)) {
        if (name.ends_with(kFatalSuffix) || name.ends_with(kReportSuffix))
            pending.push_back(state.settings.folder / name);
    }
    std::sort(pending.begin(), pending.end());
    return pending;
}

engine::Task<void> CrashReporting::SendPending() {
    // Copied before the first suspension: a Start during the wait for a response may replace the
    // settings and the fatal path.
    const std::string endpoint = Current().settings.endpoint;
    const std::filesystem::path current = fatal.path;
    if (endpoint.empty() || !Current().collection) co_return;
    // The list is taken once, so a report recorded while a request is under way is not part of
    // this pass.
    for (const std::filesystem::path& path : Pending()) {
        if (path == current) continue;  // this run's own, should it crash
        const std::optional<std::string> text = engine::Files::Read(path);
        if (!text) continue;
        std::optional<nlohmann::json> report;
        if (path.string().ends_with(kFatalSuffix)) {
            report = ReadFatal(*text);
        } else {
            nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_object()) report = std::move(parsed);
        }
        if (!report) {
            engine::Log::Warning("a stored crash report does not read and is kept aside: " +
                                     path.filename().string(),
                                 kEmitter);
            engine::Files::KeepAside(path, "unreadable");
            continue;
        }
        engine::WebRequest request = engine::WebRequest::Post(
            endpoint, report->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            "application/json");
        request.SetTimeout(20);
        const engine::WebResponse response = co_await request.Send();
        // The status decides the file's fate: 204 deletes it, 404 sets it aside, and 503 or a
        // failed request leaves it and everything after it in place.
        if (response.IsSuccess() && response.status >= 200 && response.status < 300) {
            engine::Files::Delete(path);
            engine::Log::Info(fmt::format("the partner took the report \"{}\" with {} log lines",
                                          report->value("message", ""),
                                          report->value("log", nlohmann::json::array()).size()),
                              kEmitter);
        } else if (response.status >= 400 && response.status < 500) {
            // The partner will never take this one: keep it aside rather than resend it forever.
            engine::Log::Warning("the crash partner refused a report: " + response.body, kEmitter);
            engine::Files::KeepAside(path, "refused");
        } else {
            co_return;  // the partner is away: the rest waits for the next start
        }
    }
}

void CrashReporting::ForceCrash() {
    ::raise(SIGSEGV);
    // Reached only if the raise returns, for example when SIGSEGV is ignored; it keeps the promise
    // not to return.
    std::abort();
}

}  // namespace platform
