/*
 * Runs an action until it succeeds, fails for good or uses up its attempts, with growing pauses in
 * between. `Start` resets the shared state and hands over to `Run`, which asks the virtual
 * `Attempt` for each answer, so the synchronous and asynchronous classes share one loop. Both
 * check the loop number after a wait, because a `Reset` or another `Start` may have replaced the
 * state meanwhile.
 */
#include "data/exponential_back_off.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/numeric.h"
#include "engine/text/guid.h"

namespace pellwick::data {

ExponentialBackOff::ExponentialBackOff(Action actionToRepeat, int initialTimeToWaitMs,
                                       int maximumTimeToWaitMs, float multiplier,
                                       std::string logEmitterId, int maximumRepetition)
    : ExponentialBackOff(initialTimeToWaitMs, maximumTimeToWaitMs, multiplier,
                         std::move(logEmitterId), maximumRepetition) {
    // A delegating constructor cannot also initialise members, so the action is assigned here.
    _actionToRepeat = std::move(actionToRepeat);
}

// Leaves `_actionToRepeat` empty, so a subclass built through this constructor must override
// `Attempt`.
ExponentialBackOff::ExponentialBackOff(int initialTimeToWaitMs, int maximumTimeToWaitMs,
                                       float multiplier, std::string logEmitterId,
                                       int maximumRepetition)
    : _initialTimeToWaitMs(initialTimeToWaitMs),
      _maximumTimeToWaitMs(maximumTimeToWaitMs),
      _multiplier(multiplier),
      _maximumRepetition(maximumRepetition),
      _logEmitterId(std::move(logEmitterId)) {
    Reset();
}

// The idle state counts as succeeded, which keeps `IsPending` false until `Start` lowers the flag.
void ExponentialBackOff::Reset() {
    _hasFailed = false;
    _hasSucceeded = true;
    _currentDelay = _initialTimeToWaitMs;
    _repetitionIndex = 0;
    // A loop still waiting holds the old number and ends when it next compares the two.
    ++_loopNumber;
    loopId = engine::Guid::NewGuid().ToString("N");
}

engine::Task<bool> ExponentialBackOff::Start() {
    Reset();
    _hasSucceeded = false;
    return Run();
}

engine::Task<std::optional<AsyncResult>> ExponentialBackOff::Attempt() {
    return engine::Task<std::optional<AsyncResult>>::FromResult(
        _actionToRepeat(loopId, _repetitionIndex));
}

engine::Task<bool> ExponentialBackOff::Run() {
    const uint64_t loop = _loopNumber;
    while (true) {
        const std::optional<AsyncResult> result = co_await Attempt();
        // No answer means the loop was replaced: it leaves without touching the flags, which now
        // belong to its successor.
        if (!result) co_return false;
        if (*result == AsyncResult::SUCCEEDED) co_return Succeeded();
        if (*result == AsyncResult::FAILED_DEFINITE) co_return FailedDefinitely();
        if (*result != AsyncResult::FAILED_RETRYABLE)
            throw std::out_of_range("AsyncResult out of range: " +
                                    std::to_string(int32_t(*result)));
        _hasSucceeded = false;
        ++_repetitionIndex;
        // The index already counts the attempt just made: with a maximum of 3, the third retryable
        // failure makes it 3 and ends the loop without another pause.
        if (_repetitionIndex >= _maximumRepetition && _maximumRepetition != -1)
            co_return FailedDefinitely();
        co_await engine::DelayRealtime(std::chrono::milliseconds(_currentDelay));
        // Checked before the delay grows, so that an abandoned loop does not lengthen the pauses
        // of a newer one.
        if (_loopNumber != loop) co_return _hasSucceeded;
        const float grown = engine::RoundHalfToEven(_multiplier * float(_currentDelay));
        // The cap applies only to grown delays, not to the first: from 1000 ms with factor 1.5 and
        // cap 2000, the pauses are 1000, 1500, then 2000 instead of 2250.
        _currentDelay = std::min(_maximumTimeToWaitMs, engine::RoundToInt32(grown));
    }
}

bool ExponentialBackOff::Succeeded() {
    _hasFailed = false;
    _hasSucceeded = true;
    return true;
}

// Serves both a definite failure and running out of attempts, so callers cannot tell them apart by
// the flags.
bool ExponentialBackOff::FailedDefinitely() {
    _hasFailed = true;
    _hasSucceeded = false;
    return false;
}

ExponentialBackOffAsync::ExponentialBackOffAsync(AsyncAction actionToRepeat,
                                                 int initialTimeToWaitMs, int maximumTimeToWaitMs,
                                                 float multiplier, int asyncTimeoutMs,
                                                 std::string logEmitterId, int maximumRepetition)
    : ExponentialBackOff(initialTimeToWaitMs, maximumTimeToWaitMs, multiplier,
                         std::move(logEmitterId), maximumRepetition),
      _asyncActionToRepeat(std::move(actionToRepeat)),
      _asyncTimeoutMs(asyncTimeoutMs) {}

engine::Task<std::optional<AsyncResult>> ExponentialBackOffAsync::Attempt() {
    const uint64_t loop = LoopNumber();
    const engine::Task<AsyncResult> attempt = _asyncActionToRepeat(loopId, RepetitionIndex());
    const engine::Task<void> timeout =
        engine::DelayRealtime(std::chrono::milliseconds(_asyncTimeoutMs));
    // The index follows the order of the list: 0 is the attempt, 1 the time-out.
    const size_t first = co_await engine::WhenAny({attempt, timeout});
    // Comes before the answer is used, so that a result reaching a replaced loop is dropped.
    if (LoopNumber() != loop) co_return std::nullopt;
    // A late attempt counts as a retryable failure.
    co_return first == 0 ? attempt.Result() : AsyncResult::FAILED_RETRYABLE;
}

}  // namespace pellwick::data
