#include "engine/time/date_time.h"

#include "engine/time/clock.h"

#include <cmath>
#include <span>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr int64_t kFileTimeEpochTicks = 504'911'232'000'000'000;  // 1601-01-01

constexpr int kDaysToMonth365[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr std::string_view kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonthNames[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};

bool Leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int64_t DaysBeforeYear(int year) {
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

std::optional<int64_t> DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    const int* days = Leap(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1]) return std::nullopt;
    return (DaysBeforeYear(year) + days[month - 1] + day - 1) * kTicksPerDay;
}

std::optional<int64_t> TimeToTicks(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    return hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond;
}

struct Civil {
    int year;
    int month;
    int day;
    int dayOfYear;  // 0-based
};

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

int64_t CheckedTicks(int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks) throw std::out_of_range("date-time out of range");
    return ticks;
}

int64_t ScaledMilliseconds(double value, double millisecondsPerUnit) {
    const double milliseconds = value * millisecondsPerUnit;
    const double rounded = milliseconds + (milliseconds >= 0 ? 0.5 : -0.5);
    if (!(std::fabs(rounded) < 922337203685477.0)) throw std::out_of_range("time span too long");
    return static_cast<int64_t>(rounded);
}

// --- text helpers ----------------------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

size_t RepeatCount(std::string_view format, size_t at) {
    size_t count = 1;
    while (at + count < format.size() && format[at + count] == format[at]) ++count;
    return count;
}

void AppendPadded(std::string& out, int64_t value, size_t width) {
    fmt::format_to(std::back_inserter(out), "{:0{}}", value, width);
}

/// Appends the literal text of a quoted run starting at the quote; answers its length.
size_t AppendQuoted(std::string& out, std::string_view format, size_t at) {
    const char quote = format[at];
    size_t i = at + 1;
    while (i < format.size() && format[i] != quote) {
        if (format[i] == '\\' && i + 1 < format.size()) ++i;
        out += format[i++];
    }
    if (i >= format.size()) throw std::invalid_argument("unterminated quote in format");
    return i - at + 1;
}

void AppendOffset(std::string& out, TimeSpan offset, size_t width) {
    int64_t ticks = offset.Ticks();
    out += ticks < 0 ? '-' : '+';
    if (ticks < 0) ticks = -ticks;
    const int64_t hours = ticks / kTicksPerHour;
    const int64_t minutes = ticks / kTicksPerMinute % 60;
    if (width == 1) {
        fmt::format_to(std::back_inserter(out), "{}", hours);
    } else if (width == 2) {
        AppendPadded(out, hours, 2);
    } else {
        fmt::format_to(std::back_inserter(out), "{:02}:{:02}", hours, minutes);
    }
}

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
        case 'U':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            return {};
    }
}

/// What the zone letters write: K writes "Z" when `kindZ`, else `kOffset` when there is one;
/// z, zz and zzz write `zOffset`.
struct ZoneText {
    bool kindZ = false;
    std::optional<TimeSpan> kOffset;
    TimeSpan zOffset;
};

