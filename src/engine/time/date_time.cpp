/*
 * Does the calendar arithmetic behind DateTime, TimeSpan and DateTimeOffset, with each value held
 * as a count of 100 ns ticks. Calendar fields go into ticks through DateToTicks and TimeToTicks
 * and come back through CivilFromTicks, which the accessors run anew on each call. Tick counts are
 * checked against the calendar's range when a DateTime is built, so later steps can rely on them
 * being non-negative. Conversions between local time and UTC take their offset from the engine
 * clock through LocalZoneOffset.
 */
#include "engine/time/date_time.h"

#include "engine/time/clock.h"
#include "engine/time/date_time_detail.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {
namespace date_detail {
namespace {

// Days of the year before each month: entry `month - 1` is where the month starts and entry
// `month` where it ends, so their difference is its length. The thirteenth entry closes December.
constexpr int kDaysToMonth365[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// Whole days from 0001-01-01 to 1 January of `year`. Leap days are counted up to the year before,
// since the year's own falls later: 2001 gives 730000 + 500 - 20 + 5 = 730485.
int64_t DaysBeforeYear(int year) {
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool Leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Gives nothing for a date that does not exist, so callers choose between failing and throwing.
// For 1970-01-01 the day count is 719162, which times the ticks of a day is kUnixEpochTicks.
std::optional<int64_t> DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    const int* days = Leap(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1]) return std::nullopt;
    return (DaysBeforeYear(year) + days[month - 1] + day - 1) * kTicksPerDay;
}

// A second of 60 is refused, so leap seconds cannot be represented.
std::optional<int64_t> TimeToTicks(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    return hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond;
}

// Takes whole cycles of 400, 100, 4 and 1 years off the day number, leaving `n` as the 0-based day
// of the year. The two caps handle the extra day that ends a long cycle. For 2000-12-31, day
// 730484, y400 is 4 with 146096 days left; y100 comes out as 4 and is capped to 3, y4 is 24, y1 is
// capped from 4 to 3, and day 365 of year 2000 remains.
Civil CivilFromTicks(int64_t ticks) {
    int64_t n = ticks / kTicksPerDay;
    const int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * 36524;
    const int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;  // the last day of a leap year
    n -= y1 * 365;
    const int year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int* days = Leap(year) ? kDaysToMonth366 : kDaysToMonth365;
    int month = 1;
    while (n >= days[month]) ++month;
    return {year, month, static_cast<int>(n - days[month - 1] + 1), static_cast<int>(n)};
}

}  // namespace date_detail

using namespace date_detail;

namespace {

constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr int64_t kFileTimeEpochTicks = 504'911'232'000'000'000;  // 1601-01-01

int64_t CheckedTicks(int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks) throw std::out_of_range("date-time out of range");
    return ticks;
}

int64_t ScaledMilliseconds(double value, double millisecondsPerUnit) {
    const double milliseconds = value * millisecondsPerUnit;
    const double rounded = milliseconds + (milliseconds >= 0 ? 0.5 : -0.5);
    // The bound leaves room for the callers' multiplication by 10,000 to fit in int64_t. The test
    // is negated because NaN fails every comparison and would slip through a plain `>=`.
    if (!(std::fabs(rounded) < 922337203685477.0)) throw std::out_of_range("time span too long");
    return static_cast<int64_t>(rounded);
}

}  // namespace

// --- TimeSpan ----------------------------------------------------------------------------------

