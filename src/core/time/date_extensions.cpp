/*
 * Does the calendar arithmetic for weeks and weekdays and turns dates into records of plain fields
 * and back. The weekday methods share one modulo-7 helper, while the ISO week methods lean on the
 * engine's week rule with Monday first. Nothing is kept between calls.
 */
#include "core/time/date_extensions.h"

#include "engine/reflect/type_registry.h"

namespace game {
namespace {

// Counts the days back from `from` to the nearest `to`, 0 to 6. Adding 7 keeps the remainder from
// going negative: Sunday 0 back to Monday 1 gives (0 - 1 + 7) % 7 = 6.
int DaysBetween(engine::DayOfWeek from, engine::DayOfWeek to) {
    return (static_cast<int>(from) - static_cast<int>(to) + 7) % 7;
}

}  // namespace

int32_t DateExtensions::GetWeekOfYear(engine::DateTime date) {
    const engine::DayOfWeek day = date.DayOfWeek();
    // Moving the first half of the week to its Thursday puts the day in its ISO week-year.
    if (day >= engine::DayOfWeek::Monday && day <= engine::DayOfWeek::Wednesday)
        date = date.AddDays(3);
    return engine::WeekOfYear(date, engine::CalendarWeekRule::FirstFourDayWeek,
                              engine::DayOfWeek::Monday);
}

engine::DateTime DateExtensions::GetStartOfWeek(engine::DateTime date,
                                                engine::DayOfWeek startOfWeek) {
    return date.AddDays(-DaysBetween(date.DayOfWeek(), startOfWeek)).Date();
}

engine::DateTime DateExtensions::FirstDateOfWeek(int32_t year, int32_t weekOfYear) {
    const engine::DateTime january1(year, 1, 1);
    // This Thursday may fall in the old year: 1 January 2021 is a Friday, 5, so 4 - 5 steps back
    // to 31 December 2020.
    const engine::DateTime thursday = january1.AddDays(
        static_cast<int>(engine::DayOfWeek::Thursday) - static_cast<int>(january1.DayOfWeek()));
    const int firstWeek = engine::WeekOfYear(thursday, engine::CalendarWeekRule::FirstFourDayWeek,
                                             engine::DayOfWeek::Monday);
    // A Thursday outside week 1 lies one week before it, so no week is taken off. Week 1 of 2021
    // is then 7 - 3 = 4 days after 31 December: Monday 4 January.
    const int weeks = firstWeek == 1 ? weekOfYear - 1 : weekOfYear;
    return thursday.AddDays(weeks * 7 - 3);
}

engine::DateTime DateExtensions::GetNextWeekday(engine::DateTime start, engine::DayOfWeek day,
                                                engine::DateTimeKind kind) {
    const engine::DateTime midnight = start.Date().WithKind(kind);
    const int ahead = DaysBetween(day, midnight.DayOfWeek());
    // A start already on `day` gives 0, which becomes a full week to keep the result strictly
    // later.
    return midnight.AddDays(ahead == 0 ? 7 : ahead);
}

engine::DateTime DateExtensions::GetLastOccurrenceOfDay(engine::DateTime referenceDate,
                                                        engine::DayOfWeek dayOfWeek) {
    return referenceDate.AddDays(-DaysBetween(referenceDate.DayOfWeek(), dayOfWeek));
}

void SerializedDateExtension::FromDate(SerializedDate& serializedDate, engine::DateTime date) {
    // Fractions of a second and the kind have no field, so a round trip drops them.
    serializedDate.hour = date.Hour();
    serializedDate.minute = date.Minute();
    serializedDate.second = date.Second();
    serializedDate.day = date.Day();
    serializedDate.month = date.Month();
    serializedDate.year = date.Year();
}

engine::DateTime SerializedDateExtension::ToDate(const SerializedDate& serializedDate) {
    return engine::DateTime(serializedDate.year, serializedDate.month, serializedDate.day,
                            serializedDate.hour, serializedDate.minute, serializedDate.second);
}

SerializedDate SerializedDateExtension::ToSerializedDate(engine::DateTime date) {
    SerializedDate made;
    FromDate(made, date);
    return made;
}

REGISTER_TYPE(SerializedDate) {
    type.FullName("Game.SerializedDate");
    type.Field("hour", &SerializedDate::hour);
    type.Field("minute", &SerializedDate::minute);
    type.Field("second", &SerializedDate::second);
    type.Field("day", &SerializedDate::day);
    type.Field("month", &SerializedDate::month);
    type.Field("year", &SerializedDate::year);
}

}  // namespace game
