#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "data/date/date_service.h"
#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/scene/behaviour.h"

namespace pellwick::data::date {

/// A countdown over wall-clock time: a start and a duration in unix seconds (UTC), read from a
/// date service. Once started, a loop raises `StartedEvent` when the period begins,
/// `UpdatedEvent` every interval of real time and `FinishedEvent` when it has ended. It keeps
/// nothing: owners store the start and duration and rebuild timers from them. Main thread only.
template <class TDateService>
class ATimer : public engine::Object {
public:
    ATimer(TDateService& dateService, float updateDeltaTime)
        : _dateService(&dateService), _updateDeltaTime(updateDeltaTime) {}
    ATimer(TDateService& dateService, int64_t startTime, int64_t duration, float updateDeltaTime)
        : StartTime(startTime),
          Duration(duration),
          _dateService(&dateService),
          _updateDeltaTime(updateDeltaTime) {}

    int64_t EndTime() const { return StartTime + Duration; }
    /// Negative once the end has passed.
    int32_t TimeLeft() { return int32_t(EndTime()) - int32_t(Now()); }
    /// 0 at the start, 1 at the end; not clamped.
    float ProgressionRatio() { return 1.0f - float(TimeLeft()) / float(Duration); }
    /// A duration below 1 never ends.
    bool IsInfinite() const { return Duration < 1; }
    bool IsFinished() { return !IsInfinite() && EndTime() < Now(); }
    bool IsInProgress() {
        _currentEpoch = Now();
        return StartTime < _currentEpoch && (IsInfinite() || _currentEpoch <= EndTime());
    }
    bool IsWaitingToStart() {
        _currentEpoch = Now();
        return !IsInfinite() && StartTime >= _currentEpoch;
    }
    bool HasBeenStarted() const { return _hasBeenStarted; }

    void SetTimer() { StartTime = Now(); }
    void SetTimer(const engine::DateTime& start) {
        StartTime = ADateService::GetTimestampSecondsForDateUtc(start);
    }
    void SetTimer(const engine::DateTime& start, int64_t duration) {
        SetTimer(start);
        Duration = duration;
    }
    void SetTimer(int64_t startTime, int64_t duration) {
        StartTime = startTime;
        Duration = duration;
    }
    void SetTimer(int64_t startTime) { StartTime = startTime; }

    /// Starts the loop unless it runs or, without `forceIfFinished`, the period is over.
    void Start(bool forceIfFinished = false);
    void Stop();
    /// Moves the end earlier by `seconds`, but never before now.
    void RemoveTime(int32_t seconds) { StartTime -= std::min(TimeLeft(), seconds); }
    /// Runs the loop as a frame routine of `runner` from the next `Start`.
    void UseCoroutineForUpdate(engine::Behaviour& runner) {
        _coroutineRunner = engine::Ref<engine::Behaviour>(&runner);
    }
    void Dispose() {
        Stop();
        _coroutineRunner = {};
    }
    std::string ToString();

    int64_t StartTime = 0;
    int64_t Duration = 0;
    engine::Signal<> StartedEvent;
    engine::Signal<> UpdatedEvent;
    engine::Signal<> FinishedEvent;

private:
    int64_t Now() { return _dateService->TimestampSecondsUtc(); }
    engine::Task<void> RunLoop();
    static engine::Routine RunRoutine(engine::Behaviour* runner, engine::Ref<ATimer> timer);
    void OnDestroyed() override { Dispose(); }

    bool _hasBeenStarted = false;
    TDateService* _dateService;
    float _updateDeltaTime;
    int64_t _currentEpoch = 0;
    engine::Ref<engine::Behaviour> _coroutineRunner;
    engine::Routine _coroutine;
};

/// A timer on the device clock.
class LocalTimer : public ATimer<LocalDateService> {
public:
    using ATimer::ATimer;
};

/// A timer on the server clock.
class OnlineTimer : public ATimer<OnlineDateService> {
public:
    using ATimer::ATimer;
};

// ---------------------------------------------------------------------------------------------

template <class TDateService>
void ATimer<TDateService>::Start(bool forceIfFinished) {
    if (_hasBeenStarted || (!forceIfFinished && IsFinished())) return;
    _hasBeenStarted = true;
    if (_coroutineRunner) {
        _coroutine = RunRoutine(&*_coroutineRunner, engine::Ref<ATimer>(this));
    } else {
        RunLoop();
    }
}

template <class TDateService>
void ATimer<TDateService>::Stop() {
    _hasBeenStarted = false;
    if (_coroutineRunner) _coroutine.Stop();
}

template <class TDateService>
engine::Task<void> ATimer<TDateService>::RunLoop() {
    bool started = false;
    while (!IsFinished() && _hasBeenStarted) {
        if (!started && IsInProgress()) {
            started = true;
            StartedEvent.Invoke();
        }
        co_await engine::DelayRealtime(std::chrono::duration<double>(_updateDeltaTime));
        UpdatedEvent.Invoke();
    }
    if (!_hasBeenStarted) co_return;
    Stop();
    FinishedEvent.Invoke();
}

template <class TDateService>
engine::Routine ATimer<TDateService>::RunRoutine(engine::Behaviour* runner,
                                                 engine::Ref<ATimer> timer) {
    bool started = false;
    const std::chrono::duration<double> interval(timer->_updateDeltaTime);
    while (timer) {
        if (timer->IsFinished()) {
            timer->Stop();
            timer->FinishedEvent.Invoke();
            co_return;
        }
        if (!started && timer->IsInProgress()) {
            started = true;
            timer->StartedEvent.Invoke();
        }
        co_await engine::WaitRealtime(interval);
        if (timer) timer->UpdatedEvent.Invoke();
    }
}

template <class TDateService>
std::string ATimer<TDateService>::ToString() {
    const auto truth = [](bool value) { return value ? "True" : "False"; };
    return "[Timer StartTime=" + std::to_string(StartTime) +
           ", Duration=" + std::to_string(Duration) + ", HasBeenStarted=" + truth(_hasBeenStarted) +
           ", IsInProgress=" + truth(IsInProgress()) + ", IsFinished=" + truth(IsFinished()) + "]";
}

}  // namespace pellwick::data::date