TimeSpan TimeSpan::FromDays(double days) {
    return TimeSpan(ScaledMilliseconds(days, 86'400'000.0) * kTicksPerMillisecond);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return TimeSpan(ScaledMilliseconds(hours, 3'600'000.0) * kTicksPerMillisecond);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return TimeSpan(ScaledMilliseconds(minutes, 60'000.0) * kTicksPerMillisecond);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return TimeSpan(ScaledMilliseconds(seconds, 1000.0) * kTicksPerMillisecond);
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return TimeSpan(ScaledMilliseconds(milliseconds, 1.0) * kTicksPerMillisecond);
}

TimeSpan TimeSpan::Duration() const {
    // Negating INT64_MIN would overflow, as its positive counterpart does not fit.
    if (_ticks == INT64_MIN) throw std::overflow_error("the smallest time span has no duration");
    return TimeSpan(_ticks < 0 ? -_ticks : _ticks);
}

// --- DateTime ----------------------------------------------------------------------------------

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : _ticks(CheckedTicks(ticks)), _kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : _kind(kind) {
    // Both parts must be checked before they are dereferenced. Once they are valid, the sum cannot
    // pass the end of year 9999, so it needs no CheckedTicks.
    const auto date = DateToTicks(year, month, day);
    const auto time = TimeToTicks(hour, minute, second);
    if (!date || !time || millisecond < 0 || millisecond > 999) {
        throw std::out_of_range(fmt::format("no such date-time: {}-{}-{} {}:{}:{}", year, month,
                                            day, hour, minute, second));
    }
    _ticks = *date + *time + millisecond * kTicksPerMillisecond;
}

DateTime DateTime::MaxValue() { return DateTime(kMaxTicks); }
DateTime DateTime::UnixEpoch() { return DateTime(kUnixEpochTicks, DateTimeKind::Utc); }

DateTime DateTime::FromSystemTime(std::chrono::system_clock::time_point time) {
    // The cast drops anything finer than a tick, toward zero.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
            time.time_since_epoch())
            .count();
    return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeSeconds(int64_t seconds) {
    // Tested before multiplying, since a large count would overflow int64_t before the constructor
    // could refuse it. The lower limit, -62135596800, is exactly 0001-01-01.
    if (seconds < -kUnixEpochTicks / kTicksPerSecond ||
        seconds > (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond) {
        throw std::out_of_range("unix time out of range");
    }
    return DateTime(kUnixEpochTicks + seconds * kTicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeMilliseconds(int64_t milliseconds) {
    if (milliseconds < -kUnixEpochTicks / kTicksPerMillisecond ||
        milliseconds > (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond) {
        throw std::out_of_range("unix time out of range");
    }
    return DateTime(kUnixEpochTicks + milliseconds * kTicksPerMillisecond, DateTimeKind::Utc);
}

DateTime DateTime::FromFileTimeUtc(int64_t fileTime) {
    // The epoch is subtracted from the limit instead of added to `fileTime`, which could overflow.
    if (fileTime < 0 || fileTime > kMaxTicks - kFileTimeEpochTicks) {
        throw std::out_of_range("file time out of range");
    }
    return DateTime(fileTime + kFileTimeEpochTicks, DateTimeKind::Utc);
}

DateTime DateTime::FromFileTime(int64_t fileTime) {
    return FromFileTimeUtc(fileTime).ToLocalTime();
}

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw std::out_of_range("year out of range");
    return Leap(year);
}

int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        throw std::out_of_range("month out of range");
    }
    const int* days = Leap(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

int DateTime::Year() const { return CivilFromTicks(_ticks).year; }
int DateTime::Month() const { return CivilFromTicks(_ticks).month; }
int DateTime::Day() const { return CivilFromTicks(_ticks).day; }
int DateTime::DayOfYear() const { return CivilFromTicks(_ticks).dayOfYear + 1; }

// Day 0 must give Monday, which is 1, hence the added day. For 1970-01-01, (719162 + 1) % 7 is 4,
// a Thursday.
engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<engine::DayOfWeek>((_ticks / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(_ticks - _ticks % kTicksPerDay, _kind); }
DateTime DateTime::WithKind(DateTimeKind kind) const { return DateTime(_ticks, kind); }

DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Written as differences from the two ends so that the check itself cannot overflow: `_ticks`
    // lies within 0 and kMaxTicks, so both right-hand sides are representable.
    if (ticks > kMaxTicks - _ticks || ticks < -_ticks) {
        throw std::out_of_range("date-time arithmetic out of range");
    }
    return DateTime(_ticks + ticks, _kind);
}

DateTime DateTime::AddMilliseconds(double value) const {
    return AddTicks(ScaledMilliseconds(value, 1.0) * kTicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const {
    return AddTicks(ScaledMilliseconds(value, 1000.0) * kTicksPerMillisecond);
}
DateTime DateTime::AddMinutes(double value) const {
    return AddTicks(ScaledMilliseconds(value, 60'000.0) * kTicksPerMillisecond);
}
DateTime DateTime::AddHours(double value) const {
    return AddTicks(ScaledMilliseconds(value, 3'600'000.0) * kTicksPerMillisecond);
}
DateTime DateTime::AddDays(double value) const {
    return AddTicks(ScaledMilliseconds(value, 86'400'000.0) * kTicksPerMillisecond);
}

DateTime DateTime::AddMonths(int months) const {
    // 120,000 months is 10,000 years, more than the calendar spans, so no reachable date is
    // refused here.
    if (months < -120'000 || months > 120'000) throw std::out_of_range("months out of range");
    const Civil civil = CivilFromTicks(_ticks);
    // Counts months from January of year 0, so a carry over years is plain division. 2024-01-31
    // plus one month is 24288 + 0 + 1 = 24289, which is year 2024 and month 2; the day is then cut
    // from 31 to 29.
    const int64_t index = static_cast<int64_t>(civil.year) * 12 + (civil.month - 1) + months;
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    // An index below 12 lies before year 1. The test must come before DaysInMonth and DateToTicks,
    // as the remainder of a negative index is no valid month.
    if (index < 12 || year > 9999) throw std::out_of_range("date-time arithmetic out of range");
    const int day = std::min(civil.day, DaysInMonth(year, month));
    return DateTime(*DateToTicks(year, month, day) + _ticks % kTicksPerDay, _kind);
}

DateTime DateTime::AddYears(int years) const {
    // Keeps the multiplication by 12 from overflowing and within the limit of AddMonths. Through
    // AddMonths, 29 February lands on 28 February when the target year is not a leap year.
    if (years < -10'000 || years > 10'000) throw std::out_of_range("years out of range");
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    // The offset that applies at this local time: the one at the instant the naive reading
    // names, looked up again from the first guess, which settles across a change of offset.
    const TimeSpan guess = LocalZoneOffset(DateTime(_ticks, DateTimeKind::Utc));
    // Clamped because an offset can push a value near either end out of the calendar, where the
    // constructor would throw; such conversions stop at the end instead.
    const int64_t firstTicks = std::clamp(_ticks - guess.Ticks(), int64_t{0}, kMaxTicks);
    // Take a zone that goes from +60 to +120 minutes at 01:00 UTC. Local 01:30 that day first
    // guesses 120, which leads to 23:30 UTC the day before; the offset there is 60, so the result
    // is 00:30 UTC.
    const TimeSpan offset = LocalZoneOffset(DateTime(firstTicks, DateTimeKind::Utc));
    return DateTime(std::clamp(_ticks - offset.Ticks(), int64_t{0}, kMaxTicks), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) return *this;
    const TimeSpan offset = LocalZoneOffset(DateTime(_ticks, DateTimeKind::Utc));
    return DateTime(std::clamp(_ticks + offset.Ticks(), int64_t{0}, kMaxTicks),
                    DateTimeKind::Local);
}

int64_t DateTime::ToFileTimeUtc() const {
    const DateTime utc = _kind == DateTimeKind::Local ? ToUniversalTime() : *this;
    const int64_t ticks = utc.Ticks() - kFileTimeEpochTicks;
    if (ticks < 0) throw std::out_of_range("date-time before 1601 has no file time");
    return ticks;
}

int64_t DateTime::ToUnixTimeSeconds() const {
    const int64_t ticks = (_kind == DateTimeKind::Utc ? _ticks : ToUniversalTime()._ticks);
    // Floor division, so that instants before 1970 round down as whole seconds do.
    const int64_t since = ticks - kUnixEpochTicks;
    // One tick before 1970 gives -1, where plain division would give 0 and merge it with the first
    // second after.
    return since >= 0 ? since / kTicksPerSecond
                      : -((-since + kTicksPerSecond - 1) / kTicksPerSecond);
}

int64_t DateTime::ToUnixTimeMilliseconds() const {
    const int64_t ticks = (_kind == DateTimeKind::Utc ? _ticks : ToUniversalTime()._ticks);
    const int64_t since = ticks - kUnixEpochTicks;
    return since >= 0 ? since / kTicksPerMillisecond
                      : -((-since + kTicksPerMillisecond - 1) / kTicksPerMillisecond);
}

// --- DateTimeOffset ------------------------------------------------------------------------------

DateTimeOffset DateTimeOffset::From(DateTime dateTime) {
    if (dateTime.Kind() == DateTimeKind::Utc) {
        return {dateTime.WithKind(DateTimeKind::Unspecified), TimeSpan()};
    }
    const DateTime utc = dateTime.ToUniversalTime();
    // The offset is the difference between the two readings and not a fresh zone lookup, so
    // UtcDateTime gets back exactly the instant that ToUniversalTime chose.
    return {dateTime.WithKind(DateTimeKind::Unspecified), dateTime - utc};
}

DateTime DateTimeOffset::UtcDateTime() const {
    // Labels the clock reading as UTC and then takes the offset away: 14:03 at +02:00 becomes
    // 12:03 UTC. Unlike ToUniversalTime, this throws when the result leaves the calendar.
    return DateTime(clock.Ticks(), DateTimeKind::Utc).Add(-offset);
}

// --- zone, names, weeks --------------------------------------------------------------------------

TimeSpan LocalZoneOffset(DateTime utc) {
    return TimeSpan(int64_t{Clock::LocalOffsetMinutes(utc.Ticks())} * kTicksPerMinute);
}

std::string_view DayOfWeekName(DayOfWeek day, bool abbreviated) {
    // The remainder keeps a value cast from outside 0 to 6 within the table.
    const std::string_view name = kDayNames[static_cast<int>(day) % 7];
    return abbreviated ? name.substr(0, 3) : name;
}

std::string_view MonthName(int month, bool abbreviated) {
    if (month < 1 || month > 12) throw std::out_of_range("month out of range");
    const std::string_view name = kMonthNames[month - 1];
    return abbreviated ? name.substr(0, 3) : name;
}

// Matches the whole text against the full name or its first three letters, so "MON" is read but
// "Tues" is not.
std::optional<DayOfWeek> ParseDayOfWeek(std::string_view text) {
    for (int k = 0; k < 7; ++k) {
        if (EqualsIgnoreCase(text, kDayNames[k]) ||
            EqualsIgnoreCase(text, kDayNames[k].substr(0, 3))) {
            return static_cast<DayOfWeek>(k);
        }
    }
    return std::nullopt;
}

int WeekOfYear(DateTime date, CalendarWeekRule rule, DayOfWeek firstDay) {
    const int dayOfYear = date.DayOfYear() - 1;  // 0-based
    const int weekday = static_cast<int>(date.DayOfWeek());
    const int first = static_cast<int>(firstDay);
    // The weekday of 1 January, and how many days of the year lie before the first week.
    const int jan1 = ((weekday - dayOfYear % 7) + 14) % 7;
    // For 2021, 1 January is a Friday (5); with weeks from Monday (1) the offset is 4.
    const int offset = (jan1 - first + 7) % 7;  // days of the week of 1 January before it
    switch (rule) {
        case CalendarWeekRule::FirstDay:
            // The offset fills up the first week, so the number rises on each `firstDay`: in that
            // 2021 case 1 January gives 4 / 7 + 1 = 1 and 4 January gives 7 / 7 + 1 = 2.
            return (dayOfYear + offset) / 7 + 1;
        case CalendarWeekRule::FirstFullWeek:
        case CalendarWeekRule::FirstFourDayWeek: {
            const int fullDays = rule == CalendarWeekRule::FirstFullWeek ? 7 : 4;
            // Days of the first (partial) week that lie in the year.
            const int daysInFirst = 7 - offset;
            // The 0-based day of the year on which week 1 starts, negative when that week began in
            // the year before. With offset 4 only three days are left in the first week, too few
            // for either rule, so week 1 starts on day 3, 4 January.
            const int start = daysInFirst >= fullDays ? -offset : daysInFirst;
            // The call below moves to 31 December of the year before. That day's index is at least
            // 364 and `start` is at most 6, so it recurses only once. 1 January 2021 under the
            // four-day rule thus gets week 53.
            if (dayOfYear < start) {
                // Belongs to the last week of the year before.
                return WeekOfYear(date.Date().AddDays(-(dayOfYear + 1)), rule, firstDay);
            }
            return (dayOfYear - start) / 7 + 1;
        }
    }
    // Reached only with a rule value outside the enumerators.
    return 0;
}

// 1 January 2021 is a Friday, so its Thursday is 31 December 2020, day 366, and the week is 365 /
// 7 + 1 = 53.
int IsoWeekOfYear(DateTime date) {
    // The week's Thursday decides the week-year; its day of year gives the week.
    const int weekday = (static_cast<int>(date.DayOfWeek()) + 6) % 7;  // Monday 0
    const DateTime thursday = date.Date().AddDays(3 - weekday);
    return (thursday.DayOfYear() - 1) / 7 + 1;
}

// Must move to the same Thursday as IsoWeekOfYear, or the pair would disagree around New Year: 1
// January 2021 gives 2020 here, to go with week 53.
int IsoWeekYear(DateTime date) {
    const int weekday = (static_cast<int>(date.DayOfWeek()) + 6) % 7;
    return date.Date().AddDays(3 - weekday).Year();
}

}  // namespace engine
