#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace pellwick::data::date {
class LocalDateService;
class LocalTimer;
}  // namespace pellwick::data::date

namespace game::tournaments {

/// The calendar of a local leaderboard group's periods. A period opens at the same local hour
/// every time and runs for `duration` seconds; the next one opens `skipDays` days after, at
/// that hour, unless today's opening is still ahead. Each start is remembered in the player's
/// synchronised save. A data asset; main thread only.
class LeaderboardTimer : public engine::Object {
public:
    /// The saved record of the period's start (unix seconds; 0: never scheduled).
    struct DTO {
        int64_t StartTime = 0;
    };

    /// The period's start, moving an older save's plain value to the record on first read.
    int64_t StartTime();
    void SetStartTime(int64_t start);
    /// Makes the period's timer from the saved start; a never scheduled timer is finished.
    void InitTimer();
    /// Starts a period at the local date-time `startDate`.
    void SetTimer(const engine::DateTime& startDate);
    void SetTodayTimer();
    void SetNextTimer();
    /// 1 once the period is over, 0 before it begins, else the share of it gone by.
    float GetTimeRatio();
    std::string GetRemainingTimeString(bool keepSeconds);
    /// Makes the running period one hour older.
    void AddOneHour();
    void ResetTimerSave();
    pellwick::data::date::LocalTimer* LinkedTimer() const { return timer.get(); }

    /// The start of today's period: today at `startHour` when that moment has come, else
    /// yesterday's; `localNow` is the device's local date-time.
    static engine::DateTime TodayStart(const engine::DateTime& localNow, int32_t startHour);
    /// The next period's local start after a period from `start` lasting `duration`, or nothing
    /// while that period is not over at `nowUtc`; `today` when the next one would already be over.
    static std::optional<engine::DateTime> NextStart(int64_t start, int32_t duration, int32_t skipDays,
                                                     int32_t startHour, int64_t nowUtc,
                                                     const engine::DateTime& localNow);
    /// A zone-less date-time read as the device's local time, in unix seconds.
    static int64_t LocalTimestamp(const engine::DateTime& date);

    std::shared_ptr<pellwick::data::date::LocalTimer> timer;
    int32_t duration = 3600;
    /// The local hour, 0 to 23, that opens each period.
    int32_t startTime = 0;
    int32_t skipDays = 0;
    /// Save keys: the older plain value's, and the record's. Made from the asset's name when empty.
    std::string startTimeKey;
    std::string startTimeKeyObj;

private:
    REFLECT(LeaderboardTimer);
    pellwick::data::date::LocalDateService& LocalDate();
    const std::string& Key();
    const std::string& KeyObj();
    int64_t NowUtc();

    engine::Ref<pellwick::data::date::LocalDateService> _localDate;
    int64_t _currentEpoch = 0;
};

}  // namespace game::tournaments
