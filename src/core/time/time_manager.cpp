/*
 * Turns durations into short localised texts and tracks the local calendar day. The formatters
 * split a number of seconds with TimeSpan, whose parts are remainders of the next larger unit, and
 * the string-returning versions of two of them wrap ones that write into a caller's buffer. The
 * day methods read the local date service, found on first use and then kept: ChangedDay compares
 * today's date text with a stored one, and OnNewDay writes that text.
 */
#include "core/time/time_manager.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/utilities/terms.h"
#include "data/date/date_service.h"
#include "data/date/time_service_helper.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/format.h"
#include "engine/text/utf.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

using pellwick::services::ServicesManager;

pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[TimeManager] the data cache has not started");
}

std::string Translate(std::string_view term) { return Terms::Translate(term); }

/// A unit's part of `FormatTimeFull`, added to `out`: at least two digits and the unit.
void AppendFullPart(std::string& out, int32_t number, const std::string& unit, bool ignoreZero) {
    // With `ignoreZero` this skips negative units as well as zero ones.
    if (number < 1 && ignoreZero) return;
    if (number < 0) out.push_back('-');
    char buffer[16];
    // Widened before the sign is turned, since the lowest int32 has no positive counterpart in 32
    // bits.
    const int64_t magnitude = number < 0 ? -int64_t(number) : int64_t(number);
    char* written = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    if (written - buffer < 2) out.push_back('0');
    out.append(buffer, static_cast<size_t>(written - buffer));
    out.append(unit);
}

}  // namespace

engine::TimeSpan TimeManager::RemainingTimeUntilTomorrow(pellwick::data::date::ADateService& date) {
    // Read once, so that both ends of the subtraction belong to the same day. The result is above
    // zero and at most 24 hours, which is what exact midnight gives.
    const engine::DateTime now = date.Now();
    return now.AddDays(1).Date() - now;
}

float TimeManager::GetUpdateDelay(engine::TimeSpan span) {
    constexpr float DAY_UPDATE_DELAY = 60.0f;
    constexpr float HOUR_UPDATE_DELAY = 10.0f;
    constexpr float OTHER_UPDATE_DELAY = 0.5f;
    // Days must be tested first: Hours() is only the part below a day, so a span of exactly 48
    // hours has 0 hours and would otherwise get the shortest delay.
    if (span.Days() >= 1) return DAY_UPDATE_DELAY;
    if (span.Hours() >= 1) return HOUR_UPDATE_DELAY;
    return OTHER_UPDATE_DELAY;
}

std::string TimeManager::LocalizedDay() { return Translate(DayLocalizeKey); }
std::string TimeManager::LocalizedHour() { return Translate(HourLocalizeKey); }
std::string TimeManager::LocalizedMinute() { return Translate(MinuteLocalizeKey); }
std::string TimeManager::LocalizedSecond() { return Translate(SecondLocalizeKey); }

std::string TimeManager::FormatTimeFull(int32_t duration, bool ignoreZero, bool ignoreSeconds) {
    std::string text;
    FormatTimeFullTo(duration, ignoreZero, ignoreSeconds, text);
    return text;
}

void TimeManager::FormatTimeFullTo(int32_t duration, bool ignoreZero, bool ignoreSeconds,
                                   std::string& out) {
    // Written digit by digit, so that a countdown redrawn while a screen is held allocates
    // nothing.
    const engine::TimeSpan span(0, 0, 0, duration);
    out.clear();
    // Hours() leaves out whole days, so 90000 seconds, 25 hours, come out as "1h00m00s".
    AppendFullPart(out, span.Hours(), LocalizedHour(), ignoreZero);
    AppendFullPart(out, span.Minutes(), LocalizedMinute(), ignoreZero);
    if (!ignoreSeconds) {
        // Zero is written even with `ignoreZero`, so that a finished countdown shows "0s" and not
        // an empty text.
        if (duration == 0) {
            out.push_back('0');
            out.append(LocalizedSecond());
        } else {
            AppendFullPart(out, span.Seconds(), LocalizedSecond(), ignoreZero);
        }
    }
    // Drops the padding of the first unit, "05s" to "5s", but keeps the two-character "0s". The
    // length is counted in UTF-16 units because a unit letter outside ASCII takes several bytes in
    // UTF-8.
    if (engine::Utf16Length(out) != 2 && out.starts_with('0')) out.erase(0, 1);
}

std::string TimeManager::FormatTimeShort(int64_t duration) {
    std::string text;
    FormatTimeShortTo(duration, text);
    return text;
}