std::string FormatCustom(DateTime date, std::string_view format, const ZoneText& zone) {
    std::string out;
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
                    AppendPadded(out, civil.year % 100, n);
                } else {
                    AppendPadded(out, civil.year, n);
                }
                i += n;
                break;
            case 'h': {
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
                for (size_t k = n; k < 7; ++k) digits /= 10;
                std::string text = fmt::format("{:0{}}", digits, n);
                if (c == 'F') {
                    while (!text.empty() && text.back() == '0') text.pop_back();
                    // A dot right before an empty F run goes too ("ss.FFF" of 12.000 is "12").
                    if (text.empty() && !out.empty() && out.back() == '.') out.pop_back();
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
                i += 1;
                break;
            case '\'':
            case '"':
                i += AppendQuoted(out, format, i);
                break;
            case '%':
                // "%d" is the one-letter pattern d, not the standard form.
                if (i + 1 < format.size() && format[i + 1] != '%') {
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
    return out;
}

std::string FormatDate(DateTime date, std::string_view format) {
    if (format.empty()) format = "G";
    if (format.size() == 1) {
        const char letter = format[0];
        const std::string_view pattern = StandardPattern(letter);
        if (pattern.empty()) throw std::invalid_argument("unknown standard date format");
        if (letter == 'U') date = date.ToUniversalTime();
        format = pattern;
    }
    // K: "Z" for UTC, the offset for local, nothing for unspecified. z writes the local zone's
    // offset for local and unspecified values.
    ZoneText zone;
    zone.kindZ = date.Kind() == DateTimeKind::Utc;
    const bool needsOffset = date.Kind() == DateTimeKind::Local ||
                             (!zone.kindZ && format.find('z') != std::string_view::npos);
    if (needsOffset) {
        zone.zOffset = LocalZoneOffset(date.WithKind(DateTimeKind::Local).ToUniversalTime());
    }
    if (date.Kind() == DateTimeKind::Local) zone.kOffset = zone.zOffset;
    return FormatCustom(date, format, zone);
}

// --- parsing ---------------------------------------------------------------------------------

struct Fields {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t fraction = 0;  // in ticks
    std::optional<bool> pm;
    std::optional<TimeSpan> offset;  // a zone was given; "Z" is offset 0 with `utc`
    bool utc = false;
};

class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _at >= _text.size(); }
    char Peek() const { return AtEnd() ? '\0' : _text[_at]; }
    size_t Position() const { return _at; }
    void Rewind(size_t at) { _at = at; }

    bool Take(char c) {
        if (Peek() != c) return false;
        ++_at;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (_text[_at] == ' ' || _text[_at] == '\t')) ++_at;
    }
    /// Reads between `least` and `most` digits.
    std::optional<int64_t> Number(size_t least, size_t most) {
        size_t count = 0;
        int64_t value = 0;
        while (count < most && !AtEnd() && IsDigit(_text[_at])) {
            value = value * 10 + (_text[_at] - '0');
            ++_at;
            ++count;
        }
        if (count < least) return std::nullopt;
        return value;
    }
    /// Reads one of the names (either full or abbreviated), ignoring case; answers its index.
    std::optional<int> Name(std::span<const std::string_view> names, bool abbreviated) {
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string_view name = abbreviated ? names[k].substr(0, 3) : names[k];
            if (_text.size() - _at >= name.size() &&
                EqualsIgnoreCase(_text.substr(_at, name.size()), name)) {
                _at += name.size();
                return static_cast<int>(k);
            }
        }
        return std::nullopt;
    }
    /// Reads "Z", "GMT", "UTC" or an offset +hh[:mm] / +hhmm.
    bool Zone(Fields& fields) {
        if (Take('Z') || Take('z')) {
            fields.offset = TimeSpan();
            fields.utc = true;
            return true;
        }
        for (const std::string_view name : {"GMT", "UTC", "UT"}) {
            if (_text.size() - _at >= name.size() &&
                EqualsIgnoreCase(_text.substr(_at, name.size()), name)) {
                _at += name.size();
                fields.offset = TimeSpan();
                fields.utc = true;
                return true;
            }
        }
        const char sign = Peek();
        if (sign != '+' && sign != '-') return false;
        const size_t start = _at++;
        const auto hours = Number(1, 2);
        int64_t minutes = 0;
        if (hours && Take(':')) {
            const auto read = Number(2, 2);
            if (!read) return Fail(start);
            minutes = *read;
        } else if (hours && IsDigit(Peek())) {
            const auto read = Number(2, 2);
            if (!read) return Fail(start);
            minutes = *read;
        }
        if (!hours || *hours > 14 || minutes > 59) return Fail(start);
        const TimeSpan offset(0, *hours, minutes, 0);
        fields.offset = sign == '-' ? -offset : offset;
        return true;
    }
    /// Reads a fraction of a second after the dot: any number of digits, kept to ticks.
    bool Fraction(Fields& fields, size_t least, size_t most) {
        size_t count = 0;
        int64_t ticks = 0;
        while (count < most && IsDigit(Peek())) {
            if (count < 7) ticks = ticks * 10 + (Peek() - '0');
            ++_at;
            ++count;
        }
        if (count < least) return false;
        for (size_t k = count; k < 7; ++k) ticks *= 10;
        fields.fraction = ticks;
        return true;
    }

