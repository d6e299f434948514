/*
 * Turns dates, dates with an offset and time spans into text by walking a pattern one run of equal
 * letters at a time. A one-letter date format is first swapped for its full pattern through
 * StandardPattern; a longer one is used as it stands. The date entry points work out the zone and
 * pass it in as ZoneText, so AppendCustom itself never looks up the local zone. Spans have their
 * own writer, which works on the magnitude and leaves the sign to TimeSpan::ToString. A format
 * that cannot be read throws std::invalid_argument, by which time a string given to AppendTo may
 * already hold part of the output.
 */
#include "engine/time/date_time.h"

#include "engine/time/date_time_detail.h"

#include <stdexcept>

#include <fmt/format.h>

namespace engine {
namespace date_detail {
namespace {

// Folds A to Z alone; other bytes, UTF-8 ones included, pass through unchanged and no locale is
// consulted.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The width is a minimum: 7 at width 2 gives "07", while 2024 at width 3 is still written whole.
void AppendPadded(std::string& out, int64_t value, size_t width) {
    fmt::format_to(std::back_inserter(out), "{:0{}}", value, width);
}

void AppendOffset(std::string& out, TimeSpan offset, size_t width) {
    int64_t ticks = offset.Ticks();
    out += ticks < 0 ? '-' : '+';
    // The sign is already out, so the divisions run on the magnitude: minus five and a half hours
    // gives hours 5 and minutes 30, written "-05:30" at width 3.
    if (ticks < 0) ticks = -ticks;
    const int64_t hours = ticks / kTicksPerHour;
    const int64_t minutes = ticks / kTicksPerMinute % 60;
    // Widths 1 and 2 write the hours alone and drop the minutes, so an offset of +05:30 becomes
    // "+5" or "+05".
    if (width == 1) {
        fmt::format_to(std::back_inserter(out), "{}", hours);
    } else if (width == 2) {
        AppendPadded(out, hours, 2);
    } else {
        fmt::format_to(std::back_inserter(out), "{:02}:{:02}", hours, minutes);
    }
}

}  // namespace

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// `at` must lie inside the format, since the letter there is counted without a check. For
// "yyyy-MM" at 0 the answer is 4.
size_t RepeatCount(std::string_view format, size_t at) {
    size_t count = 1;
    while (at + count < format.size() && format[at + count] == format[at]) ++count;
    return count;
}

size_t AppendQuoted(std::string& out, std::string_view format, size_t at) {
    const char quote = format[at];
    size_t i = at + 1;
    while (i < format.size() && format[i] != quote) {
        // A backslash makes the next character literal, which lets a run contain its own quote
        // character: 'a\'b' yields a'b.
        if (format[i] == '\\' && i + 1 < format.size()) ++i;
        out += format[i++];
    }
    if (i >= format.size()) throw std::invalid_argument("unterminated quote in format");
    // Counts both quotes and any backslashes, so callers can add it straight to their index: 'GMT'
    // answers 5 though three characters are appended.
    return i - at + 1;
}

// Quoted runs keep letters from being taken as fields: without the quotes, the M of GMT would be
// written as the month. Callers turn the empty result into an exception when writing and into
// nullopt when parsing.
std::string_view StandardPattern(char letter) {
    switch (letter) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R':
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        // Same text as F; the difference is that the callers convert the value to UTC before the
        // pattern is applied.
        case 'U':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            return {};
    }
}

std::string FormatCustom(DateTime date, std::string_view format, const ZoneText& zone) {
    std::string out;
    AppendCustom(out, date, format, zone);
    return out;
}

void AppendCustom(std::string& out, DateTime date, std::string_view format, const ZoneText& zone) {
    // Whatever `out` holds already belongs to the caller. This mark stops the F case from removing
    // a dot that was there before the call.
    const size_t start = out.size();
    const Civil civil = CivilFromTicks(date.Ticks());
    const int64_t fraction = date.Ticks() % kTicksPerSecond;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        const size_t n = RepeatCount(format, i);
        switch (c) {
            case 'd':
                if (n <= 2) {
                    AppendPadded(out, civil.day, n);
                } else {
                    out += DayOfWeekName(date.DayOfWeek(), n == 3);
                }
                i += n;
                break;
            case 'M':
                if (n <= 2) {
                    AppendPadded(out, civil.month, n);
                } else {
                    out += MonthName(civil.month, n == 3);
                }
                i += n;
                break;
            case 'y':
                if (n <= 2) {
                    // For 2005, yy gives "05" and y gives "5". From three letters up the whole
                    // year is written, padded to the length of the run, so yyyyy gives "02005".
                    AppendPadded(out, civil.year % 100, n);
                } else {
                    AppendPadded(out, civil.year, n);
                }
                i += n;
                break;
            case 'h': {
                // Midnight and noon both leave a remainder of 0 and have to show as 12; 13 becomes
                // 1.
                const int hour12 = date.Hour() % 12 == 0 ? 12 : date.Hour() % 12;
                AppendPadded(out, hour12, std::min<size_t>(n, 2));
                i += n;
                break;
            }
            case 'H':
                AppendPadded(out, date.Hour(), std::min<size_t>(n, 2));
                i += n;
                break;
            case 'm':
                AppendPadded(out, date.Minute(), std::min<size_t>(n, 2));
                i += n;
                break;
            case 's':
                AppendPadded(out, date.Second(), std::min<size_t>(n, 2));
                i += n;
                break;
            case 'f':
            case 'F': {
                if (n > 7) throw std::invalid_argument("too many fraction digits in format");
                int64_t digits = fraction;
                // The fraction is a count of seven digits, so dropping 7 - n of them truncates.
                // With fff, 1234567 becomes 123 and 9999999 becomes 999; rounding up would need a
                // carry into seconds that are already written.
                for (size_t k = n; k < 7; ++k) digits /= 10;
                // The padding brings back leading zeros lost in the number: 500000 ticks with ff
                // divide down to 5 and are written as "05".
                std::string text = fmt::format("{:0{}}", digits, n);
                if (c == 'F') {
                    while (!text.empty() && text.back() == '0') text.pop_back();
                    // A dot right before an empty F run goes too ("ss.FFF" of 12.000 is "12").
                    if (text.empty() && out.size() > start && out.back() == '.') out.pop_back();
                }
                out += text;
                i += n;
                break;
            }
            case 't': {
                const std::string_view designator = date.Hour() < 12 ? "AM" : "PM";
                out += n == 1 ? designator.substr(0, 1) : designator;
                i += n;
                break;
            }
            case 'z':
                AppendOffset(out, zone.zOffset, std::min<size_t>(n, 3));
                i += n;
                break;
            case 'K':
                if (zone.kindZ) {
                    out += 'Z';
                } else if (zone.kOffset) {
                    AppendOffset(out, *zone.kOffset, 3);
                }
                // K is not a counted run. The index moves by one, so KK writes the zone twice.
                i += 1;
                break;
            case '\'':
            case '"':
                i += AppendQuoted(out, format, i);
                break;
            case '%':
                // "%d" is the one-letter pattern d, not the standard form.
                if (i + 1 < format.size() && format[i + 1] != '%') {
                    // FormatCustom does not expand standard forms, so the single letter handed to
                    // it is read as a pattern.
                    out += FormatCustom(date, format.substr(i + 1, 1), zone);
                    i += 2;
                } else {
                    throw std::invalid_argument("bad % in date format");
                }
                break;
            case '\\':
                if (i + 1 >= format.size()) throw std::invalid_argument("trailing \\ in format");
                out += format[i + 1];
                i += 2;
                break;
            default:
                out += c;
                i += 1;
                break;
        }
    }
}

}  // namespace date_detail

