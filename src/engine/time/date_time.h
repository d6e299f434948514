#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Calendar dates and durations as the game stores and shows them: counts of 100-nanosecond ticks
// in the proleptic Gregorian calendar from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.9999999.
// Texts use the invariant English names ("Monday", "Jan", "AM") and never the machine's locale.
// Values are plain and thread-safe. Whatever touches local time (conversions, "z" and "K" of a
// local or unspecified value, parsing to local) reads the engine clock's zone, and so keeps to
// the clock's thread; UTC work runs anywhere.

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

/// Whether a date-time is in UTC, in the local zone, or neither said.
enum class DateTimeKind : uint8_t { Unspecified, Utc, Local };

/// Weekdays numbered from Sunday, as stored data and the Parts of the game count them.
enum class DayOfWeek : uint8_t { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// How the first week of a year is chosen for `WeekOfYear`.
enum class CalendarWeekRule : uint8_t {
    FirstDay,          // the week that holds 1 January
    FirstFullWeek,     // the first week that lies wholly in the year
    FirstFourDayWeek,  // the first week with at least four days in the year
};

/// What a zone written in a parsed text does to the result.
enum class ZoneRule : uint8_t {
    ToLocal,    // a zone converts to a local date-time; without one the kind is unspecified
    ToUtc,      // the result is UTC; a text without a zone is taken as UTC
    RoundTrip,  // "Z" gives UTC, an offset gives local, no zone gives unspecified
};

/// A signed duration in ticks.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    /// Days, hours, minutes, seconds and milliseconds, each may be negative or exceed its unit.
    constexpr TimeSpan(int64_t days, int64_t hours, int64_t minutes, int64_t seconds,
                       int64_t milliseconds = 0)
        : _ticks(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute +
                 seconds * kTicksPerSecond + milliseconds * kTicksPerMillisecond) {}
    template <typename Rep, typename Period>
    constexpr TimeSpan(std::chrono::duration<Rep, Period> duration)
        : _ticks(
              std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
                  duration)
                  .count()) {}

    static constexpr TimeSpan Zero() { return TimeSpan(); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    /// From a count of units, rounded to the nearest millisecond (halves away from zero), as
    /// the date arithmetic below; NaN and out-of-range counts throw std::out_of_range.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    constexpr int64_t Ticks() const { return _ticks; }
    /// The parts of the duration, each carrying the sign of the whole: -1.5 h has Hours -1 and
    /// Minutes -30.
    constexpr int32_t Days() const { return static_cast<int32_t>(_ticks / kTicksPerDay); }
    constexpr int32_t Hours() const { return static_cast<int32_t>(_ticks / kTicksPerHour % 24); }
    constexpr int32_t Minutes() const {
        return static_cast<int32_t>(_ticks / kTicksPerMinute % 60);
    }
    constexpr int32_t Seconds() const {
        return static_cast<int32_t>(_ticks / kTicksPerSecond % 60);
    }
    constexpr int32_t Milliseconds() const {
        return static_cast<int32_t>(_ticks / kTicksPerMillisecond % 1000);
    }
    constexpr double TotalDays() const { return static_cast<double>(_ticks) / kTicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(_ticks) / kTicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(_ticks) / kTicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / kTicksPerSecond; }
    constexpr double TotalMilliseconds() const {
        return static_cast<double>(_ticks) / kTicksPerMillisecond;
    }
    /// The absolute duration; throws std::overflow_error for MinValue.
    TimeSpan Duration() const;
    std::chrono::nanoseconds ToChrono() const { return std::chrono::nanoseconds(_ticks * 100); }

    /// Text forms: "c" (the default) [-][d.]hh:mm:ss[.fffffff]; "g" [-][d:]h:mm:ss[.FFFFFFF];
    /// "G" [-]d:hh:mm:ss.fffffff; or a custom pattern of d..dddddddd, h, hh, m, mm, s, ss,
    /// f..fffffff, F..FFFFFFF, 'quoted' text and \-escaped characters, as in "hh\:mm\:ss".
    /// An unknown pattern letter throws std::invalid_argument.
    std::string ToString(std::string_view format = {}) const;
    /// Reads [-][d.]hh:mm[:ss[.fraction]] or a plain day count [-]d, with blanks around.
    static std::optional<TimeSpan> Parse(std::string_view text);

    constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(_ticks + other._ticks); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(_ticks - other._ticks); }
    constexpr TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    constexpr TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t _ticks = 0;
};

/// A date and time of day with a kind. Comparison and subtraction look at the ticks only, not at
/// the kind, as stored data expects; convert first to compare instants.
class DateTime {
public:
    /// 0001-01-01 00:00:00, unspecified.
    constexpr DateTime() = default;
    /// Throws std::out_of_range outside [0, MaxValue().Ticks()].
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    /// Throws std::out_of_range for a date or time that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();
    /// 1970-01-01 00:00:00 UTC.
    static DateTime UnixEpoch();
    /// An instant of the system clock, in UTC. The game reads "now" only through its clock,
    /// which uses this to convert.
    static DateTime FromSystemTime(std::chrono::system_clock::time_point time);
    static DateTime FromUnixTimeSeconds(int64_t seconds);
    static DateTime FromUnixTimeMilliseconds(int64_t milliseconds);
    /// From a file time, a count of 100 ns ticks from the start of 1601 in UTC: the Utc form
    /// answers a UTC date, the other a local one. A negative or out-of-range count throws
    /// std::out_of_range.
    static DateTime FromFileTimeUtc(int64_t fileTime);
    static DateTime FromFileTime(int64_t fileTime);

    static bool IsLeapYear(int year);
    /// Throws std::out_of_range for a month outside 1..12 or a year outside 1..9999.
    static int DaysInMonth(int year, int month);

