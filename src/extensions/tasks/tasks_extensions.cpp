/*
 * Polls conditions with real-time pauses and writes task failures to the log. All waits come down
 * to the loop in WaitUntilConditionIsTrue: the "while" forms negate the condition, and a time-out
 * other than -1 makes TimeoutCheck race that loop against a delay. On the logging side TextOf
 * draws the message out of an exception pointer; WriteException writes it as it is, while
 * WriteError first has its source locations rewritten as links.
 */
#include "extensions/tasks/tasks_extensions.h"

#include <chrono>
#include <stdexcept>
#include <vector>

#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::extensions {
namespace {

constexpr std::string_view kEmitter = "TasksExtensions";
constexpr std::string_view kUnknown = "Unknown background exception";

/// A real-time delay in milliseconds: -1 waits until cancelled, 0 has ended already, and
/// anything below -1 is refused.
engine::Task<void> DelayMilliseconds(int milliseconds, engine::CancellationToken token) {
    // This is a plain function, so a bad value throws at the call itself and not through the
    // returned task. The check precedes the token's, so -2 is refused even when the token is
    // cancelled.
    if (milliseconds < -1) {
        throw std::out_of_range(
            "The value needs to be either -1 (signifying an infinite "
            "timeout), 0 or a positive integer. (milliseconds: " +
            std::to_string(milliseconds) + ")");
    }
    // Asked before the zero case, so a cancelled token yields a cancelled task even for a delay of
    // 0.
    if (token.IsCancellationRequested()) return engine::Task<void>::Canceled();
    if (milliseconds == 0) return engine::Task<void>::FromResult();
    if (milliseconds == -1) {
        auto source = std::make_shared<engine::CompletionSource<void>>();
        auto registration = std::make_shared<engine::CancellationRegistration>(
            token.Register([source] { source->TrySetCanceled(); }));
        // The callback does nothing; its capture keeps the registration alive past the end of this
        // block, while the task is still waiting for the token.
        source->Task().OnDone([registration] {});
        return source->Task();
    }
    return engine::DelayRealtime(std::chrono::milliseconds(milliseconds), std::move(token));
}

/// One pause between two checks. It always lasts at least a frame, so that a frequency of 0
/// polls once a frame instead of spinning.
engine::Task<void> Pause(int frequency, engine::CancellationToken token) {
    engine::Task<void> delay = DelayMilliseconds(frequency, token);
    if (delay.IsSucceeded()) delay = engine::Yield();
    co_await delay;
    // Yield is given no token, so a cancellation during that one frame is noticed here.
    token.ThrowIfCancellationRequested();
}

// An exception pointer can be read only by rethrowing it; anything not derived from std::exception
// has no text to offer.
std::string TextOf(std::exception_ptr failure) {
    if (!failure) return std::string(kUnknown);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return std::string(kUnknown);
    }
}

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Without this return a blank text would call substr at npos, which throws. The result is a
    // view, valid only as long as the text it came from.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Returns at least one part and keeps empty ones: "a:" at ":" gives "a" and "". The separator must
