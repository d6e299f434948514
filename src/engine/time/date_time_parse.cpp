/*
 * Reads dates, dates with an offset and time spans from text. Reader is a cursor over the text;
 * the form functions and ParseCustom move it and fill a Fields, which Build then checks and turns
 * into a DateTime under the caller's ZoneRule. The free-form and HTTP parsers try several layouts
 * in turn, each with a new Reader and Fields, and accept one only when it uses up the whole text,
 * while ParseExact follows a single pattern. The readers check digit counts but hardly any ranges,
 * so a month of 13 passes them and is refused in Build. Text that does not fit gives nullopt.
 */
#include "engine/time/date_time.h"

#include "engine/time/date_time_detail.h"

namespace engine {

using namespace date_detail;

namespace {

// The defaults stand for whatever the text leaves out: ParseExact of "08:30" with "HH:mm" gives
// 0001-01-01 08:30. An empty `pm` means the hour is on the 24-hour clock.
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
    // The '\0' at the end lets Take and the digit checks run there without a bounds test of their
    // own.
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
        // Greedy, but never past `most`: with a limit of 2, "123" gives 12 and leaves the 3. When
        // there are too few digits, those already read stay consumed, so a caller that wants to go
        // on must restore the position itself.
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
        // The position moves only on a match, so a caller can try the full names and then the
        // abbreviated ones from the same place.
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
        // On failure the position is back where it started and `fields` is untouched. Callers for
        // whom the zone is optional can therefore ignore the result; leftover text then fails
        // their check for the end.
        if (Take('Z') || Take('z')) {
            fields.offset = TimeSpan();
            fields.utc = true;
            return true;
        }
        // UTC has to be tried before UT, which would match its first two letters and leave the C
        // behind.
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
        // After a colon exactly two minute digits are required. Without one, a further digit
        // starts the minutes, so "+0530" reads as 05 and 30, while "+530" reads as 53 and then
        // fails for want of a second digit.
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
        // The sign covers hours and minutes together: -05:30 is minus 330 minutes. `utc` stays
        // false even for +00:00, which Build treats differently from Z.
        fields.offset = sign == '-' ? -offset : offset;
        return true;
    }
    /// Reads a fraction of a second after the dot: any number of digits, kept to ticks.
    bool Fraction(Fields& fields, size_t least, size_t most) {
        size_t count = 0;
        int64_t ticks = 0;
        while (count < most && IsDigit(Peek())) {
            // Digits past the seventh are consumed but dropped, so longer fractions are truncated
            // to the tick.
            if (count < 7) ticks = ticks * 10 + (Peek() - '0');
            ++_at;
            ++count;
        }
        if (count < least) return false;
        // Scales a short fraction up to seven digits: ".5" holds 5 after the loop and becomes
        // 5000000 ticks.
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

// Turns the fields into a DateTime, or nullopt when a part is out of range. This is where the
// 12-hour clock, the calendar and the zone rule are applied.
std::optional<DateTime> Build(const Fields& fields, ZoneRule rule) {
    int hour = fields.hour;
    if (fields.pm) {
        // With AM or PM the hour must be 1 to 12. The remainder makes 12 AM hour 0 and 12 PM hour
        // 12, while 1 PM becomes 13.
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (*fields.pm ? 12 : 0);
    }
    const auto date = DateToTicks(fields.year, fields.month, fields.day);
    const auto time = TimeToTicks(hour, fields.minute, fields.second);
    if (!date || !time) return std::nullopt;
    const int64_t ticks = *date + *time + fields.fraction;
    // Without a zone the clock reading is never shifted. ToUtc merely labels it UTC, and the other
    // rules leave it unspecified.
    if (!fields.offset) {
        if (rule == ZoneRule::ToUtc) return DateTime(ticks, DateTimeKind::Utc);
        return DateTime(ticks, DateTimeKind::Unspecified);
    }
    // The offset is local minus UTC, so 08:00 at +02:00 is 06:00 UTC.
    const int64_t utcTicks = ticks - fields.offset->Ticks();
    // A valid date can still leave the range here: midnight of 0001-01-01 at +01:00 falls an hour
    // before tick 0.
    if (utcTicks < 0 || utcTicks > kMaxTicks) return std::nullopt;
    const DateTime utc(utcTicks, DateTimeKind::Utc);
    // RoundTrip keeps UTC when the text named it, as with Z or GMT. A numeric offset, +00:00
    // included, goes on to local time.
    if (rule == ZoneRule::ToUtc || (rule == ZoneRule::RoundTrip && fields.utc)) return utc;
    return utc.ToLocalTime();
}

/// yyyy-MM-dd[(T| )HH:mm[:ss[.f...]]][zone]
bool ReadIso(Reader& reader, Fields& fields) {
    // Exactly four digits and a dash are needed first, which is how "03/04/2024" drops out at once
    // and goes to the next form.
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
        // A separator with no hour behind it is given back. A trailing blank is then skipped by
        // the caller and the date accepted, whereas a lone T remains and makes the text fail.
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
    // The result is ignored because the zone is optional; anything that is not a zone stays unread
    // and ParseFlexible rejects it.
    reader.Zone(fields);
    return true;
}

/// The time part of the other forms: H:mm[:ss[.f...]][ AM|PM]
bool ReadClock(Reader& reader, Fields& fields) {
    // Looser than the ISO time, with one or two digits for minutes and seconds too. It skips the
    // blanks after the time whether or not AM or PM follows, and ReadAsctime relies on that.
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

/// What may follow a date: nothing, or a clock and then a zone if there is one.
bool ReadOptionalClockAndZone(Reader& reader, Fields& fields) {
    reader.SkipBlanks();
    // A date alone is complete. Anything after it must begin with a clock, so a zone straight
    // after the date is refused.
    if (reader.AtEnd()) return true;
    if (!ReadClock(reader, fields)) return false;
    reader.SkipBlanks();
    reader.Zone(fields);
    return true;
}

/// MM/dd/yyyy[ clock][ zone]
bool ReadInvariantGeneral(Reader& reader, Fields& fields) {
    // The month comes first: 03/04/2024 is the 4th of March.
    const auto month = reader.Number(1, 2);
    if (!month || !reader.Take('/')) return false;
    const auto day = reader.Number(1, 2);
    if (!day || !reader.Take('/')) return false;
    const auto year = reader.Number(4, 4);
    if (!year) return false;
    fields.year = static_cast<int>(*year);
    fields.month = static_cast<int>(*month);
    fields.day = static_cast<int>(*day);
    return ReadOptionalClockAndZone(reader, fields);
}

/// [ddd, ]dd MMM yyyy[ clock][ zone]
bool ReadNamedMonth(Reader& reader, Fields& fields) {
    // Full names go first, since "Sun" would match the start of "Sunday" and leave "day" where the
    // comma is expected. The name is not checked against the date.
    if (reader.Name(kDayNames, false) || reader.Name(kDayNames, true)) {
        if (!reader.Take(',')) return false;
        reader.SkipBlanks();
    }
    const auto day = reader.Number(1, 2);
    if (!day) return false;
    reader.SkipBlanks();
    // Full before abbreviated again, or "November" would be cut after "Nov" and the year not
    // found.
    auto month = reader.Name(kMonthNames, false);
    if (!month) month = reader.Name(kMonthNames, true);
    if (!month) return false;
    reader.SkipBlanks();
    const auto year = reader.Number(4, 4);
    if (!year) return false;
    fields.year = static_cast<int>(*year);
    // Name answers a 0-based index, while months count from 1.
    fields.month = *month + 1;
    fields.day = static_cast<int>(*day);
    return ReadOptionalClockAndZone(reader, fields);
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
    // The year is held back until the clock has been read, and the clock must follow after one
    // blank.
    if (!year || !reader.Take(' ') || !ReadClock(reader, fields)) return false;
    fields.day = static_cast<int>(*day);
    fields.month = *month + 1;
    // Two-digit years: 70 to 99 are the 1900s, as mail and HTTP read them.
    fields.year = static_cast<int>(*year < 70 ? 2000 + *year : 1900 + *year);
    reader.SkipBlanks();
    // The zone is required in this form, unlike in the others.
    return reader.Zone(fields);
}

/// C asctime: Sun Nov  6 08:49:37 1994
bool ReadAsctime(Reader& reader, Fields& fields) {
    if (!reader.Name(kDayNames, true) || !reader.Take(' ')) return false;
    const auto month = reader.Name(kMonthNames, true);
    if (!month) return false;
    // The day may be padded with a blank, so "Nov  6" has two blanks here and "Nov 16" has one.
    reader.SkipBlanks();
    const auto day = reader.Number(1, 2);
    if (!day || !reader.Take(' ') || !ReadClock(reader, fields)) return false;
    // Follows directly because ReadClock has already skipped the blank after the seconds.
    const auto year = reader.Number(4, 4);
    if (!year) return false;
    fields.year = static_cast<int>(*year);
    fields.month = *month + 1;
    fields.day = static_cast<int>(*day);
    return true;
}

// Each form gets its own Reader and Fields, so what a failed form has read or stored cannot leak
// into the next one.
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

// Mirrors AppendCustom letter by letter, so a change to a letter there usually needs its
// counterpart here. Fields are stored without range checks.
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
                    // The run length is the least number of digits: d takes "6" or "16", dd
                    // insists on two.
                    ok = number(fields.day, n, 2);
                } else {
                    // The day name has to be there but is not stored or compared with the date.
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
                    // yyyy takes exactly four digits, yyy three or four, and longer runs exactly
                    // their own length.
                    ok = number(fields.year, n, std::max<size_t>(n, 4));
                }
                break;
            case 'h':
            case 'H':
                // Both letters store the same hour. Whether it is on the 12-hour clock is decided
                // in Build by whether t set `pm`.
                ok = number(fields.hour, std::min<size_t>(n, 2), 2);
                break;
            case 'm':
                ok = number(fields.minute, std::min<size_t>(n, 2), 2);
                break;
            case 's':
                ok = number(fields.second, std::min<size_t>(n, 2), 2);
                break;
            case 'f':
                // f demands exactly n digits, whereas F below takes up to n and accepts none.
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
                // Uses the writer's own routine so that quotes and escapes mean the same both
                // ways. An unterminated quote throws from there, where a mismatch in the text just
                // answers false.
                advance = AppendQuoted(literal, format, i);
                // Case counts here. After the first mismatch `ok` stays false and no more
                // characters are taken.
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
                // A run of blanks in the format matches any run of blanks or tabs in the text,
                // even an empty one.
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
    // Text left over after the pattern is a mismatch, trailing blanks included unless the format
    // ends in one.
    return reader.AtEnd();
}

}  // namespace

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
    Reader reader(text);
    reader.SkipBlanks();
    const bool negative = reader.Take('-');
    // What this number means depends on what follows: "7.02:00" makes it days, "7:30" hours, and
    // "7" alone is seven days.
    const auto first = reader.Number(1, 8);
    if (!first) return std::nullopt;
    int64_t days = 0;
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    // Used for its `fraction` alone, because Reader::Fraction writes into a Fields.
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
        // At most seven digits; an eighth stays unread and the check for the end refuses the text.
        if (reader.Take('.') && !reader.Fraction(fraction, 1, 7)) return std::nullopt;
    }
    reader.SkipBlanks();
    // Hours stop at 23 even without a day part, so 25 hours has to be written "1.01:00".
    if (!reader.AtEnd() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    const TimeSpan span = TimeSpan(days, hours, minutes, seconds) + TimeSpan(fraction.fraction);
    // The sign applies to the whole span: "-1.02:00" is minus 26 hours.
    return negative ? -span : span;
}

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
        // An unknown letter gives nullopt here, where ToString throws.
        if (format.empty()) return std::nullopt;
        // These forms write UTC as a fixed "GMT" or "Z".
        namesUtc = letter == 'R' || letter == 'r' || letter == 'u';
    }
    Reader reader(text);
    Fields fields;
    if (!ParseCustom(reader, format, fields)) return std::nullopt;
    if (namesUtc) {
        // The pattern matches "GMT" or "Z" as plain quoted text, so ParseCustom sets no offset.
        // Without this, Build would take the value as having no zone.
        fields.offset = TimeSpan();
        fields.utc = true;
    }
    return Build(fields, rule);
}

