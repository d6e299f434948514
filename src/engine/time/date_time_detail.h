#pragma once

// What the date-time files share among themselves: the calendar's arithmetic, the names, the
// reading of format strings and the writing of custom formats. Not for use outside them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/date_time.h"

namespace engine::date_detail {

inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

inline constexpr std::string_view kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
inline constexpr std::string_view kMonthNames[] = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};

bool Leap(int year);
/// The ticks of a day's midnight; nullopt for a date outside 0001-01-01 to 9999-12-31.
std::optional<int64_t> DateToTicks(int year, int month, int day);
/// The ticks of a time of day; nullopt for one outside 00:00:00 to 23:59:59.
std::optional<int64_t> TimeToTicks(int hour, int minute, int second);

struct Civil {
    int year;
    int month;
    int day;
    int dayOfYear;  // 0-based
};

Civil CivilFromTicks(int64_t ticks);

bool IsDigit(char c);
/// ASCII letters compared without case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// How many times the letter at `at` repeats from there.
size_t RepeatCount(std::string_view format, size_t at);
/// Appends the literal text of a quoted run starting at the quote; answers its length.
size_t AppendQuoted(std::string& out, std::string_view format, size_t at);
/// The custom pattern of a standard format letter; empty for an unknown letter.
std::string_view StandardPattern(char letter);

/// What the zone letters write: K writes "Z" when `kindZ`, else `kOffset` when there is one;
/// z, zz and zzz write `zOffset`.
struct ZoneText {
    bool kindZ = false;
    std::optional<TimeSpan> kOffset;
    TimeSpan zOffset;
};

std::string FormatCustom(DateTime date, std::string_view format, const ZoneText& zone);
/// The same text put at the end of `out`.
void AppendCustom(std::string& out, DateTime date, std::string_view format, const ZoneText& zone);

}  // namespace engine::date_detail
