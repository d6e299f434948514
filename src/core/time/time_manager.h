#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace pellwick::data::date {
class ADateService;
class LocalDateService;
}  // namespace pellwick::data::date

namespace game {

/// The game's sense of time for countdown labels and daily periods: short localised duration
/// texts, how often a label showing a duration must be refreshed, the start of a daily period,
/// and whether the local calendar day changed since the last new-day handling, which the game
/// manager polls every second. "Now" is the local date service's. Main thread only.
class TimeManager : public AMonoManager, public INewDayListenerManager {
public:
    static constexpr int32_t ONE_DAY_IN_SECONDS = 86400;
    static constexpr int32_t ONE_HOUR_IN_SECONDS = 3600;
    static constexpr int32_t ONE_MINUTE_IN_SECONDS = 60;
    static constexpr int32_t ONE_DAY_IN_HOURS = 24;

    /// From now to the next local midnight.
    static engine::TimeSpan RemainingTimeUntilTomorrow(pellwick::data::date::ADateService& date);
    /// Seconds between two refreshes of a label showing `span`: 60 from a day on, 10 from an
    /// hour on, 0.5 below (and for negative spans).
    static float GetUpdateDelay(engine::TimeSpan span);

    /// The unit words, read at each call.
    static std::string LocalizedDay();
    static std::string LocalizedHour();
    static std::string LocalizedMinute();
    static std::string LocalizedSecond();

    /// Hours, minutes and seconds run together: 3725 gives "1h02m05s". Whole days are not
    /// shown; `ignoreZero` leaves out units below 1 and `ignoreSeconds` the seconds.
    static std::string FormatTimeFull(int32_t duration, bool ignoreZero, bool ignoreSeconds);
    /// The same written over `out`, which keeps its room.
    static void FormatTimeFullTo(int32_t duration, bool ignoreZero, bool ignoreSeconds,
                                 std::string& out);
    /// The two largest units: "2m 05s", "3h 05m", "1d 5h"; negative gives "0m 00s".
    static std::string FormatTimeShort(int64_t duration);
    /// The same written over `out`, which keeps its room.
    static void FormatTimeShortTo(int64_t duration, std::string& out);
    /// The same with two-digit second units: "02m 05s", "1d 05h"; negative gives "00m 00s".
    static std::string GetRemainingSignificantTime(int64_t remainingSeconds);
    /// 1970-01-01 00:00 UTC plus `timestampSeconds`, written with `dateFormat`.
    static std::string FormatTimestamp(int32_t timestampSeconds,
                                       std::string_view dateFormat = DEFAULT_DATE_FORMAT);

    /// Whether today's local date differs from the one the last new-day handling stored
    /// (an earlier date too); true at the very first start.
    bool ChangedDay();
    /// Local wall-clock seconds since 1970 of `startDateOverride` or now; with `startHour`, of
    /// the start of the daily period that begins at that hour and holds now.
    int64_t GetLocalStartDateTimestamp(std::optional<int32_t> startHour = std::nullopt,
                                       std::optional<engine::DateTime> startDateOverride = {});
    /// Stores today's local date as the day last handled.
    void OnNewDay() override;

    static constexpr const char* DEFAULT_DATE_FORMAT = "dd/MM/yyyy HH:mm:ss";
    static constexpr const char* PreviousSessionDateKey = "previous_session_date";
    static constexpr const char* LOG_EMITTER = "TimeManager";

protected:
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(TimeManager);

    pellwick::data::date::LocalDateService& LocalDate();

    static constexpr const char* DayLocalizeKey = "DayShort";
    static constexpr const char* HourLocalizeKey = "HourShort";
    static constexpr const char* MinuteLocalizeKey = "MinuteShort";
    static constexpr const char* SecondLocalizeKey = "SecondShort";

    engine::Ref<pellwick::data::date::LocalDateService> _localDate;
};

}  // namespace game
