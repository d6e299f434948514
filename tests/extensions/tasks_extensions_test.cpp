/*
 * Drives the polling waits and the background-failure handlers by running engine frames and then
 * reading task states and log entries. A wait checks its condition once inside the call, then
 * again after each pause, and ends with a result value, a fault or a cancelled task depending on
 * when and why it stops. Log output is observed through a sink that exists for the length of a
 * scope, so where a capture is declared decides which entries it sees.
 */
#include "extensions/tasks/tasks_extensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/base/log.h"
#include "support/engine_test.h"

namespace pellwick::extensions {
namespace {

using engine::LogKind;
using R = RESPONSE_TYPE;

/// Collects what reaches the log while it lives.
class LogCapture {
public:
    // The sink holds a pointer to this object, so a capture has to stay where it was constructed
    // until its destructor removes the sink.
    LogCapture() {
        _id = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            // Copies the text into a string of its own, so the entry can be read after the log
            // call has returned.
            entries.push_back({entry.kind, std::string(entry.text)});
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(_id); }
    int Count(LogKind kind) const {
        int count = 0;
        for (const auto& entry : entries) count += entry.first == kind;
        return count;
    }
    std::vector<std::pair<LogKind, std::string>> entries;

private:
    int _id = 0;
};

class TasksExtensionsTest : public engine::testing::EngineTest {};

TEST_F(TasksExtensionsTest, AConditionThatHoldsSucceedsAtOnceEvenWhenCancelled) {
    engine::CancellationSource cancelled;
    cancelled.Cancel();
    const auto yes = [] { return true; };
    const auto no = [] { return false; };
    // The waits start while this table is being filled, with the token already cancelled. The rows
    // fix the order of the checks: the condition first, then the token, then a time-out of 0. A
    // false condition with both a cancelled token and time-out 0 therefore yields CANCELLED, not
    // TIMED_OUT.
    const struct {
        engine::Task<R> wait;
        R expected;
    } cases[] = {
        {TasksExtensions::WaitUntil(yes), R::SUCCEED},
        {TasksExtensions::WaitUntil(yes, 25, -1, {}, cancelled.Token()), R::SUCCEED},
        {TasksExtensions::WaitUntil(no, 25, -1, {}, cancelled.Token()), R::CANCELLED},
        {TasksExtensions::WaitUntil(yes, 25, 0), R::SUCCEED},
        {TasksExtensions::WaitUntil(no, 25, 0, {}, cancelled.Token()), R::CANCELLED},
        {TasksExtensions::WaitUntil(no, 25, 0), R::TIMED_OUT},
        {TasksExtensions::WaitWhile(no), R::SUCCEED},
        {TasksExtensions::WaitWhileConditionIsTrue(no), R::SUCCEED},
        {TasksExtensions::WaitUntilConditionIsTrue(yes, -7), R::SUCCEED},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // No frame has run, so success here means the wait finished inside the call. An early
        // cancellation also counts as success and is told by the result value.
        ASSERT_TRUE(cases[i].wait.IsSucceeded()) << "case " << i;
        EXPECT_EQ(cases[i].wait.Result(), cases[i].expected) << "case " << i;
    }
}

TEST_F(TasksExtensionsTest, PollsAtItsFrequencyUntilTheConditionHolds) {
    // The condition owns its counter and flag through shared pointers, so a poll that is still
    // pending never reaches into a finished scope.
    auto calls = std::make_shared<int>(0);
    auto ready = std::make_shared<bool>(false);
    const auto wait = TasksExtensions::WaitUntil([calls, ready] {
        ++*calls;
        return *ready;
    });
    EXPECT_EQ(*calls, 1);
    // Half a second is 30 frames. A 25 ms pause outlasts one frame of about 16.7 ms but not two,
    // so about 15 polls join the first one, near the middle of the accepted range.
    RunSeconds(0.5);
    EXPECT_FALSE(wait.IsCompleted());
    // 25 ms pauses in 60 frames a second: one check every second frame.
    EXPECT_GE(*calls, 14);
    EXPECT_LE(*calls, 17);
    *ready = true;
    // One poll comes every second frame, so three frames are sure to include one that sees the new
    // value.
    RunFrames(3);
    ASSERT_TRUE(wait.IsSucceeded());
    EXPECT_EQ(wait.Result(), R::SUCCEED);

    auto flag = std::make_shared<bool>(true);
    const auto whileWait = TasksExtensions::WaitWhile([flag] { return *flag; });
    RunFrames(4);
    EXPECT_FALSE(whileWait.IsCompleted());
    *flag = false;
    RunFrames(3);
    EXPECT_EQ(whileWait.Result(), R::SUCCEED);
}

TEST_F(TasksExtensionsTest, TimesOutOnceAndKeepsPollingInTheBackground) {
    LogCapture log;
    auto calls = std::make_shared<int>(0);
    auto ready = std::make_shared<bool>(false);
    // The time-out is 200 ms: the wait is still open after 0.1 s and has ended at 0.3 s. The
    // string is what gets logged when time runs out.
    const auto wait = TasksExtensions::WaitUntil(
        [calls, ready] {
            ++*calls;
            return *ready;
        },
        25, 200, "gave up waiting");
    RunSeconds(0.1);
    EXPECT_FALSE(wait.IsCompleted());
    RunSeconds(0.2);
    ASSERT_TRUE(wait.IsSucceeded());
    EXPECT_EQ(wait.Result(), R::TIMED_OUT);
    const int atTimeout = *calls;
    RunSeconds(0.3);
    EXPECT_GT(*calls, atTimeout) << "the condition is still polled";
    *ready = true;
    // Leaves time for the poll that sees the condition hold; only after that can the count be
    // expected to stand still.
    RunSeconds(0.1);
    const int atEnd = *calls;
    RunSeconds(0.3);
    EXPECT_EQ(*calls, atEnd) << "polling stops once the condition holds";

    int messages = 0;
    for (const auto& [kind, text] : log.entries) messages += text == "gave up waiting";
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(log.Count(LogKind::Error) + log.Count(LogKind::Exception), 0);

    // Registered only now, so it starts without the message above, while the first capture goes on
    // receiving as well.
    LogCapture quiet;
    const auto silent = TasksExtensions::WaitUntil([] { return false; }, 25, 50, "");
    RunSeconds(0.2);
    EXPECT_EQ(silent.Result(), R::TIMED_OUT);
    EXPECT_TRUE(quiet.entries.empty());
}

TEST_F(TasksExtensionsTest, RefusesNegativeTimesButNoEnd) {
    // The time-out is checked before the condition, so -2 faults the task even though the
    // condition holds. The error is stored in the task and not thrown by the call.
    const auto timeout = TasksExtensions::WaitUntil([] { return true; }, 25, -2);
    ASSERT_TRUE(timeout.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(timeout.Error()), std::out_of_range);

    const auto frequency = TasksExtensions::WaitUntil([] { return false; }, -2);
    ASSERT_TRUE(frequency.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(frequency.Error()), std::out_of_range);

    const auto throwing =
        TasksExtensions::WaitUntil([]() -> bool { throw std::logic_error("bad"); });
    ASSERT_TRUE(throwing.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(throwing.Error()), std::logic_error);

    // A frequency of -1 pauses until the token ends the wait.
    engine::CancellationSource source;
    const auto endless =
        TasksExtensions::WaitUntil([] { return false; }, -1, -1, {}, source.Token());
    RunSeconds(1);
    EXPECT_FALSE(endless.IsCompleted());
    source.Cancel();
    // No frame runs after Cancel, so the endless pause ends within that call. The task itself is
    // cancelled here, unlike a token cancelled beforehand, which gives a CANCELLED result.
    EXPECT_TRUE(endless.IsCanceled());
}

TEST_F(TasksExtensionsTest, CancellingDuringAPauseCancelsTheTask) {
    engine::CancellationSource source;
    const auto wait = TasksExtensions::WaitUntil([] { return false; }, 25, -1, {}, source.Token());
    // One frame is shorter than the 25 ms pause, so the cancellation arrives in the middle of it.
    RunFrames(1);
    source.Cancel();
    RunFrames(1);
    EXPECT_TRUE(wait.IsCanceled());

    engine::CancellationSource timed;
    const auto withTimeout =
        TasksExtensions::WaitUntil([] { return false; }, 25, 1000, {}, timed.Token());
    RunFrames(1);
    timed.Cancel();
    RunFrames(1);
    EXPECT_TRUE(withTimeout.IsCanceled()) << "a cancellation before the time-out passes on";
}

TEST_F(TasksExtensionsTest, ABackgroundFailureWritesExactlyOneExceptionEntry) {
    LogCapture log;
    {
        engine::CompletionSource<int> failing, succeeding, cancelled;
        // The handlers are attached before any of the tasks completes, and the sources are gone
        // when the block ends.
        TasksExtensions::HandleBackgroundException(failing.Task());
        TasksExtensions::HandleBackgroundException(succeeding.Task());
        TasksExtensions::HandleBackgroundException(cancelled.Task());
        failing.TrySetException(std::make_exception_ptr(std::runtime_error("disk on fire")));
        succeeding.TrySetResult(1);
        cancelled.TrySetCanceled();
        RunFrames(2);
    }
    RunFrames(2);
    ASSERT_EQ(log.Count(LogKind::Exception), 1);
    // Counts entries of every kind, which shows that the successful and the cancelled task wrote
    // nothing.
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].second, "disk on fire");