void TimeManager::FormatTimeShortTo(int64_t duration, std::string& out) {
    // Written digit by digit, so that a countdown redrawn every second allocates nothing.
    const auto part = [&out](int64_t value, int digits, const std::string& unit) {
        // Room for any int64, which needs at most 20 characters with its sign. `digits` is a
        // minimum width: 5 with 2 digits gives "05", and longer numbers are not cut.
        char buffer[24];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        for (auto length = written - buffer; length < digits; ++length) out.push_back('0');
        out.append(buffer, static_cast<size_t>(written - buffer));
        out.append(unit);
    };
    out.clear();
    if (duration < 0) {
        part(0, 1, LocalizedMinute());
        out.push_back(' ');
        part(0, 2, LocalizedSecond());
        return;
    }
    const engine::TimeSpan span(0, 0, 0, duration);
    // The smaller units are cut off, not rounded: 3599 seconds give "59m 59s", and both 3600 and
    // 3659 give "1h 00m".
    if (span.Days() < 1 && span.Hours() < 1) {
        part(span.Minutes(), 1, LocalizedMinute());
        out.push_back(' ');
        part(span.Seconds(), 2, LocalizedSecond());
    } else if (span.Days() < 1) {
        part(span.Hours(), 1, LocalizedHour());
        out.push_back(' ');
        part(span.Minutes(), 2, LocalizedMinute());
    } else {
        // Hours beside days are not padded, unlike in GetRemainingSignificantTime: 104400 seconds
        // give "1d 5h" here and "1d 05h" there.
        part(span.Days(), 1, LocalizedDay());
        out.push_back(' ');
        part(span.Hours(), 1, LocalizedHour());
    }
}

std::string TimeManager::GetRemainingSignificantTime(int64_t remainingSeconds) {
    if (remainingSeconds < 0) return "00" + LocalizedMinute() + " 00" + LocalizedSecond();
    const engine::TimeSpan span(0, 0, 0, remainingSeconds);
    // The same limits as in FormatTimeShortTo, written out a second time, so a change to one does
    // not reach the other. Only minutes are padded as the leading unit; leading hours and days are
    // not.
    if (span.Days() < 1 && span.Hours() < 1) {
        return engine::Format("{0:D2}{1} {2:D2}{3}", span.Minutes(), LocalizedMinute(),
                              span.Seconds(), LocalizedSecond());
    }
    if (span.Days() < 1) {
        return engine::Format("{0}{1} {2:D2}{3}", span.Hours(), LocalizedHour(), span.Minutes(),
                              LocalizedMinute());
    }
    return engine::Format("{0}{1} {2:D2}{3}", span.Days(), LocalizedDay(), span.Hours(),
                          LocalizedHour());
}

std::string TimeManager::FormatTimestamp(int32_t timestampSeconds, std::string_view dateFormat) {
    // Counts from the UTC epoch with no shift to local time: 0 in the default format gives
    // "01/01/1970 00:00:00".
    return engine::DateTime::UnixEpoch().AddSeconds(timestampSeconds).ToString(dateFormat);
}

pellwick::data::date::LocalDateService& TimeManager::LocalDate() {
    if (!_localDate) {
        using pellwick::data::date::LocalDateService;
        // Looked up on first use rather than at start, when the service may not be there yet. A
        // failed lookup throws and keeps nothing, so the next call tries again.
        auto* found = ServicesManager::Instance().GetService<LocalDateService>();
        if (!found)
            throw std::runtime_error("[TimeManager] the local date service has not started");
        _localDate = engine::Ref<LocalDateService>(found);
    }
    return *_localDate;
}

bool TimeManager::ChangedDay() {
    // Older versions kept the date in the device-local store.
    const std::string previous =
        GameServices::DataCacheLocalMigration().GetString(PreviousSessionDateKey);
    // Compares texts for inequality, so a clock set back to an earlier day counts as a change too.
    // Nothing is stored here; that is left to OnNewDay.
    return previous != pellwick::data::date::TimeServiceHelper::FormatDateEurope(LocalDate().Now());
}

void TimeManager::OnNewDay() {
    // Must use the same format as ChangedDay, or the two texts would differ on the same day.
    const std::string today =
        pellwick::data::date::TimeServiceHelper::FormatDateEurope(LocalDate().Now());
    Progress().SetStringInFile(PreviousSessionDateKey, today, true);
    engine::Log::Info("[OnNewDay] a new local day: " + today, LOG_EMITTER);
}

int64_t TimeManager::GetLocalStartDateTimestamp(std::optional<int32_t> startHour,
                                                std::optional<engine::DateTime> startDateOverride) {
    const engine::DateTime now = LocalDate().Now();
    engine::DateTime start = startDateOverride.value_or(now);
    // Without a start hour the time of day is kept and no day is taken off below.
    if (startHour) start = start.Date().AddHours(*startHour);
    const auto seconds = static_cast<int64_t>(
        std::floor((start - pellwick::data::date::ADateService::Epoch()).TotalSeconds()));
    // Before the start hour, the current period began yesterday. With hour 5, a call at 02:00 on
    // 10 May gives 05:00 on 9 May, and one at 06:00 gives 05:00 on 10 May.
    if (startHour && now < start) return seconds - ONE_DAY_IN_SECONDS;
    return seconds;
}

REGISTER_TYPE(TimeManager, AMonoManager) { type.FullName("Game.TimeManager"); }

}  // namespace game