private:
    bool Fail(size_t start) {
        _at = start;
        return false;
    }

    std::string_view _text;
    size_t _at = 0;
};

std::optional<DateTime> Build(const Fields& fields, ZoneRule rule) {
    int hour = fields.hour;
    if (fields.pm) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (*fields.pm ? 12 : 0);
    }
    const auto date = DateToTicks(fields.year, fields.month, fields.day);
    const auto time = TimeToTicks(hour, fields.minute, fields.second);
    if (!date || !time) return std::nullopt;
    const int64_t ticks = *date + *time + fields.fraction;
    if (!fields.offset) {
        if (rule == ZoneRule::ToUtc) return DateTime(ticks, DateTimeKind::Utc);
        return DateTime(ticks, DateTimeKind::Unspecified);
    }
    const int64_t utcTicks = ticks - fields.offset->Ticks();
    if (utcTicks < 0 || utcTicks > kMaxTicks) return std::nullopt;
    const DateTime utc(utcTicks, DateTimeKind::Utc);
    if (rule == ZoneRule::ToUtc || (rule == ZoneRule::RoundTrip && fields.utc)) return utc;
    return utc.ToLocalTime();
}

/// yyyy-MM-dd[(T| )HH:mm[:ss[.f...]]][zone]
bool ReadIso(Reader& reader, Fields& fields) {
    const auto year = reader.Number(4, 4);
    if (!year || !reader.Take('-')) return false;
    const auto month = reader.Number(1, 2);
    if (!month || !reader.Take('-')) return false;
    const auto day = reader.Number(1, 2);
    if (!day) return false;
    fields.year = static_cast<int>(*year);
    fields.month = static_cast<int>(*month);
    fields.day = static_cast<int>(*day);
    const size_t afterDate = reader.Position();
    if (!reader.Take('T') && !reader.Take('t') && !reader.Take(' ')) return true;
    const auto hour = reader.Number(1, 2);
    if (!hour) {
        reader.Rewind(afterDate);
        return true;
    }
    if (!reader.Take(':')) return false;
    const auto minute = reader.Number(2, 2);
    if (!minute) return false;
    fields.hour = static_cast<int>(*hour);
    fields.minute = static_cast<int>(*minute);
    if (reader.Take(':')) {
        const auto second = reader.Number(2, 2);
        if (!second) return false;
        fields.second = static_cast<int>(*second);
        if ((reader.Take('.') || reader.Take(',')) && !reader.Fraction(fields, 1, 64)) return false;
    }
    reader.SkipBlanks();
    reader.Zone(fields);
    return true;
}

/// The time part of the other forms: H:mm[:ss[.f...]][ AM|PM]
bool ReadClock(Reader& reader, Fields& fields) {
    const auto hour = reader.Number(1, 2);
    if (!hour || !reader.Take(':')) return false;
    const auto minute = reader.Number(1, 2);
    if (!minute) return false;
    fields.hour = static_cast<int>(*hour);
    fields.minute = static_cast<int>(*minute);
    if (reader.Take(':')) {
        const auto second = reader.Number(1, 2);
        if (!second) return false;
        fields.second = static_cast<int>(*second);
        if (reader.Take('.') && !reader.Fraction(fields, 1, 64)) return false;
    }
    reader.SkipBlanks();
    static constexpr std::string_view kDesignators[] = {"AM", "PM"};
    if (const auto designator = reader.Name(kDesignators, false)) fields.pm = *designator == 1;
    return true;
}

/// MM/dd/yyyy[ clock][ zone]
bool ReadInvariantGeneral(Reader& reader, Fields& fields) {
    const auto month = reader.Number(1, 2);
    if (!month || !reader.Take('/')) return false;
    const auto day = reader.Number(1, 2);
    if (!day || !reader.Take('/')) return false;
    const auto year = reader.Number(4, 4);
    if (!year) return false;
    fields.year = static_cast<int>(*year);
    fields.month = static_cast<int>(*month);
    fields.day = static_cast<int>(*day);
    reader.SkipBlanks();
    if (reader.AtEnd()) return true;
    if (!ReadClock(reader, fields)) return false;
    reader.SkipBlanks();
    reader.Zone(fields);
    return true;
}

