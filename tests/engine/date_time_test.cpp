/*
 * Checks the date and time types: calendar arithmetic, conversion between zones, writing and
 * reading text, week numbers and time spans. A date is a count of 100-nanosecond ticks from the
 * start of year 1, together with a kind that says whether it is UTC, local or unspecified. Local
 * conversions ask the clock for its offset, which is shared by the whole process, so tests that
 * depend on it install their own and take it out again. Many expected values are compared through
 * the "O" format, which shows every tick and the zone.
 */
#include "engine/time/date_time.h"

#include "engine/time/clock.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

/// Fixes the clock's local zone for one test and restores the machine's afterwards.
class FixedZone {
public:
    explicit FixedZone(TimeSpan offset) {
        // The clock wants whole minutes, so two hours become 120.
        const auto minutes = static_cast<int>(offset.Ticks() / kTicksPerMinute);
        // The minutes are captured by value because the function outlives this constructor. It
        // ignores the instant it is given, which makes the offset the same all year.
        Clock::SetLocalOffset([minutes](int64_t) { return minutes; });
    }
    ~FixedZone() { Clock::SetLocalOffset(nullptr); }
};

TEST(DateTime, CountsTicksFromYearOne) {
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    // 719162 days lie between year 1 and 1970, at 864000000000 ticks a day.
    EXPECT_EQ(DateTime::UnixEpoch().Ticks(), 621355968000000000);
    EXPECT_EQ(DateTime(2024, 6, 15, 14, 3, 9, 250).Ticks(), 638540569892500000);
    EXPECT_EQ(DateTime::MaxValue().ToString("O"), "9999-12-31T23:59:59.9999999");
    const DateTime date(2024, 2, 29, 23, 59, 58, 999, DateTimeKind::Utc);
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(date.Month(), 2);
    EXPECT_EQ(date.Day(), 29);
    EXPECT_EQ(date.Hour(), 23);
    EXPECT_EQ(date.Minute(), 59);
    EXPECT_EQ(date.Second(), 58);
    EXPECT_EQ(date.Millisecond(), 999);
    EXPECT_EQ(date.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(date.DayOfWeek(), DayOfWeek::Thursday);
    // January's 31 days plus 29.
    EXPECT_EQ(date.DayOfYear(), 60);
    EXPECT_EQ(DateTime(2023, 12, 31).DayOfYear(), 365);
    EXPECT_EQ(DateTime(2000, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(date.Date(), DateTime(2024, 2, 29));
    EXPECT_EQ(date.TimeOfDay(), TimeSpan(0, 23, 59, 58, 999));
}

TEST(DateTime, CalendarFieldsRebuildEveryInstant) {
    // A fixed seed, so each run tries the same 20000 instants.
    std::mt19937_64 random(3);
    for (int i = 0; i < 20000; ++i) {
        // The + 1 lets the remainder reach the very last tick as well as 0.
        const auto ticks = static_cast<int64_t>(random() % (DateTime::MaxValue().Ticks() + 1));
        const DateTime date(ticks, DateTimeKind::Utc);
        const DateTime rebuilt(date.Year(), date.Month(), date.Day(), date.Hour(), date.Minute(),
                               date.Second(), 0, DateTimeKind::Utc);
        // The rebuilt date has only whole seconds, so the ticks below a second are added back
        // before comparing.
        ASSERT_EQ(rebuilt.Ticks() + ticks % kTicksPerSecond, ticks) << date.ToString("O");
        // The day of the year counts from 1, so 1 January is zero days after itself.
        ASSERT_EQ(DateTime(date.Year(), 1, 1).AddDays(date.DayOfYear() - 1),
                  date.Date().WithKind({}));
        // The format writes seven decimals of a second, one tick being the last of them, so
        // nothing is lost on the way back.
        ASSERT_EQ(DateTime::ParseExact(date.ToString("O"), "O", ZoneRule::RoundTrip), date);
    }
}

TEST(DateTime, RejectsDatesThatDoNotExist) {
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    // Years divisible by 100 are leap years only when 400 divides them too: 1900 is not one, 2000
    // is.
    EXPECT_THROW(DateTime(1900, 2, 29), std::out_of_range);
    EXPECT_NO_THROW(DateTime(2000, 2, 29));
    EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 24), std::out_of_range);
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    // One tick past the last instant, and on the next line one day before the default date, must
    // throw and not wrap around.
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime().AddDays(-1), std::out_of_range);
}