// not be empty, or start would never advance.
std::vector<std::string> Split(const std::string& text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position, so the loop would not end.
    if (from.empty()) return;
    // The search resumes behind the inserted text. The links contain the very location they
    // replace, which would otherwise be matched again.
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

void TasksExtensions::WriteException(std::exception_ptr failure) {
    engine::Log::Write(engine::LogKind::Exception, kEmitter, TextOf(failure));
}

void TasksExtensions::WriteError(std::exception_ptr failure) {
    engine::Log::Write(
        engine::LogKind::Error, kEmitter,
        failure ? GetParsedExceptionWithLinks(TextOf(failure)) : std::string(kUnknown));
}

std::string TasksExtensions::GetParsedExceptionWithLinks(const std::string& failure) {
    std::vector<std::string> lines = Split(failure, "\n");
    for (std::string& line : lines) {
        const std::vector<std::string> pieces = Split(line, " in ");
        // Lines with no " in ", or with more than one, stay as they are.
        if (pieces.size() != 2) continue;
        const std::string& location = pieces[1];
        const std::vector<std::string> parts = Split(location, ":");
        if (parts.size() < 2) continue;
        const std::string link = "=> <a href=\"" + std::string(Trim(parts[0])) + "\" line=\"" +
                                 std::string(Trim(parts[1])) + "\">" + std::string(Trim(location)) +
                                 "</a> <=";
        ReplaceAll(line, location, link);
    }
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

engine::Task<RESPONSE_TYPE> TasksExtensions::WaitUntilConditionIsTrue(
    Condition condition, int frequency, engine::CancellationToken cancellationToken) {
    for (;;) {
        // A frequency below -1 is refused only in Pause, so a condition that holds at once still
        // succeeds. With -1 the condition is asked just once, since that pause ends only by
        // cancellation.
        if (condition()) co_return RESPONSE_TYPE::SUCCEED;
        if (cancellationToken.IsCancellationRequested()) co_return RESPONSE_TYPE::CANCELLED;
        co_await Pause(frequency, cancellationToken);
    }
}

engine::Task<RESPONSE_TYPE> TasksExtensions::WaitWhileConditionIsTrue(
    Condition condition, int frequency, engine::CancellationToken cancellationToken) {
    return WaitUntilConditionIsTrue([condition = std::move(condition)] { return !condition(); },
                                    frequency, std::move(cancellationToken));
}

engine::Task<RESPONSE_TYPE> TasksExtensions::WaitUntil(
    Condition condition, int frequency, int timeout, std::string timeoutMessage,
    engine::CancellationToken cancellationToken) {
    engine::Task<RESPONSE_TYPE> wait =
        WaitUntilConditionIsTrue(std::move(condition), frequency, std::move(cancellationToken));
    // Without a time limit there is nothing to race, so the wait's own result or failure is passed
    // on directly.
    if (timeout == -1) co_return co_await wait;
    co_return co_await TimeoutCheck(std::move(wait), timeout, std::move(timeoutMessage));
}

engine::Task<RESPONSE_TYPE> TasksExtensions::WaitWhile(
    Condition condition, int frequency, int timeout, std::string timeoutMessage,
    engine::CancellationToken cancellationToken) {
    return WaitUntil([condition = std::move(condition)] { return !condition(); }, frequency,
                     timeout, std::move(timeoutMessage), std::move(cancellationToken));
}

engine::Task<RESPONSE_TYPE> TasksExtensions::TimeoutCheck(engine::Task<RESPONSE_TYPE> runningTask,
                                                          int timeout, std::string timeoutMessage) {
    // The running wait is left to itself when the time runs out; mark a later failure of it
    // as seen so that its end is dropped quietly.
    runningTask.OnDone([runningTask] { runningTask.Error(); });
    // The delay takes no token: a cancellation ends the running wait, and that decides the race.
    // If the wait wins, the delay simply runs out.
    const engine::Task<void> delay = DelayMilliseconds(timeout, {});
    const size_t first = co_await engine::WhenAny({runningTask, delay});
    // Index 0 is the wait's place in the list above. Awaiting it again hands on its answer, or its
    // failure or cancellation.
    if (first == 0) co_return co_await runningTask;
    if (!timeoutMessage.empty()) engine::Log::Info(timeoutMessage);
    co_return RESPONSE_TYPE::TIMED_OUT;
}

REGISTER_TYPE(RESPONSE_TYPE) {
    type.Value("TIMED_OUT", RESPONSE_TYPE::TIMED_OUT);
    type.Value("CANCELLED", RESPONSE_TYPE::CANCELLED);
    type.Value("SUCCEED", RESPONSE_TYPE::SUCCEED);
}

}  // namespace pellwick::extensions