using namespace date_detail;

namespace {

void AppendDate(std::string& out, DateTime date, std::string_view format) {
    if (format.empty()) format = "G";
    if (format.size() == 1) {
        const char letter = format[0];
        const std::string_view pattern = StandardPattern(letter);
        if (pattern.empty()) throw std::invalid_argument("unknown standard date format");
        // Has to happen before the kind is read below, so that the zone text is worked out for the
        // converted value.
        if (letter == 'U') date = date.ToUniversalTime();
        format = pattern;
    }
    // K: "Z" for UTC, the offset for local, nothing for unspecified. z writes the local zone's
    // offset for local and unspecified values.
    ZoneText zone;
    zone.kindZ = date.Kind() == DateTimeKind::Utc;
    // A UTC value skips the lookup and z writes the default offset. The search for z sees the
    // expanded pattern, because a standard letter has been replaced by now.
    const bool needsOffset = date.Kind() == DateTimeKind::Local ||
                             (!zone.kindZ && format.find('z') != std::string_view::npos);
    if (needsOffset) {
        // The offset is looked up by UTC instant, so the clock reading is labelled local and
        // converted first. This is also what makes an unspecified value count as local.
        zone.zOffset = LocalZoneOffset(date.WithKind(DateTimeKind::Local).ToUniversalTime());
    }
    if (date.Kind() == DateTimeKind::Local) zone.kOffset = zone.zOffset;
    AppendCustom(out, date, format, zone);
}

std::string FormatDate(DateTime date, std::string_view format) {
    std::string out;
    AppendDate(out, date, format);
    return out;
}

std::string FormatSpanCustom(TimeSpan span, std::string_view format) {
    std::string out;
    int64_t ticks = span.Ticks();
    // Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude of 2^63
    // does not fit a signed value.
    const uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : ticks;
    const uint64_t days = magnitude / kTicksPerDay;
    // Each smaller unit is what remains within the next larger one: 26 hours 30 minutes gives days
    // 1, hours 2, minutes 30.
    const uint64_t hours = magnitude / kTicksPerHour % 24;
    const uint64_t minutes = magnitude / kTicksPerMinute % 60;
    const uint64_t seconds = magnitude / kTicksPerSecond % 60;
    const uint64_t fraction = magnitude % kTicksPerSecond;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        const size_t n = RepeatCount(format, i);
        switch (c) {
            case 'd':
                if (n > 8) throw std::invalid_argument("too many d in time span format");
                fmt::format_to(std::back_inserter(out), "{:0{}}", days, n);
                i += n;
                break;
            case 'h':
            case 'm':
            case 's': {
                if (n > 2) throw std::invalid_argument("bad time span format");
                const uint64_t value = c == 'h' ? hours : (c == 'm' ? minutes : seconds);
                fmt::format_to(std::back_inserter(out), "{:0{}}", value, n);
                i += n;
                break;
            }
            case 'f':
            case 'F': {
                if (n > 7) throw std::invalid_argument("too many fraction digits in format");
                uint64_t digits = fraction;
                for (size_t k = n; k < 7; ++k) digits /= 10;
                std::string text = fmt::format("{:0{}}", digits, n);
                if (c == 'F') {
                    while (!text.empty() && text.back() == '0') text.pop_back();
                }
                out += text;
                i += n;
                break;
            }
            case '\'':
            case '"':
                i += AppendQuoted(out, format, i);
                break;
            case '%':
                // Adds no text; it is there so that a single field such as "%h" is not one
                // character long and mistaken for a standard form.
                i += 1;
                break;
            case '\\':
                if (i + 1 >= format.size()) throw std::invalid_argument("trailing \\ in format");
                out += format[i + 1];
                i += 2;
                break;
            default:
                // Separators are not literal here as they are in date patterns. A colon or dot
                // must be quoted or escaped, as the patterns in TimeSpan::ToString do.
                throw std::invalid_argument("unknown letter in time span format");
        }
    }
    return out;
}

}  // namespace