TEST(DateTime, AddsCalendarMonthsAndRoundsFractionsToMilliseconds) {
    const DateTime jan31(2024, 1, 31, 10, 30);
    // February has no 31st, so the day is drawn back to the month's last, the 29th here and the
    // 28th in 2025, and does not spill into March.
    EXPECT_EQ(jan31.AddMonths(1), DateTime(2024, 2, 29, 10, 30));
    EXPECT_EQ(jan31.AddMonths(13), DateTime(2025, 2, 28, 10, 30));
    EXPECT_EQ(jan31.AddMonths(-2), DateTime(2023, 11, 30, 10, 30));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    // 1.5 days are 36 hours: from 31 January 10:30 to 1 February 22:30.
    EXPECT_EQ(jan31.AddDays(1.5), DateTime(2024, 2, 1, 22, 30));
    // 0.4 ms rounds down to nothing, while 0.5 ms on the next line rounds up to a full
    // millisecond.
    EXPECT_EQ(jan31.AddSeconds(0.0004).Ticks(), jan31.Ticks());
    EXPECT_EQ(jan31.AddSeconds(0.0005).Ticks(), jan31.Ticks() + kTicksPerMillisecond);
    EXPECT_EQ(jan31.AddHours(-0.5).Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan(29, 0, 0, 0));
}

TEST(DateTime, ConvertsThroughTheLocalZoneAndFileTimes) {
    const FixedZone zone(TimeSpan(0, 2, 0, 0));
    const DateTime utc(2024, 6, 15, 12, 0, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Hour(), 14);
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime(2024, 6, 15, 14, 0, 0).ToUniversalTime().Hour(), 12);  // unspecified: local
    EXPECT_EQ(DateTime(2024, 6, 15, 14, 0, 0).ToLocalTime().Hour(), 16);      // unspecified: UTC
    // File times count the same ticks, but from the start of 1601 in UTC.
    EXPECT_EQ(DateTime::FromFileTimeUtc(0), DateTime(1601, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(utc.ToFileTimeUtc(), 133629264000000000);
    EXPECT_EQ(DateTime::FromFileTimeUtc(utc.ToFileTimeUtc()), utc);
    EXPECT_EQ(local.ToFileTimeUtc(), utc.ToFileTimeUtc());
    // Here an unspecified time is read as UTC, whereas ToUniversalTime above reads it as local.
    EXPECT_EQ(utc.WithKind(DateTimeKind::Unspecified).ToFileTimeUtc(), utc.ToFileTimeUtc());
    EXPECT_EQ(DateTime::FromFileTime(utc.ToFileTimeUtc()).Hour(), 14);
    EXPECT_THROW(DateTime::FromFileTimeUtc(-1), std::out_of_range);
    EXPECT_EQ(utc.ToUnixTimeSeconds(), 1718452800);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-1).ToUnixTimeMilliseconds(), -1);
    // Rounds towards the past: -1.5 seconds becomes -2, not -1.
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-1500).ToUnixTimeSeconds(), -2);
}

