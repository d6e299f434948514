#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/timer/timer.h"
#include "engine/async/routine.h"
#include "engine/object/callback.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace pellwick::data::date {
class LocalDateService;
}

namespace game {

class TimeManager;

/// One named countdown of a feature (a refill, a training slot, a shop refresh): a start time
/// and a duration in whole seconds of UTC, on the device clock. Both are saved with the
/// player's data, under keys made from the asset's name, so time keeps counting while the game
/// is not running and the countdown is simply compared with the clock when it is next read.
/// While started, a routine on the time manager checks it every `updateDelta` seconds of game
/// time and raises the update, start and finish notices (`pellwick::data::timer::ATimer`).
///
/// A duration below 1 never finishes: such a timer is in progress once its start has passed.
/// Main thread only.
class Timer : public pellwick::data::timer::ATimer {
public:
    /// The stored record: a start (UTC seconds since 1970) and a duration in seconds.
    struct DTO {
        int64_t StartTime = -1;
        int64_t Duration = -1;
    };

    Timer() = default;

    /// Derives the three keys from the asset's name; done on load.
    void Validate();

    /// The device's UTC clock.
    int64_t Now() override;
    /// The stored record; read afresh at each call.
    pellwick::data::timer::TimerWindow Window() override;
    void SetStartTime(int64_t startTime) override;
    void SetDuration(int64_t duration) override;

    /// Starts the countdown now, at `longTime`, or at a date (its ticks taken as UTC, without a
    /// zone conversion); the last form also sets the duration first.
    void SetTimer();
    void SetTimer(int64_t longTime);
    void SetTimer(engine::DateTime dateTime);
    void SetTimer(engine::DateTime dateTime, int64_t newDuration);

    /// Starts one more watching routine; `refreshDuration` first sets the stored duration to
    /// the configured one. The start time is set with `SetTimer` beforehand.
    void StartTimer(bool refreshDuration);
    /// Starts watching unless the countdown is over.
    void LoadTimer();
    /// Ends this timer's routines and removes the listeners added in code.
    void StopTimer();
    /// Raises the finish notice without touching the stored record.
    void ForceFinish();

    /// The countdown has not begun yet.
    bool IsLoading() { return IsWaitingToStart(); }

    void AddUpdateListener(engine::Callback<void()> listener);
    void RemoveUpdateListener(const engine::Callback<void()>& listener);
    void RemoveAllUpdateListeners();
    void AddFinishListener(engine::Callback<void()> listener);
    void RemoveFinishListener(const engine::Callback<void()>& listener);
    void RemoveAllFinishListeners();
    void AddStartListener(engine::Callback<void()> listener);
    void RemoveStartListener(const engine::Callback<void()>& listener);
    void RemoveAllStartListeners();

    /// The time left, 0 once over, as `FormatTimeFull` writes it with seconds.
    std::string GetDurationLeftFormat(bool ignoreZero);
    /// The time to the end while in progress, else the time since the start; empty without a
    /// duration.
    std::string ToString();

    void DebugStartTime();
    void DebugSlot();

    const std::string& StartTimeKey() const { return startTimeKey; }
    const std::string& DurationKey() const { return durationKey; }
    const std::string& ObjectKey() const { return objectKey; }

    /// Seconds, as configured.
    int64_t duration = 0;
    /// Seconds of game time between two checks.
    float updateDelta = 1;
    /// True from `StartTimer` until `StopTimer`.
    bool isInProgress = false;

private:
    REFLECT(Timer);

    double WatchInterval() const override { return updateDelta; }
    DTO Record();
    void Store(const DTO& record);

    engine::Ref<pellwick::data::date::LocalDateService> _lazyLocalDate;
    std::string startTimeKey;
    std::string durationKey;
    std::string objectKey;
};

}  // namespace game