std::string TimeSpan::ToString(std::string_view format) const {
    const std::string sign = _ticks < 0 ? "-" : "";  // the custom forms below write |ticks|
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        std::string text = sign;
        // Days and fraction appear when they are not zero: minus 1 day 2:03:04.5 gives
        // "-1.02:03:04.5000000", and three hours give "03:00:00".
        if (Days() != 0) text += FormatSpanCustom(*this, "d'.'");
        text += FormatSpanCustom(*this, "hh':'mm':'ss");
        if (_ticks % kTicksPerSecond != 0) text += FormatSpanCustom(*this, "'.'fffffff");
        return text;
    }
    if (format == "g") {
        std::string text = sign;
        if (Days() != 0) text += FormatSpanCustom(*this, "d':'");
        text += FormatSpanCustom(*this, "%h':'mm':'ss");
        // The dot is written along with a nonzero fraction, so the F run cannot come out empty
        // behind it; half a second gives ".5".
        if (_ticks % kTicksPerSecond != 0) text += FormatSpanCustom(*this, "'.'FFFFFFF");
        return text;
    }
    if (format == "G") return sign + FormatSpanCustom(*this, "d':'hh':'mm':'ss'.'fffffff");
    if (format.size() == 1 && format[0] != '%') {
        throw std::invalid_argument("unknown standard time span format");
    }
    // No sign is added for custom patterns: minus one hour with "hh" gives "01".
    return FormatSpanCustom(*this, format);
}

std::string DateTime::ToString(std::string_view format) const { return FormatDate(*this, format); }

void DateTime::AppendTo(std::string& out, std::string_view format) const {
    AppendDate(out, *this, format);
}

// The R pattern ends in a literal GMT and AppendDate converts for U alone, so the conversion has
// to be made here.
std::string DateTime::ToHttpDate() const { return ToUniversalTime().ToString("R"); }

std::string DateTimeOffset::ToString(std::string_view format) const {
    if (format.empty()) format = "MM/dd/yyyy HH:mm:ss zzz";
    if (format.size() == 1) {
        const std::string_view pattern = StandardPattern(format[0]);
        if (pattern.empty()) throw std::invalid_argument("unknown standard date format");
        // These forms speak of UTC, so the value is converted first.
        if (format[0] == 'R' || format[0] == 'r' || format[0] == 'u' || format[0] == 'U') {
            // These three patterns contain neither K nor z, so the zero offsets are not written.
            return FormatCustom(UtcDateTime(), pattern, ZoneText{false, TimeSpan(), TimeSpan()});
        }
        format = pattern;
    }
    // With `kindZ` false, K writes a zero offset as "+00:00" and not as "Z".
    return FormatCustom(clock, format, ZoneText{false, offset, offset});
}

}  // namespace engine