TEST(DateTime, ConvertsAcrossAChangeOfTheZoneOffset) {
    // Summer time from 2024-03-31 01:00 UTC: +1 h before, +2 h after.
    const int64_t change = DateTime(2024, 3, 31, 1, 0, 0).Ticks();
    // The function receives the instant as UTC ticks and answers in minutes.
    Clock::SetLocalOffset([change](int64_t utc) { return utc < change ? 60 : 120; });
    const DateTime noon(2024, 3, 31, 12, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(noon.ToUniversalTime(), DateTime(2024, 3, 31, 10, 0, 0, 0, DateTimeKind::Utc));
    const DateTime early(2024, 3, 31, 1, 30, 0, 0, DateTimeKind::Local);
    // At 01:30 local the offset is still one hour. Looking it up as if 01:30 were UTC would find
    // the instant past the change and wrongly take off two hours.
    EXPECT_EQ(early.ToUniversalTime(), DateTime(2024, 3, 31, 0, 30, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(DateTime(2024, 3, 31, 0, 30, 0, 0, DateTimeKind::Utc).ToLocalTime().Hour(), 1);
    // One UTC hour after the line above, yet the local hour goes from 1 to 3, since the hour from
    // 2 to 3 is skipped.
    EXPECT_EQ(DateTime(2024, 3, 31, 1, 30, 0, 0, DateTimeKind::Utc).ToLocalTime().Hour(), 3);
    // There is no guard object in this test, so the zone is put back by hand. A fatal assertion
    // added above would return early and leave it set for later tests.
    Clock::SetLocalOffset(nullptr);
}

TEST(DateTime, FormatsThePatternsInUse) {
    const FixedZone zone(TimeSpan(0, 2, 0, 0));
    const DateTime utc(2024, 6, 5, 14, 3, 9, 123, DateTimeKind::Utc);
    // Adds 4567 ticks to the 123 ms, so the seven decimals read 1234567 and each digit can be told
    // apart. The clock reading is kept and only labelled local.
    const DateTime local = DateTime(utc.Ticks() + 4567, DateTimeKind::Local);
    const DateTime plain = utc.WithKind(DateTimeKind::Unspecified);
    // Each row holds a date, a pattern and the text expected. An f writes its digit even when it
    // is zero, while F drops trailing zeros, and with them the dot before it when no digit is
    // left. An empty pattern gives the general form, month first. For an unspecified date, z takes
    // the offset of the local zone.
    const std::tuple<DateTime, std::string_view, std::string_view> cases[] = {
        {plain, "dd/MM/yyyy HH:mm:ss", "05/06/2024 14:03:09"},
        {plain, "MM/dd/yyyy HH:mm:ss", "06/05/2024 14:03:09"},
        {plain, "dd/MM/yyyy", "05/06/2024"},
        {plain, "yyyy-MM-ddTHH:mm", "2024-06-05T14:03"},
        {plain, "yyyy-MM-dd'T'HH:mm:ss.ffff", "2024-06-05T14:03:09.1230"},
        {plain, "hh:mm:ss tt", "02:03:09 PM"},
        {DateTime(2024, 6, 5, 0, 5), "h:mm t", "12:05 A"},
        {plain, "dddd d MMMM yy", "Wednesday 5 June 24"},
        {plain, "ddd, MMM d", "Wed, Jun 5"},
        {plain, "HH:mm:ss.FFF", "14:03:09.123"},
        {DateTime(2024, 6, 5, 14, 3, 9), "HH:mm:ss.FFF", "14:03:09"},
        {DateTime(2024, 6, 5, 14, 3, 9), "FFF", ""},
        {plain, "\\d\\a\\y d", "day 5"},
        {plain, "%d", "5"},
        {plain, "", "06/05/2024 14:03:09"},
        {plain, "s", "2024-06-05T14:03:09"},
        {utc, "u", "2024-06-05 14:03:09Z"},
        {utc, "R", "Wed, 05 Jun 2024 14:03:09 GMT"},
        {utc, "O", "2024-06-05T14:03:09.1230000Z"},
        {local, "O", "2024-06-05T14:03:09.1234567+02:00"},
        {plain, "O", "2024-06-05T14:03:09.1230000"},
        {plain, "zzz|zz|z", "+02:00|+02|+2"},
        {utc, "zzz", "+00:00"},
        {plain, "D", "Wednesday, 05 June 2024"},
    };
    for (const auto& [date, format, text] : cases) {
        EXPECT_EQ(date.ToString(format), text) << format;
        // Put after a text of its own, a dot there included, it is the same text.
        std::string out = "at.";
        // The row with only FFF is the telling one: it writes nothing, and must not take the dot
        // of "at." for its own decimal point.
        date.AppendTo(out, format);
        EXPECT_EQ(out, "at." + std::string(text)) << format;
    }
    // This format turns the date into UTC before writing, so 16:03 local comes out as 14:03.
    EXPECT_EQ(utc.ToLocalTime().ToString("U"), "Wednesday, 05 June 2024 14:03:09");
    // A single letter is read as a standard format and must be a known one; on the next line a
    // quote is never closed.
    EXPECT_THROW((void)plain.ToString("Q"), std::invalid_argument);
    EXPECT_THROW((void)plain.ToString("'open"), std::invalid_argument);
}

TEST(DateTime, ParsesIsoTextsWithTheZoneRuleAsked) {
    const FixedZone zone(TimeSpan(0, 2, 0, 0));
    struct Case {
        std::string_view text;
        ZoneRule rule;
        std::string_view expected;  // round-trip text, empty when it must not parse
    };
    // A text without a zone keeps its clock reading; ToUtc labels it UTC and ToLocal leaves it
    // unspecified. With a zone, the reading is converted: 14:03:09-05:00 is 19:03:09 UTC.
    // RoundTrip keeps Z as UTC but turns another offset into local time, so 14:03:09+01:00 becomes
    // 15:03:09+02:00. Decimals past the seventh are cut, not rounded. The last rows must be
    // refused, among them a 15-hour offset and 13 o'clock with PM.
    const Case cases[] = {
        {"2024-06-15", ZoneRule::ToLocal, "2024-06-15T00:00:00.0000000"},
        {"2024-06-15T14:03", ZoneRule::ToLocal, "2024-06-15T14:03:00.0000000"},
        {" 2024-06-15 14:03:09.5 ", ZoneRule::ToLocal, "2024-06-15T14:03:09.5000000"},
        {"2024-06-15T14:03:09.123456789Z", ZoneRule::ToLocal, "2024-06-15T16:03:09.1234567+02:00"},
        {"2024-06-15T14:03:09Z", ZoneRule::RoundTrip, "2024-06-15T14:03:09.0000000Z"},
        {"2024-06-15T14:03:09-05:00", ZoneRule::ToUtc, "2024-06-15T19:03:09.0000000Z"},
        {"2024-06-15T14:03:09+0530", ZoneRule::ToUtc, "2024-06-15T08:33:09.0000000Z"},
        {"2024-06-15T14:03:09", ZoneRule::ToUtc, "2024-06-15T14:03:09.0000000Z"},
        {"2024-06-15T14:03:09+01:00", ZoneRule::RoundTrip, "2024-06-15T15:03:09.0000000+02:00"},
        {"06/15/2024 2:03:09 PM", ZoneRule::ToLocal, "2024-06-15T14:03:09.0000000"},
        {"06/15/2024 12:00:00 AM", ZoneRule::ToLocal, "2024-06-15T00:00:00.0000000"},
        {"6/15/2024", ZoneRule::ToLocal, "2024-06-15T00:00:00.0000000"},
        {"Sat, 15 Jun 2024 14:03:09 GMT", ZoneRule::ToUtc, "2024-06-15T14:03:09.0000000Z"},
        {"2024-02-30", ZoneRule::ToLocal, ""},
        {"2024-06-15T25:00", ZoneRule::ToLocal, ""},
        {"2024-06-15T14:03:09+15:00", ZoneRule::ToLocal, ""},
        {"13/15/2024", ZoneRule::ToLocal, ""},
        {"06/15/2024 13:00 PM", ZoneRule::ToLocal, ""},
        {"yesterday", ZoneRule::ToLocal, ""},
        {"", ZoneRule::ToLocal, ""},
        {"2024-06-15 junk", ZoneRule::ToLocal, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = DateTime::Parse(c.text, c.rule);
        if (c.expected.empty()) {
            EXPECT_FALSE(parsed) << c.text;
        } else {
            // Ends the test here if nothing was parsed, as the next line reads through the result.
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(parsed->ToString("O"), c.expected) << c.text;
        }
    }
}

TEST(DateTime, ParsesExactPatternsAndHttpDates) {
    EXPECT_EQ(DateTime::ParseExact("05/06/2024 14:03:09", "dd/MM/yyyy HH:mm:ss"),
              DateTime(2024, 6, 5, 14, 3, 9));
    EXPECT_EQ(DateTime::ParseExact("2024-06-05T14:03", "yyyy-MM-ddTHH:mm"),
              DateTime(2024, 6, 5, 14, 3));
    // 0.1234 seconds are 1234000 ticks.
    EXPECT_EQ(
        DateTime::ParseExact("2024-06-05T14:03:09.1234", "yyyy-MM-dd'T'HH:mm:ss.ffff")->Ticks(),
        DateTime(2024, 6, 5, 14, 3, 9).Ticks() + 1234000);
    EXPECT_EQ(DateTime::ParseExact("02:03:09 PM", "hh:mm:ss tt")->Hour(), 14);
    // dd and MM each want two digits, and on the next line text left over after the pattern is
    // refused too.
    EXPECT_FALSE(DateTime::ParseExact("5/6/2024", "dd/MM/yyyy"));
    EXPECT_FALSE(DateTime::ParseExact("05/06/2024 junk", "dd/MM/yyyy"));
    const auto r = DateTime::ParseExact("Wed, 05 Jun 2024 14:03:09 GMT", "R", ZoneRule::RoundTrip);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Kind(), DateTimeKind::Utc);
    const auto round =
        DateTime::ParseExact("2024-06-05T14:03:09.1234567Z", "O", ZoneRule::RoundTrip);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->ToString("O"), "2024-06-05T14:03:09.1234567Z");

    const DateTime expected(1994, 11, 6, 8, 49, 37, 0, DateTimeKind::Utc);
    // The same instant in the three forms that HTTP dates may take. The second has a two-digit
    // year, the third pads the day with a space and names no zone, yet all must come out as UTC.
    for (const std::string_view text :
         {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
          "Sun Nov  6 08:49:37 1994"}) {
        const auto parsed = DateTime::ParseHttpDate(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, expected) << text;
        EXPECT_EQ(parsed->Kind(), DateTimeKind::Utc) << text;
    }
    // Well formed, but November has 30 days.
    EXPECT_FALSE(DateTime::ParseHttpDate("Sun, 31 Nov 1994 08:49:37 GMT"));
    EXPECT_FALSE(DateTime::ParseHttpDate("not a date"));
    EXPECT_EQ(expected.ToHttpDate(), "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST(DateTime, NumbersWeeksAsCalendarsAndIsoDo) {
    const DateTime monday(2024, 12, 30);
    const DateTime sunday(2024, 12, 29);
    // An ISO week runs from Monday to Sunday and belongs to the year of its Thursday. For 30
    // December 2024 that is 2 January 2025, hence week 1 of 2025.
    EXPECT_EQ(IsoWeekOfYear(monday), 1);
    EXPECT_EQ(IsoWeekYear(monday), 2025);
    EXPECT_EQ(IsoWeekOfYear(sunday), 52);
    // The Thursday of this week is 31 December 2020, so the week is the 53rd of 2020.
    EXPECT_EQ(IsoWeekOfYear(DateTime(2021, 1, 3)), 53);
    EXPECT_EQ(IsoWeekYear(DateTime(2021, 1, 3)), 2020);
    EXPECT_EQ(IsoWeekOfYear(DateTime(2026, 12, 31)), 53);
    // The calendar rule does not move days into the next year, unlike ISO.
    EXPECT_EQ(WeekOfYear(monday, CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday), 53);
    // The same week as the Monday above: it is numbered 53 up to 31 December and 1 from 1 January.
    EXPECT_EQ(
        WeekOfYear(DateTime(2025, 1, 2), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday), 1);
    // These days come before the year's first week of four days, so they keep the number of the
    // old year's last week.
    EXPECT_EQ(
        WeekOfYear(DateTime(2021, 1, 3), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday),
        53);
    EXPECT_EQ(WeekOfYear(DateTime(2023, 1, 1), CalendarWeekRule::FirstDay, DayOfWeek::Sunday), 1);
    // Week 1 is whatever holds 1 January, here a single Sunday. The next week runs from Monday the
    // 2nd to Sunday the 8th.
    EXPECT_EQ(WeekOfYear(DateTime(2023, 1, 8), CalendarWeekRule::FirstDay, DayOfWeek::Monday), 2);
    // The first full week starts on Monday the 2nd, so the 1st still counts in the last week of
    // 2022.
    EXPECT_EQ(WeekOfYear(DateTime(2023, 1, 1), CalendarWeekRule::FirstFullWeek, DayOfWeek::Monday),
              52);
    EXPECT_EQ(WeekOfYear(DateTime(2023, 1, 2), CalendarWeekRule::FirstFullWeek, DayOfWeek::Monday),
              1);
}

TEST(DateTime, NamesDaysAndMonthsInEnglish) {
    EXPECT_EQ(DayOfWeekName(DayOfWeek::Monday), "Monday");
    EXPECT_EQ(DayOfWeekName(DayOfWeek::Saturday, true), "Sat");
    EXPECT_EQ(MonthName(9), "September");
    EXPECT_EQ(MonthName(9, true), "Sep");
    // Full and short names are both read, whatever their case; an unknown one gives no value and
    // does not throw.
    EXPECT_EQ(ParseDayOfWeek("friday"), DayOfWeek::Friday);
    EXPECT_EQ(ParseDayOfWeek("Tue"), DayOfWeek::Tuesday);
    EXPECT_EQ(ParseDayOfWeek("Funday"), std::nullopt);
}

TEST(DateTimeOffset, WritesAndReadsTheOffset) {
    const FixedZone zone(TimeSpan(0, 2, 0, 0));
    const DateTimeOffset stamp{DateTime(2024, 6, 15, 14, 3, 9), TimeSpan(0, 2, 0, 0)};
    EXPECT_EQ(stamp.ToString(), "06/15/2024 14:03:09 +02:00");
    EXPECT_EQ(stamp.ToString("O"), "2024-06-15T14:03:09.0000000+02:00");
    // The "u" form is written in UTC, so the two hours are taken off.
    EXPECT_EQ(stamp.ToString("u"), "2024-06-15 12:03:09Z");
    EXPECT_EQ(stamp.UtcDateTime(), DateTime(2024, 6, 15, 12, 3, 9, 0, DateTimeKind::Utc));
    const auto parsed = DateTimeOffset::Parse("2024-06-15T14:03:09-03:30");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->offset, -TimeSpan(0, 3, 30, 0));
    // The clock reading stays as written and the offset is kept beside it, where DateTime::Parse
    // would convert.
    EXPECT_EQ(parsed->clock, DateTime(2024, 6, 15, 14, 3, 9));
    // Without an offset in the text, the local zone supplies it. On the next line a UTC date gets
    // zero although the zone is at +2.
    EXPECT_EQ(DateTimeOffset::Parse("2024-06-15")->offset, TimeSpan(0, 2, 0, 0));
    EXPECT_EQ(DateTimeOffset::From(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)).offset,
              TimeSpan());
}

TEST(TimeSpan, SplitsIntoSignedPartsAndConvertsUnits) {
    // The parts are days, hours, minutes, seconds and milliseconds. After negation each of them
    // carries the sign.
    const TimeSpan span = -TimeSpan(1, 2, 30, 15, 500);
    EXPECT_EQ(span.Days(), -1);
    EXPECT_EQ(span.Hours(), -2);
    EXPECT_EQ(span.Minutes(), -30);
    EXPECT_EQ(span.Seconds(), -15);
    EXPECT_EQ(span.Milliseconds(), -500);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 36, 0, 0).TotalDays(), 1.5);
    // 1000.5 ms rounds to 1001 ms.
    EXPECT_EQ(TimeSpan::FromSeconds(1.0005), TimeSpan(0, 0, 0, 1, 1));
    EXPECT_EQ(TimeSpan::FromMinutes(-1.5), -TimeSpan(0, 0, 1, 30));
    EXPECT_EQ(TimeSpan(std::chrono::hours(2)), TimeSpan(0, 2, 0, 0));
    EXPECT_EQ(span.Duration(), TimeSpan(1, 2, 30, 15, 500));
    // The lowest count has no positive counterpart in the same integer width.
    EXPECT_THROW((void)TimeSpan::MinValue().Duration(), std::overflow_error);
    EXPECT_THROW((void)TimeSpan::FromDays(std::nan("")), std::out_of_range);
}

