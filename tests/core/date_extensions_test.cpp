/*
 * Checks calendar helpers at the points where they go wrong most easily: ISO weeks around New
 * Year, weekday searches that start on the wanted day, and a stored date that keeps whole seconds.
 */
#include "core/time/date_extensions.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::DateTime;
using engine::DayOfWeek;

TEST(DateExtensions, CountsIsoWeeksAcrossTheTurnOfTheYear) {
    // An ISO week belongs to the year of its Thursday. For 30 December 2024 that is 2 January
    // 2025, hence week 1; for 3 January 2021 it is 31 December 2020, hence week 53.
    const std::pair<DateTime, int> cases[] = {
        {DateTime(2024, 12, 30), 1},   // a Monday in the first week of 2025
        {DateTime(2024, 12, 29), 52},  // the Sunday before
        {DateTime(2021, 1, 3), 53},    // a Sunday still in the last week of 2020
        {DateTime(2026, 12, 31), 53}, {DateTime(2025, 6, 18, 23, 59), 25},
    };
    for (const auto& [date, week] : cases) {
        EXPECT_EQ(DateExtensions::GetWeekOfYear(date), week) << date.ToString("yyyy-MM-dd");
    }
    EXPECT_EQ(DateExtensions::FirstDateOfWeek(2025, 1), DateTime(2024, 12, 30));
    EXPECT_EQ(DateExtensions::FirstDateOfWeek(2021, 1), DateTime(2021, 1, 4));
    // Week 1 of 2026 starts on Monday 29 December 2025, and 52 weeks or 364 days later is 28
    // December 2026.
    EXPECT_EQ(DateExtensions::FirstDateOfWeek(2026, 53), DateTime(2026, 12, 28));
}

TEST(DateExtensions, FindsWeekStartsAndNeighbouringWeekdays) {
    const DateTime sunday(2026, 12, 27, 15, 30);
    const DateTime monday(2026, 12, 28, 10, 0);
    // With weeks starting on Monday, a Sunday closes its week, so the start lies six days back.
    // The time of day is dropped.
    EXPECT_EQ(DateExtensions::GetStartOfWeek(sunday, DayOfWeek::Monday), DateTime(2026, 12, 21));
    EXPECT_EQ(DateExtensions::GetStartOfWeek(monday, DayOfWeek::Monday), DateTime(2026, 12, 28));

    const DateTime next =
        DateExtensions::GetNextWeekday(monday, DayOfWeek::Monday, engine::DateTimeKind::Utc);
    EXPECT_EQ(next, DateTime(2027, 1, 4)) << "strictly after, at midnight";
    EXPECT_EQ(next.Kind(), engine::DateTimeKind::Utc);
    EXPECT_EQ(
        DateExtensions::GetNextWeekday(monday, DayOfWeek::Wednesday, engine::DateTimeKind::Local),
        DateTime(2026, 12, 30));

    // Here the day itself counts and the time of day is kept, unlike in the search for the next
    // weekday.
    EXPECT_EQ(DateExtensions::GetLastOccurrenceOfDay(monday, DayOfWeek::Monday), monday);
    EXPECT_EQ(DateExtensions::GetLastOccurrenceOfDay(monday, DayOfWeek::Friday),
              DateTime(2026, 12, 25, 10, 0));
}

TEST(SerializedDate, GivesBackTheDateToTheSecond) {
    const DateTime date(2026, 2, 28, 23, 4, 5, 678);
    const SerializedDate kept = SerializedDateExtension::ToSerializedDate(date);
    EXPECT_EQ(kept.year, 2026);
    EXPECT_EQ(kept.second, 5);
    // The 678 milliseconds are lost in the round trip.
    EXPECT_EQ(SerializedDateExtension::ToDate(kept), DateTime(2026, 2, 28, 23, 4, 5));
}

}  // namespace
}  // namespace game
