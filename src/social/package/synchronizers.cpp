/*
 * Throttles repeated work by elapsed time or by number of checks, and waits on conditions by
 * polling. NeedSynchro does not mark the work as done: the caller does it and then calls Update,
 * or the next check is due again. The waits without a token pass on a default one, and
 * WaitWhileAsync is WaitUntilAsync with the condition negated. An untimed wait ends in Poll, while
 * a timed one races Poll against Timer.
 */
#include "social/package/synchronizers.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/time/clock.h"

namespace pellwick::social {
namespace {

float RealTimeSinceStart() { return static_cast<float>(engine::Clock::UnscaledTime()); }

// The condition is tested before the token, so one that already holds ends the wait even under a
// cancelled token. A change is seen only at the next look: with a delay of 100 ms, a condition
// that turns true after 130 ms is noticed at about 200 ms.
engine::Task<void> Poll(engine::CancellationToken token, AsyncUtils::Condition condition,
                        int pollDelay) {
    while (!condition()) {
        if (token.IsCancellationRequested()) co_return;
        try {
            co_await engine::DelayRealtime(std::chrono::milliseconds(pollDelay), token);
        } catch (const engine::OperationCanceled&) {
            co_return;
        }
    }
}

engine::Task<void> Timer(engine::CancellationToken token, int timeout) {
    try {
        co_await engine::DelayRealtime(std::chrono::milliseconds(timeout), token);
    } catch (const engine::OperationCanceled&) {
    }
}

}  // namespace

bool TimeSynchronizer::NeedSynchro() {
    return RealTimeSinceStart() - _lastUpdateTime >= _syncTimePeriodicity;
}

void TimeSynchronizer::Update() { _lastUpdateTime = RealTimeSinceStart(); }

// The lowest finite float, so the time since the last update exceeds the period.
void TimeSynchronizer::ForceSynchro() { _lastUpdateTime = -3.4028235e38f; }

// With a period of 600 and the last update 150 s ago this gives 450; after 700 s the difference is
// -100 and is raised to 0.
float TimeSynchronizer::SecondsUntilDue() const {
    return std::max(0.0f, _syncTimePeriodicity - (RealTimeSinceStart() - _lastUpdateTime));
}

std::string TimeSynchronizer::ToString() const {
    return fmt::format("lastUpdateTime {} / syncTimePeriodicity {}",
                       RealTimeSinceStart() - _lastUpdateTime, _syncTimePeriodicity);
}

// With N = 3 the count starts at 0, which is due; Update makes it 1, two checks answer false and
// raise it to 3, and the next check is due.
bool CountSynchronizer::NeedSynchro() {
    const int32_t remainder =
        _syncPeriodicity == 0 ? _lastSyncCount : _lastSyncCount % _syncPeriodicity;
    if (remainder == 0) return true;
    ++_lastSyncCount;
    return false;
}

std::string CountSynchronizer::ToString() const {
    return fmt::format("lastSyncCount {} / syncPeriodicity {}", _lastSyncCount, _syncPeriodicity);
}

engine::Task<void> AsyncUtils::WaitUntilAsync(Condition condition, int pollDelay) {
    return WaitUntilAsync(engine::CancellationToken(), std::move(condition), pollDelay);
}

engine::Task<void> AsyncUtils::WaitUntilAsync(engine::CancellationToken token, Condition condition,
                                              int pollDelay) {
    return Poll(std::move(token), std::move(condition), pollDelay);
}

engine::Task<void> AsyncUtils::WaitUntilAsync(Condition condition, int pollDelay, int timeout) {
    return WaitUntilAsync(engine::CancellationToken(), std::move(condition), pollDelay, timeout);
}

engine::Task<void> AsyncUtils::WaitUntilAsync(engine::CancellationToken token, Condition condition,
                                              int pollDelay, int timeout) {
    if (token.IsCancellationRequested()) co_return;
    // A source of its own that the given token also cancels, so that the loser can be stopped.
    auto linked = std::make_shared<engine::CancellationSource>();
    engine::CancellationRegistration link = token.Register([linked] { linked->Cancel(); });
    const engine::Task<void> polling = Poll(linked->Token(), std::move(condition), pollDelay);
    const engine::Task<void> timer = Timer(linked->Token(), timeout);
    const size_t first = co_await engine::WhenAny({polling, timer});
    // Cancelling the token stops both tasks, so either may finish first. Tested before the index
    // is read, or a cancellation could be reported as a time-out.
    if (token.IsCancellationRequested()) co_return;
    linked->Cancel();
    link.Dispose();
    if (first == 1) {
        throw WaitTimeoutError(fmt::format("The condition did not hold within {} ms", timeout));
    }
    // Already finished here; awaiting it passes on an exception thrown by the condition.
    co_await polling;
}

engine::Task<void> AsyncUtils::WaitWhileAsync(Condition condition, int pollDelay) {
    return WaitWhileAsync(engine::CancellationToken(), std::move(condition), pollDelay);
}

engine::Task<void> AsyncUtils::WaitWhileAsync(engine::CancellationToken token, Condition condition,
                                              int pollDelay) {
    return WaitUntilAsync(std::move(token), [condition] { return !condition(); }, pollDelay);
}

engine::Task<void> AsyncUtils::WaitWhileAsync(engine::CancellationToken token, Condition condition,
                                              int pollDelay, int timeout) {
    return WaitUntilAsync(
        std::move(token), [condition] { return !condition(); }, pollDelay, timeout);
}

}  // namespace pellwick::social