/// [ddd, ]dd MMM yyyy[ clock][ zone]
bool ReadNamedMonth(Reader& reader, Fields& fields) {
    if (reader.Name(kDayNames, false) || reader.Name(kDayNames, true)) {
        if (!reader.Take(',')) return false;
        reader.SkipBlanks();
    }
    const auto day = reader.Number(1, 2);
    if (!day) return false;
    reader.SkipBlanks();
    auto month = reader.Name(kMonthNames, false);
    if (!month) month = reader.Name(kMonthNames, true);
    if (!month) return false;
    reader.SkipBlanks();
    const auto year = reader.Number(4, 4);
    if (!year) return false;
    fields.year = static_cast<int>(*year);
    fields.month = *month + 1;
    fields.day = static_cast<int>(*day);
    reader.SkipBlanks();
    if (reader.AtEnd()) return true;
    if (!ReadClock(reader, fields)) return false;
    reader.SkipBlanks();
    reader.Zone(fields);
    return true;
}

/// RFC 850: Sunday, 06-Nov-94 08:49:37 GMT
bool ReadRfc850(Reader& reader, Fields& fields) {
    if (!reader.Name(kDayNames, false) || !reader.Take(',')) return false;
    reader.SkipBlanks();
    const auto day = reader.Number(2, 2);
    if (!day || !reader.Take('-')) return false;
    const auto month = reader.Name(kMonthNames, true);
    if (!month || !reader.Take('-')) return false;
    const auto year = reader.Number(2, 2);
    if (!year || !reader.Take(' ') || !ReadClock(reader, fields)) return false;
    fields.day = static_cast<int>(*day);
    fields.month = *month + 1;
    // Two-digit years: 70 to 99 are the 1900s, as mail and HTTP read them.
    fields.year = static_cast<int>(*year < 70 ? 2000 + *year : 1900 + *year);
    reader.SkipBlanks();
    return reader.Zone(fields);
}

/// C asctime: Sun Nov  6 08:49:37 1994
bool ReadAsctime(Reader& reader, Fields& fields) {
    if (!reader.Name(kDayNames, true) || !reader.Take(' ')) return false;
    const auto month = reader.Name(kMonthNames, true);
    if (!month) return false;
    reader.SkipBlanks();
    const auto day = reader.Number(1, 2);
    if (!day || !reader.Take(' ') || !ReadClock(reader, fields)) return false;
    const auto year = reader.Number(4, 4);
    if (!year) return false;
    fields.year = static_cast<int>(*year);
    fields.month = *month + 1;
    fields.day = static_cast<int>(*day);
    return true;
}

std::optional<Fields> ParseFlexible(std::string_view text) {
    using Form = bool (*)(Reader&, Fields&);
    for (const Form form : {Form{ReadIso}, Form{ReadInvariantGeneral}, Form{ReadNamedMonth}}) {
        Reader reader(text);
        reader.SkipBlanks();
        Fields fields;
        if (!form(reader, fields)) continue;
        reader.SkipBlanks();
        if (reader.AtEnd()) return fields;
    }
    return std::nullopt;
}

