#pragma once

#include <cstdint>

#include "engine/time/date_time.h"

namespace game {

/// Week numbers and week starts for the weekly themes, races, tournaments and notifications.
/// Weekdays count from Sunday 0.
class DateExtensions {
public:
    /// 1970-01-01 00:00:00 in UTC and in local time.
    static engine::DateTime EpochUtc() { return engine::DateTime::UnixEpoch(); }
    static engine::DateTime EpochLocal() {
        return engine::DateTime(1970, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Local);
    }

    /// The ISO 8601 week number: weeks from Monday, week 1 holds the year's first Thursday.
    static int32_t GetWeekOfYear(engine::DateTime date);
    /// Midnight of the last `startOfWeek` on or before `date`.
    static engine::DateTime GetStartOfWeek(engine::DateTime date, engine::DayOfWeek startOfWeek);
    /// The Monday of ISO week `weekOfYear` of `year`.
    static engine::DateTime FirstDateOfWeek(int32_t year, int32_t weekOfYear);
    /// Midnight, of `kind`, of the next `day` strictly after the date of `start`.
    static engine::DateTime GetNextWeekday(engine::DateTime start, engine::DayOfWeek day,
                                           engine::DateTimeKind kind);
    /// The last `dayOfWeek` on or before `referenceDate`, at the same time of day.
    static engine::DateTime GetLastOccurrenceOfDay(engine::DateTime referenceDate,
                                                   engine::DayOfWeek dayOfWeek);
};

/// A date kept field by field in authored data.
struct SerializedDate {
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t day = 1;
    int32_t month = 1;
    int32_t year = 1;
};

/// Conversions between `SerializedDate` and date-times.
class SerializedDateExtension {
public:
    static void FromDate(SerializedDate& serializedDate, engine::DateTime date);
    /// Unspecified kind; throws std::out_of_range for a date that does not exist.
    static engine::DateTime ToDate(const SerializedDate& serializedDate);
    static SerializedDate ToSerializedDate(engine::DateTime date);
};

}  // namespace game
