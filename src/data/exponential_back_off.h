#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/object/object.h"

namespace pellwick::data {

/// The answer of one attempt of a back-off loop.
enum class AsyncResult : int32_t { SUCCEEDED = 0, FAILED_RETRYABLE = 1, FAILED_DEFINITE = 2 };

/// Tries an action again and again, stopping at a success, a final failure or the last attempt;
/// each pause between attempts is longer than the one before, by a factor, up to a cap.
///
/// A loop is abandoned, never cancelled: `Reset` or a new `Start` gives a new loop id, and the
/// old loop stops at its next check. Waits are in real time. Main thread only.
class ExponentialBackOff : public engine::Object {
public:
    /// One attempt: the loop's id and the attempt's index, 0 for the first.
    using Action = std::function<AsyncResult(const std::string& loopId, int repetitionIndex)>;

    /// `maximumRepetition` attempts in all; -1 for no limit.
    ExponentialBackOff(Action actionToRepeat, int initialTimeToWaitMs, int maximumTimeToWaitMs,
                       float multiplier, std::string logEmitterId,
                       int maximumRepetition = std::numeric_limits<int32_t>::max());

    /// Runs a new loop: true when it succeeded, false when it failed definitely.
    engine::Task<bool> Start();
    void Reset();

    int RepetitionIndex() const { return _repetitionIndex; }
    bool HasFailed() const { return _hasFailed; }
    bool HasSucceeded() const { return _hasSucceeded; }
    bool IsPending() const { return !_hasSucceeded && !_hasFailed; }
    int CurrentDelay() const { return _currentDelay; }
    const std::string& LoopId() const { return loopId; }
    const std::string& LogEmitterId() const { return _logEmitterId; }

protected:
    ExponentialBackOff(int initialTimeToWaitMs, int maximumTimeToWaitMs, float multiplier,
                       std::string logEmitterId, int maximumRepetition);

    /// One attempt's answer; none when the loop was abandoned while it ran.
    virtual engine::Task<std::optional<AsyncResult>> Attempt();
    /// Tells the loops apart as `loopId` does, without copying a text at each attempt.
    uint64_t LoopNumber() const { return _loopNumber; }

    std::string loopId;

private:
    // The attempts of one loop and the waits between them, in one coroutine however many there
    // are: a long spell of failures keeps one wait, not one more for each retry.
    engine::Task<bool> Run();
    bool Succeeded();
    bool FailedDefinitely();

    Action _actionToRepeat;
    int _initialTimeToWaitMs;
    int _maximumTimeToWaitMs;
    float _multiplier;
    int _maximumRepetition;
    std::string _logEmitterId;
    uint64_t _loopNumber = 0;
    int _repetitionIndex = 0;
    bool _hasFailed = false;
    bool _hasSucceeded = true;
    int _currentDelay = 0;
};

/// The back-off whose attempts are asynchronous, each bounded by a time-out that counts as a
/// retryable failure. A late attempt is neither cancelled nor observed.
class ExponentialBackOffAsync : public ExponentialBackOff {
public:
    using AsyncAction =
        std::function<engine::Task<AsyncResult>(const std::string& loopId, int repetitionIndex)>;

    ExponentialBackOffAsync(AsyncAction actionToRepeat, int initialTimeToWaitMs,
                            int maximumTimeToWaitMs, float multiplier, int asyncTimeoutMs,
                            std::string logEmitterId,
                            int maximumRepetition = std::numeric_limits<int32_t>::max());

protected:
    engine::Task<std::optional<AsyncResult>> Attempt() override;

private:
    AsyncAction _asyncActionToRepeat;
    int _asyncTimeoutMs;
};

/// The package's version text; nothing reads it.
struct Exponential_backoffVersion {
    static constexpr const char* Version = "4.0.0";
};

}  // namespace pellwick::data
