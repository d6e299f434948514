#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"

namespace pellwick::social {

/// Says whether a periodic synchronisation is due.
class ISynchronizer {
public:
    virtual ~ISynchronizer() = default;
    virtual bool NeedSynchro() = 0;
    /// Records that a synchronisation happened.
    virtual void Update() = 0;
    virtual std::string ToString() const = 0;
};

/// Due once a period of real time has passed since the last update; due at once when new.
class TimeSynchronizer : public ISynchronizer {
public:
    explicit TimeSynchronizer(float periodSeconds) : _syncTimePeriodicity(periodSeconds) {}

    bool NeedSynchro() override;
    void Update() override;
    /// Makes the next check due.
    void ForceSynchro();
    /// Seconds of real time until the next check is due; 0 when it is due now.
    float SecondsUntilDue() const;
    /// "lastUpdateTime {seconds since the last update} / syncTimePeriodicity {period}".
    std::string ToString() const override;

private:
    float _lastUpdateTime = -3.4028235e38f;
    float _syncTimePeriodicity;
};

/// Due on every N-th check, counting the checks that were not due; with N = 0 only the first.
class CountSynchronizer : public ISynchronizer {
public:
    explicit CountSynchronizer(int32_t periodicity) : _syncPeriodicity(periodicity) {}

    bool NeedSynchro() override;
    void Update() override { ++_lastSyncCount; }
    /// "lastSyncCount {count} / syncPeriodicity {N}".
    std::string ToString() const override;

private:
    int32_t _syncPeriodicity;
    int32_t _lastSyncCount = 0;
};

/// Waits that look at a condition until it holds (or stops holding); delays in milliseconds of
/// real time. A cancellation ends a wait normally; a time-out fails it with WaitTimeoutError.
/// Main thread.
class AsyncUtils {
public:
    using Condition = std::function<bool()>;

    static engine::Task<void> WaitUntilAsync(Condition condition, int pollDelay);
    static engine::Task<void> WaitUntilAsync(engine::CancellationToken token, Condition condition,
                                             int pollDelay);
    static engine::Task<void> WaitUntilAsync(Condition condition, int pollDelay, int timeout);
    static engine::Task<void> WaitUntilAsync(engine::CancellationToken token, Condition condition,
                                             int pollDelay, int timeout);
    static engine::Task<void> WaitWhileAsync(Condition condition, int pollDelay);
    static engine::Task<void> WaitWhileAsync(engine::CancellationToken token, Condition condition,
                                             int pollDelay);
    static engine::Task<void> WaitWhileAsync(engine::CancellationToken token, Condition condition,
                                             int pollDelay, int timeout);
};

/// A wait that ran out of time.
class WaitTimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pellwick::social