    constexpr int64_t Ticks() const { return _ticks; }
    constexpr DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(_ticks / kTicksPerHour % 24); }
    int Minute() const { return static_cast<int>(_ticks / kTicksPerMinute % 60); }
    int Second() const { return static_cast<int>(_ticks / kTicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(_ticks / kTicksPerMillisecond % 1000); }
    engine::DayOfWeek DayOfWeek() const;
    /// 1 for 1 January, up to 366.
    int DayOfYear() const;
    /// Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(_ticks % kTicksPerDay); }

    /// The same ticks with another kind.
    DateTime WithKind(DateTimeKind kind) const;

    // Arithmetic keeps the kind and throws std::out_of_range past either end of the calendar.
    // Fractional units are rounded to the nearest millisecond.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    /// Calendar months: the day is clamped to the length of the target month (31 January plus
    /// one month is 28 or 29 February); the time of day stays.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    /// Local to UTC and back through the local zone. A UTC value is returned unchanged by
    /// `ToUniversalTime`, a local one by `ToLocalTime`; an unspecified value counts as local for
    /// the first and as UTC for the second.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    /// The instant as a file time; a local value is converted first, an unspecified one is
    /// taken as UTC. Throws std::out_of_range before 1601.
    int64_t ToFileTimeUtc() const;
    /// The instant as Unix time, which may be negative; an unspecified value counts as local.
    int64_t ToUnixTimeSeconds() const;
    int64_t ToUnixTimeMilliseconds() const;

    /// Formats with the invariant culture. Standard one-letter forms: "d" MM/dd/yyyy,
    /// "D" dddd, dd MMMM yyyy, "f", "F", "g", "G" (the default: MM/dd/yyyy HH:mm:ss), "M",
    /// "O" (yyyy-MM-ddTHH:mm:ss.fffffffK), "R" (RFC 1123, no conversion), "s" (sortable),
    /// "t", "T", "u", "U" (converted to UTC), "Y". Otherwise a custom pattern of d..dddd, M..MMMM,
    /// y..yyyyy, h, hh, H, HH, m, mm, s, ss, f..fffffff, F..FFFFFFF, t, tt, z, zz, zzz, K,
    /// ':' and '/', 'quoted' or "quoted" text, \-escaped characters, and literal others.
    std::string ToString(std::string_view format = {}) const;
    /// The same text put at the end of `out`, in its room: what formats a date for each of many
    /// records keeps one text for them.
    void AppendTo(std::string& out, std::string_view format = {}) const;

    /// Reads the forms the game meets: ISO 8601 (2024-06-15, 2024-06-15T14:03, 2024-06-15
    /// 14:03:09.123, with "Z" or an offset), the invariant general date (06/15/2024 2:03:09 PM) and
    /// RFC 1123. Blanks around are allowed. Nothing is read from the locale.
    static std::optional<DateTime> Parse(std::string_view text, ZoneRule rule = ZoneRule::ToLocal);
    /// Reads exactly the given pattern (the same letters as `ToString`, standard forms included).
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format,
                                              ZoneRule rule = ZoneRule::ToLocal);
    /// Reads an HTTP date (RFC 1123, RFC 850 or C asctime form) as UTC.
    static std::optional<DateTime> ParseHttpDate(std::string_view text);
    /// The HTTP date text: "Sun, 06 Nov 1994 08:49:37 GMT", converted to UTC first.
    std::string ToHttpDate() const;

    constexpr TimeSpan operator-(DateTime other) const { return TimeSpan(_ticks - other._ticks); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    constexpr bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
    constexpr auto operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

private:
    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

/// A clock time with its offset from UTC, as texts that carry a zone write it.
struct DateTimeOffset {
    DateTime clock;  // the date and time as read on the clock of that zone, unspecified kind
    TimeSpan offset;

    /// The clock time of `dateTime` in its zone: UTC gives offset 0, local or unspecified the
    /// local zone's offset at that time.
    static DateTimeOffset From(DateTime dateTime);
    DateTime UtcDateTime() const;
    /// As `DateTime::ToString`, with z, zz, zzz and K written from `offset`; the default form is
    /// MM/dd/yyyy HH:mm:ss zzz ("06/15/2024 14:03:09 +02:00").
    std::string ToString(std::string_view format = {}) const;
    /// As `DateTime::Parse`; a text without a zone gets the local offset.
    static std::optional<DateTimeOffset> Parse(std::string_view text);
};

/// The local zone's offset from UTC at the instant `utc`: the engine clock's zone, which tests
/// and simulated zones set with `Clock::SetLocalOffset`; otherwise the machine's own, daylight
/// saving included.
TimeSpan LocalZoneOffset(DateTime utc);

/// The English name, "Monday", or the three-letter "Mon" when abbreviated; likewise for months
/// 1 to 12. `ParseDayOfWeek` accepts either form, ignoring case.
std::string_view DayOfWeekName(DayOfWeek day, bool abbreviated = false);
std::string_view MonthName(int month, bool abbreviated = false);
std::optional<DayOfWeek> ParseDayOfWeek(std::string_view text);

/// The week of the year as a calendar counts it, from 1 (up to 53, or 54 with `FirstDay`); days
/// before the first week belong to the last week of the year before.
int WeekOfYear(DateTime date, CalendarWeekRule rule, DayOfWeek firstDay);
/// ISO 8601: weeks from Monday, week 1 holds the year's first Thursday. The ISO week-year of a
/// day can differ from its calendar year in the first and last days of a year.
int IsoWeekOfYear(DateTime date);
int IsoWeekYear(DateTime date);

}  // namespace engine