    LogCapture handled;
    int calls = 0;
    engine::CompletionSource<void> failing;
    // A handler passed in replaces the logging. It runs inside TrySetException, since the count is
    // already 1 before any frame.
    TasksExtensions::HandleBackgroundException<void>(failing.Task(),
                                                     [&calls](const engine::Task<void>& task) {
                                                         ++calls;
                                                         EXPECT_TRUE(task.IsFaulted());
                                                     });
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handled.Count(LogKind::Exception), 0);

    // A default task carries no exception, so the fallback text is logged.
    TasksExtensions::LogTaskException(engine::Task<int>());
    EXPECT_EQ(handled.entries.back().second, "Unknown background exception");
}

TEST_F(TasksExtensionsTest, ErrorEntriesLinkTheirSourceLocations) {
    LogCapture log;
    // Only the second line has the full shape, "at", a name, "in", then a path with a line number,
    // and it becomes a link. The others lack the leading "at" or the line number and must come
    // through unchanged.
    const std::string failure =
        "boom\n  at Racer.Move () in /src/racer.cpp:12 \n\n"
        "no location here\n a in b in c:1\n at X in nowhere";
    engine::CompletionSource<void> source;
    source.TrySetException(std::make_exception_ptr(std::runtime_error(failure)));
    TasksExtensions::LogTaskExceptionAsError(source.Task());
    ASSERT_EQ(log.Count(LogKind::Error), 1);
    EXPECT_EQ(log.entries[0].second,
              "boom\n  at Racer.Move () in => <a href=\"/src/racer.cpp\" line=\"12\">"
              "/src/racer.cpp:12</a> <=\n\nno location here\n a in b in c:1\n at X in nowhere");
    TasksExtensions::LogTaskExceptionAsError(engine::Task<void>());
    EXPECT_EQ(log.entries.back(),
              std::make_pair(LogKind::Error, std::string("Unknown background exception")));
}

}  // namespace
}  // namespace pellwick::extensions