std::optional<DateTime> DateTime::ParseHttpDate(std::string_view text) {
    using Form = bool (*)(Reader&, Fields&);
    // The forms part early: "Sunday, 06-Nov-94" fails the first at the dash after the day, and
    // "Sun Nov  6" fails it for lack of a comma.
    for (const Form form : {Form{ReadNamedMonth}, Form{ReadRfc850}, Form{ReadAsctime}}) {
        Reader reader(text);
        reader.SkipBlanks();
        Fields fields;
        if (!form(reader, fields)) continue;
        reader.SkipBlanks();
        if (!reader.AtEnd()) continue;
        if (!fields.offset) fields.offset = TimeSpan();  // HTTP dates are always UTC
        // The first form that reads the whole text decides; if Build refuses its values, no other
        // form is tried.
        return Build(fields, ZoneRule::ToUtc);
    }
    return std::nullopt;
}

std::optional<DateTimeOffset> DateTimeOffset::Parse(std::string_view text) {
    auto fields = ParseFlexible(text);
    if (!fields) return std::nullopt;
    // The offset is taken out before Build so that the clock is not shifted: "2024-05-06 08:00
    // +02:00" keeps 08:00 and carries two hours beside it.
    const std::optional<TimeSpan> offset = fields->offset;
    fields->offset.reset();
    const auto clock = Build(*fields, ZoneRule::ToLocal);
    if (!clock) return std::nullopt;
    if (offset) return DateTimeOffset{*clock, *offset};
    // Text without a zone is taken as local time, and From is left to supply the offset.
    return From(clock->WithKind(DateTimeKind::Local));
}

}  // namespace engine
