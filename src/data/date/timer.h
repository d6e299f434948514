#pragma once

#include <cstdint>
#include <string>

#include "data/date/date_service.h"
#include "data/timer/timer.h"
#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"

namespace pellwick::data::date {

/// A countdown over the clock of a date service, held in memory: owners store the start and the
/// duration and rebuild timers from them. `Start` watches it every interval of real time (see
/// `timer::ATimer`) until it ends or is stopped. Main thread only.
template <class TDateService>
class DateServiceTimer : public timer::ATimer {
public:
    DateServiceTimer(TDateService& dateService, float updateDeltaTime)
        : _dateService(&dateService), _updateDeltaTime(updateDeltaTime) {}
    DateServiceTimer(TDateService& dateService, int64_t startTime, int64_t duration,
                     float updateDeltaTime)
        : _dateService(&dateService), _updateDeltaTime(updateDeltaTime) {
        SetTimer(startTime, duration);
    }

    int64_t Now() override { return _dateService->TimestampSecondsUtc(); }
    bool HasBeenStarted() const { return _hasBeenStarted; }

    void SetTimer() { SetStartTime(Now()); }
    void SetTimer(const engine::DateTime& start) {
        SetStartTime(ADateService::GetTimestampSecondsForDateUtc(start));
    }
    void SetTimer(const engine::DateTime& start, int64_t duration) {
        SetTimer(start);
        SetDuration(duration);
    }
    void SetTimer(int64_t startTime, int64_t duration) {
        SetStartTime(startTime);
        SetDuration(duration);
    }
    void SetTimer(int64_t startTime) { SetStartTime(startTime); }

    /// Starts watching unless it is watched or, without `forceIfFinished`, the period is over.
    void Start(bool forceIfFinished = false) {
        if (_hasBeenStarted || (!forceIfFinished && IsFinished())) return;
        _hasBeenStarted = true;
        Watch(_coroutineRunner.Get(), true);
    }
    void Stop() {
        _hasBeenStarted = false;
        StopWatching();
    }
    /// Watches as a frame routine of `runner` from the next `Start`.
    void UseCoroutineForUpdate(engine::Behaviour& runner) {
        _coroutineRunner = engine::Ref<engine::Behaviour>(&runner);
    }
    void Dispose() {
        Stop();
        _coroutineRunner = {};
    }
    std::string ToString() {
        const auto truth = [](bool value) { return value ? "True" : "False"; };
        return "[Timer StartTime=" + std::to_string(StartTime()) +
               ", Duration=" + std::to_string(Duration()) +
               ", HasBeenStarted=" + truth(_hasBeenStarted) +
               ", IsInProgress=" + truth(IsInProgress()) + ", IsFinished=" + truth(IsFinished()) +
               "]";
    }

protected:
    double WatchInterval() const override { return _updateDeltaTime; }
    void OnWatchedToEnd() override { _hasBeenStarted = false; }
    void OnDestroyed() override {
        Dispose();
        ATimer::OnDestroyed();
    }

private:
    TDateService* _dateService;
    float _updateDeltaTime;
    bool _hasBeenStarted = false;
    engine::Ref<engine::Behaviour> _coroutineRunner;
};

/// A timer on the device clock.
class LocalTimer : public DateServiceTimer<LocalDateService> {
public:
    using DateServiceTimer::DateServiceTimer;
};

/// A timer on the server clock.
class OnlineTimer : public DateServiceTimer<OnlineDateService> {
public:
    using DateServiceTimer::DateServiceTimer;
};

}  // namespace pellwick::data::date