bool ParseCustom(Reader& reader, std::string_view format, Fields& fields) {
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        const size_t n = RepeatCount(format, i);
        auto number = [&](int& into, size_t least, size_t most) {
            const auto value = reader.Number(least, most);
            if (!value) return false;
            into = static_cast<int>(*value);
            return true;
        };
        bool ok = true;
        size_t advance = n;
        switch (c) {
            case 'd':
                if (n <= 2) {
                    ok = number(fields.day, n, 2);
                } else {
                    ok = reader.Name(kDayNames, n == 3).has_value();
                }
                break;
            case 'M':
                if (n <= 2) {
                    ok = number(fields.month, n, 2);
                } else if (const auto month = reader.Name(kMonthNames, n == 3)) {
                    fields.month = *month + 1;
                } else {
                    ok = false;
                }
                break;
            case 'y':
                if (n <= 2) {
                    int year = 0;
                    ok = number(year, n, 2);
                    fields.year = 2000 + year;  // two-digit years are read in this century
                } else {
                    ok = number(fields.year, n, std::max<size_t>(n, 4));
                }
                break;
            case 'h':
            case 'H':
                ok = number(fields.hour, std::min<size_t>(n, 2), 2);
                break;
            case 'm':
                ok = number(fields.minute, std::min<size_t>(n, 2), 2);
                break;
            case 's':
                ok = number(fields.second, std::min<size_t>(n, 2), 2);
                break;
            case 'f':
                ok = reader.Fraction(fields, n, n);
                break;
            case 'F':
                ok = reader.Fraction(fields, 0, n);
                break;
            case 't': {
                static constexpr std::string_view kDesignators[] = {"AM", "PM"};
                static constexpr std::string_view kLetters[] = {"A", "P"};
                const auto designator = reader.Name(n == 1 ? kLetters : kDesignators, false);
                ok = designator.has_value();
                if (ok) fields.pm = *designator == 1;
                break;
            }
            case 'z':
            case 'K':
                advance = c == 'K' ? 1 : n;
                if (!reader.Zone(fields)) ok = c == 'K';  // K may be empty
                break;
            case '\'':
            case '"': {
                std::string literal;
                advance = AppendQuoted(literal, format, i);
                for (const char l : literal) ok = ok && reader.Take(l);
                break;
            }
            case '%':
                advance = 1;
                break;
            case '\\':
                if (i + 1 >= format.size()) return false;
                ok = reader.Take(format[i + 1]);
                advance = 2;
                break;
            case ' ':
                reader.SkipBlanks();
                advance = n;
                break;
            default:
                advance = 1;
                ok = reader.Take(c);
                break;
        }
        if (!ok) return false;
        i += advance;
    }
    return reader.AtEnd();
}

// --- time spans --------------------------------------------------------------------------------

std::string FormatSpanCustom(TimeSpan span, std::string_view format) {
    std::string out;
    int64_t ticks = span.Ticks();
    const uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : ticks;
    const uint64_t days = magnitude / kTicksPerDay;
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
                i += 1;
                break;
            case '\\':
                if (i + 1 >= format.size()) throw std::invalid_argument("trailing \\ in format");
                out += format[i + 1];
                i += 2;
                break;
            default:
                throw std::invalid_argument("unknown letter in time span format");
        }
    }
    return out;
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
    if (_ticks == INT64_MIN) throw std::overflow_error("the smallest time span has no duration");
    return TimeSpan(_ticks < 0 ? -_ticks : _ticks);
}

std::string TimeSpan::ToString(std::string_view format) const {
    const std::string sign = _ticks < 0 ? "-" : "";  // the custom forms below write |ticks|
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        std::string text = sign;
        if (Days() != 0) text += FormatSpanCustom(*this, "d'.'");
        text += FormatSpanCustom(*this, "hh':'mm':'ss");
        if (_ticks % kTicksPerSecond != 0) text += FormatSpanCustom(*this, "'.'fffffff");
        return text;
    }
    if (format == "g") {
        std::string text = sign;
        if (Days() != 0) text += FormatSpanCustom(*this, "d':'");
        text += FormatSpanCustom(*this, "%h':'mm':'ss");
        if (_ticks % kTicksPerSecond != 0) text += FormatSpanCustom(*this, "'.'FFFFFFF");
        return text;
    }
    if (format == "G") return sign + FormatSpanCustom(*this, "d':'hh':'mm':'ss'.'fffffff");
    if (format.size() == 1 && format[0] != '%') {
        throw std::invalid_argument("unknown standard time span format");
    }
    return FormatSpanCustom(*this, format);
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
    Reader reader(text);
    reader.SkipBlanks();
    const bool negative = reader.Take('-');
    const auto first = reader.Number(1, 8);
    if (!first) return std::nullopt;
    int64_t days = 0;
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    Fields fraction;
    if (reader.Take('.')) {
        days = *first;
        const auto h = reader.Number(1, 2);
        if (!h) return std::nullopt;
        hours = *h;
    } else if (reader.Peek() == ':') {
        hours = *first;
    } else {
        reader.SkipBlanks();
        if (!reader.AtEnd()) return std::nullopt;
        const TimeSpan span(*first * kTicksPerDay);
        return negative ? -span : span;
    }
    if (!reader.Take(':')) return std::nullopt;
    const auto m = reader.Number(1, 2);
    if (!m) return std::nullopt;
    minutes = *m;
    if (reader.Take(':')) {
        const auto s = reader.Number(1, 2);
        if (!s) return std::nullopt;
        seconds = *s;
        if (reader.Take('.') && !reader.Fraction(fraction, 1, 7)) return std::nullopt;
    }
    reader.SkipBlanks();
    if (!reader.AtEnd() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    const TimeSpan span = TimeSpan(days, hours, minutes, seconds) + TimeSpan(fraction.fraction);
    return negative ? -span : span;
}