TEST(TimeSpan, WritesAndReadsTheStandardAndCustomForms) {
    // "c" writes either no decimals or all seven, "g" writes as few digits as it can, and "G" pads
    // everything and always shows the days. In custom patterns the separators have to be escaped
    // or quoted.
    const std::tuple<TimeSpan, std::string_view, std::string_view> cases[] = {
        {TimeSpan(0, 1, 2, 3), "", "01:02:03"},
        {TimeSpan(3, 1, 2, 3, 400), "c", "3.01:02:03.4000000"},
        {-TimeSpan(0, 0, 0, 5), "c", "-00:00:05"},
        {TimeSpan(0, 1, 2, 3, 400), "g", "1:02:03.4"},
        {TimeSpan(2, 1, 2, 3), "g", "2:1:02:03"},
        {TimeSpan(2, 1, 2, 3), "G", "2:01:02:03.0000000"},
        {TimeSpan(0, 5, 7, 9), "hh\\:mm\\:ss", "05:07:09"},
        {TimeSpan(1, 5, 7, 9), "d'd 'h'h'", "1d 5h"},
        {TimeSpan(0, 0, 0, 9, 120), "ss\\.FF", "09.12"},
    };
    for (const auto& [span, format, text] : cases) EXPECT_EQ(span.ToString(format), text) << text;
    EXPECT_THROW((void)TimeSpan().ToString("hh:mm"), std::invalid_argument);  // ':' must be quoted

    EXPECT_EQ(TimeSpan::Parse("3.01:02:03.4"), TimeSpan(3, 1, 2, 3, 400));
    EXPECT_EQ(TimeSpan::Parse(" -00:00:05 "), -TimeSpan(0, 0, 0, 5));
    EXPECT_EQ(TimeSpan::Parse("12:30"), TimeSpan(0, 12, 30, 0));
    // A lone number means days, while two parts mean hours and minutes.
    EXPECT_EQ(TimeSpan::Parse("7"), TimeSpan(7, 0, 0, 0));
    // Hours stop at 23 and minutes at 59. Days must be set off by a dot, so the four-part form
    // that "g" writes is not read back.
    for (const std::string_view bad : {"", "24:00:00", "1:60", "abc", "1:2:3:4"}) {
        EXPECT_FALSE(TimeSpan::Parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace engine