// --- DateTime ----------------------------------------------------------------------------------

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : _ticks(CheckedTicks(ticks)), _kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : _kind(kind) {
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
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
            time.time_since_epoch())
            .count();
    return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeSeconds(int64_t seconds) {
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

engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<engine::DayOfWeek>((_ticks / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(_ticks - _ticks % kTicksPerDay, _kind); }
DateTime DateTime::WithKind(DateTimeKind kind) const { return DateTime(_ticks, kind); }

DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

DateTime DateTime::AddTicks(int64_t ticks) const {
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
    if (months < -120'000 || months > 120'000) throw std::out_of_range("months out of range");
    const Civil civil = CivilFromTicks(_ticks);
    const int64_t index = static_cast<int64_t>(civil.year) * 12 + (civil.month - 1) + months;
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    if (index < 12 || year > 9999) throw std::out_of_range("date-time arithmetic out of range");
    const int day = std::min(civil.day, DaysInMonth(year, month));
    return DateTime(*DateToTicks(year, month, day) + _ticks % kTicksPerDay, _kind);
}

DateTime DateTime::AddYears(int years) const {
    if (years < -10'000 || years > 10'000) throw std::out_of_range("years out of range");
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    // The offset that applies at this local time: the one at the instant the naive reading
    // names, looked up again from the first guess, which settles across a change of offset.
    const TimeSpan guess = LocalZoneOffset(DateTime(_ticks, DateTimeKind::Utc));
    const int64_t firstTicks = std::clamp(_ticks - guess.Ticks(), int64_t{0}, kMaxTicks);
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
    return since >= 0 ? since / kTicksPerSecond
                      : -((-since + kTicksPerSecond - 1) / kTicksPerSecond);
}

int64_t DateTime::ToUnixTimeMilliseconds() const {
    const int64_t ticks = (_kind == DateTimeKind::Utc ? _ticks : ToUniversalTime()._ticks);
    const int64_t since = ticks - kUnixEpochTicks;
    return since >= 0 ? since / kTicksPerMillisecond
                      : -((-since + kTicksPerMillisecond - 1) / kTicksPerMillisecond);
}

std::string DateTime::ToString(std::string_view format) const { return FormatDate(*this, format); }

std::optional<DateTime> DateTime::Parse(std::string_view text, ZoneRule rule) {
    const auto fields = ParseFlexible(text);
    if (!fields) return std::nullopt;
    return Build(*fields, rule);
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format,
                                             ZoneRule rule) {
    bool namesUtc = false;
    if (format.size() == 1) {
        const char letter = format[0];
        format = StandardPattern(letter);
        if (format.empty()) return std::nullopt;
        // These forms write UTC as a fixed "GMT" or "Z".
        namesUtc = letter == 'R' || letter == 'r' || letter == 'u';
    }
    Reader reader(text);
    Fields fields;
    if (!ParseCustom(reader, format, fields)) return std::nullopt;
    if (namesUtc) {
        fields.offset = TimeSpan();
        fields.utc = true;
    }
    return Build(fields, rule);
}

std::optional<DateTime> DateTime::ParseHttpDate(std::string_view text) {
    using Form = bool (*)(Reader&, Fields&);
    for (const Form form : {Form{ReadNamedMonth}, Form{ReadRfc850}, Form{ReadAsctime}}) {
        Reader reader(text);
        reader.SkipBlanks();
        Fields fields;
        if (!form(reader, fields)) continue;
        reader.SkipBlanks();
        if (!reader.AtEnd()) continue;
        if (!fields.offset) fields.offset = TimeSpan();  // HTTP dates are always UTC
        return Build(fields, ZoneRule::ToUtc);
    }
    return std::nullopt;
}

std::string DateTime::ToHttpDate() const { return ToUniversalTime().ToString("R"); }

// --- DateTimeOffset ------------------------------------------------------------------------------

DateTimeOffset DateTimeOffset::From(DateTime dateTime) {
    if (dateTime.Kind() == DateTimeKind::Utc) {
        return {dateTime.WithKind(DateTimeKind::Unspecified), TimeSpan()};
    }
    const DateTime utc = dateTime.ToUniversalTime();
    return {dateTime.WithKind(DateTimeKind::Unspecified), dateTime - utc};
}

DateTime DateTimeOffset::UtcDateTime() const {
    return DateTime(clock.Ticks(), DateTimeKind::Utc).Add(-offset);
}

std::string DateTimeOffset::ToString(std::string_view format) const {
    if (format.empty()) format = "MM/dd/yyyy HH:mm:ss zzz";
    if (format.size() == 1) {
        const std::string_view pattern = StandardPattern(format[0]);
        if (pattern.empty()) throw std::invalid_argument("unknown standard date format");
        // These forms speak of UTC, so the value is converted first.
        if (format[0] == 'R' || format[0] == 'r' || format[0] == 'u' || format[0] == 'U') {
            return FormatCustom(UtcDateTime(), pattern, ZoneText{false, TimeSpan(), TimeSpan()});
        }
        format = pattern;
    }
    return FormatCustom(clock, format, ZoneText{false, offset, offset});
}

std::optional<DateTimeOffset> DateTimeOffset::Parse(std::string_view text) {
    auto fields = ParseFlexible(text);
    if (!fields) return std::nullopt;
    const std::optional<TimeSpan> offset = fields->offset;
    fields->offset.reset();
    const auto clock = Build(*fields, ZoneRule::ToLocal);
    if (!clock) return std::nullopt;
    if (offset) return DateTimeOffset{*clock, *offset};
    return From(clock->WithKind(DateTimeKind::Local));
}

// --- zone, names, weeks --------------------------------------------------------------------------

TimeSpan LocalZoneOffset(DateTime utc) {
    return TimeSpan(int64_t{Clock::LocalOffsetMinutes(utc.Ticks())} * kTicksPerMinute);
}

std::string_view DayOfWeekName(DayOfWeek day, bool abbreviated) {
    const std::string_view name = kDayNames[static_cast<int>(day) % 7];
    return abbreviated ? name.substr(0, 3) : name;
}

std::string_view MonthName(int month, bool abbreviated) {
    if (month < 1 || month > 12) throw std::out_of_range("month out of range");
    const std::string_view name = kMonthNames[month - 1];
    return abbreviated ? name.substr(0, 3) : name;
}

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
    const int offset = (jan1 - first + 7) % 7;  // days of the week of 1 January before it
    switch (rule) {
        case CalendarWeekRule::FirstDay:
            return (dayOfYear + offset) / 7 + 1;
        case CalendarWeekRule::FirstFullWeek:
        case CalendarWeekRule::FirstFourDayWeek: {
            const int fullDays = rule == CalendarWeekRule::FirstFullWeek ? 7 : 4;
            // Days of the first (partial) week that lie in the year.
            const int daysInFirst = 7 - offset;
            const int start = daysInFirst >= fullDays ? -offset : daysInFirst;
            if (dayOfYear < start) {
                // Belongs to the last week of the year before.
                return WeekOfYear(date.Date().AddDays(-(dayOfYear + 1)), rule, firstDay);
            }
            return (dayOfYear - start) / 7 + 1;
        }
    }
    return 0;
}

int IsoWeekOfYear(DateTime date) {
    // The week's Thursday decides the week-year; its day of year gives the week.
    const int weekday = (static_cast<int>(date.DayOfWeek()) + 6) % 7;  // Monday 0
    const DateTime thursday = date.Date().AddDays(3 - weekday);
    return (thursday.DayOfYear() - 1) / 7 + 1;
}

int IsoWeekYear(DateTime date) {
    const int weekday = (static_cast<int>(date.DayOfWeek()) + 6) % 7;
    return date.Date().AddDays(3 - weekday).Year();
}

}  // namespace engine
