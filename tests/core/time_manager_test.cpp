/*
 * Checks the game clock's texts, its local day boundaries and the adjustable date. The text tests
 * need no launch and compare static formatters with fixed strings. The others place the device
 * clock with `SetDeviceLocal`, call `Restart` so that new managers start at that moment, and then
 * read the time manager or run seconds past midnight. What one launch remembers of the day reaches
 * the next through the store.
 */
#include "core/time/time_manager.h"

#include <gtest/gtest.h>

#include "core/time/date_manager.h"
#include "core/time/timer.h"
#include "engine/app/loop.h"
#include "time_fixture.h"

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// The English unit words of assets/core/terms.csv are "d", "h", "m" and "s".

TEST(TimeManagerTexts, WritesCompactHoursMinutesAndSeconds) {
    // A plain test has no fixture to load the terms, so it does so itself before any unit word is
    // formatted.
    engine::Terms::Reload();
    struct Case {
        int32_t duration;
        bool ignoreZero, ignoreSeconds;
        const char* text;
    };
    // 3725 is 3600 + 2 * 60 + 5. Minutes are padded after an hour, but a zero second is written as
    // a single digit in "0h00m0s" for a total of zero, against "0h01m00s" for 86460, whose whole
    // day is dropped. With `ignoreZero`, 600 loses both its empty hour and its empty second.
    const Case cases[] = {
        {3725, false, false, "1h02m05s"},
        {3725, true, true, "1h02m"},
        {0, true, false, "0s"},
        {0, false, false, "0h00m0s"},
        {86400 + 60, false, false, "0h01m00s"},  // whole days are not shown
        {59, true, false, "59s"},
        {600, true, false, "10m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeManager::FormatTimeFull(c.duration, c.ignoreZero, c.ignoreSeconds), c.text)
            << c.duration << " " << c.ignoreZero << c.ignoreSeconds;
    }
}

TEST(TimeManagerTexts, WritesTheTwoLargestUnits) {
    engine::Terms::Reload();
    // The columns differ in padding: 29 hours are one day and five hours, "5h" in the short form
    // and "05h" in the other. Leading minutes are padded in the second form too, leading hours in
    // neither. A negative time reads as zero.
    const std::tuple<int64_t, const char*, const char*> cases[] = {
        {125, "2m 05s", "02m 05s"},     {3 * 3600 + 5 * 60, "3h 05m", "3h 05m"},
        {29 * 3600, "1d 5h", "1d 05h"}, {9, "0m 09s", "00m 09s"},
        {-1, "0m 00s", "00m 00s"},
    };
    for (const auto& [seconds, shortText, significant] : cases) {
        EXPECT_EQ(TimeManager::FormatTimeShort(seconds), shortText) << seconds;
        EXPECT_EQ(TimeManager::GetRemainingSignificantTime(seconds), significant) << seconds;
    }
    std::string reused = "a longer text left from the last second";
    TimeManager::FormatTimeShortTo(3 * 3600 + 5 * 60, reused);
    EXPECT_EQ(reused, "3h 05m") << "the buffer is written over";
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    EXPECT_EQ(TimeManager::FormatTimeShort(125), "2min 05s");
    EXPECT_EQ(TimeManager::FormatTimeShort(29 * 3600), "1j 5h");
    engine::Terms::Reload();

    // 86400 is one day and 3661 is 1 h 1 min 1 s, so the default form puts the day before the
    // month, and no zone offset is added.
    EXPECT_EQ(TimeManager::FormatTimestamp(86400 + 3661), "02/01/1970 01:01:01");
    EXPECT_EQ(TimeManager::FormatTimestamp(0, "yyyy-MM-dd"), "1970-01-01");
}

TEST(TimeManagerTexts, RefreshesLabelsOfLongerSpansLessOften) {
    // The arguments are days, hours, minutes and seconds. A full day refreshes each minute, one
    // minute less falls to ten seconds, and under an hour or below zero it is half a second.
    EXPECT_EQ(TimeManager::GetUpdateDelay(TimeSpan(1, 0, 0, 0)), 60.0f);
    EXPECT_EQ(TimeManager::GetUpdateDelay(TimeSpan(0, 23, 59, 0)), 10.0f);
    EXPECT_EQ(TimeManager::GetUpdateDelay(TimeSpan(0, 0, 59, 59)), 0.5f);
    EXPECT_EQ(TimeManager::GetUpdateDelay(TimeSpan(0, 0, 0, -90)), 0.5f);
}

using TimeManagerTest = testing::TimeTest;

TEST_F(TimeManagerTest, StartsDailyPeriodsAtTheirHourInLocalTime) {
    // Seconds from 1970 to local midnight with no zone offset taken off, because the timestamps
    // compared below count local time in the same way.
    const int64_t today =
        (DateTime(2026, 12, 28) - DateTime(1970, 1, 1)).Ticks() / engine::kTicksPerSecond;
    SetDeviceLocal(DateTime(2026, 12, 28, 5, 0, 0));
    Restart();
    EXPECT_EQ(timeManager->GetLocalStartDateTimestamp(6), today + 6 * 3600 - 86400)
        << "at 05:00 the period began yesterday at 06:00";
    // Without an hour the answer is the present local time. The device clock runs on during the
    // launch, hence the tolerance of a second.
    EXPECT_NEAR(double(timeManager->GetLocalStartDateTimestamp()), double(today + 5 * 3600), 1);
    EXPECT_EQ(timeManager->GetLocalStartDateTimestamp(std::nullopt, DateTime(1970, 1, 2, 0, 0, 1)),
              86401);

    SetDeviceLocal(DateTime(2026, 12, 28, 7, 0, 0));
    Restart();
    EXPECT_EQ(timeManager->GetLocalStartDateTimestamp(6), today + 6 * 3600);
    // From 07:00 to midnight is 17 hours; 0.01 hours leaves 36 seconds for the launch.
    const TimeSpan left = TimeManager::RemainingTimeUntilTomorrow(*localDate);
    EXPECT_NEAR(left.TotalHours(), 17, 0.01);
}

TEST_F(TimeManagerTest, CrossingLocalMidnightRaisesTheNewDayNoticeOnce) {
    int notices = 0;
    const auto count = [&] { ++notices; };
    // Ten seconds before midnight: the 6.5 seconds below stay within the 28th, and ten more cross
    // into the 29th.
    SetDeviceLocal(DateTime(2026, 12, 28, 23, 59, 50));
    Restart();
    // The first launch counts as a new day, told as soon as the managers have started, before
    // anything of the day can be counted.
    EXPECT_FALSE(timeManager->ChangedDay());
    EXPECT_EQ(store->GetStringFromFile(TimeManager::PreviousSessionDateKey), "28/12/2026");
    EXPECT_TRUE(Marked(TimeManager::PreviousSessionDateKey));
    // The listener is added after the launch, so the first-day notice has already gone out and the
    // count starts at zero.
    gameManager->onNewDayEvent.Add(engine::Callback<void()>(engine::Forever, "count", count));
    RunSeconds(6.5);
    EXPECT_EQ(notices, 0) << "the same day polls quietly";

    RunSeconds(10);  // past midnight
    EXPECT_EQ(notices, 1);
    RunSeconds(30);
    engine::Loop::SetFocus(false);
    engine::Loop::SetFocus(true);
    RunSeconds(3);
    EXPECT_EQ(notices, 1) << "once per day, also when focus comes back";
    EXPECT_EQ(store->GetStringFromFile(TimeManager::PreviousSessionDateKey), "29/12/2026");

    // A day already handled before a restart stays handled.
    Restart();
    // `Restart` made a new game manager without listeners, so the counter must be added again. It
    // still holds 1, which a repeated notice would raise to 2.
    gameManager->onNewDayEvent.Add(engine::Callback<void()>(engine::Forever, "count", count));
    RunSeconds(2);
    EXPECT_EQ(notices, 1);
}

TEST_F(TimeManagerTest, ADateMovedBackCountsAsANewDayToo) {
    SetDeviceLocal(DateTime(2026, 12, 28, 12, 0, 0));
    Restart();
    // The saved day lies two days ahead of the device's 28th, so a difference in either direction
    // counts, not just a later date.
    store->SetStringInFile(TimeManager::PreviousSessionDateKey, "30/12/2026");
    EXPECT_TRUE(timeManager->ChangedDay());
    // The file value is deleted first, so that the plain preference set next is what gets read.
    store->DeleteKey(TimeManager::PreviousSessionDateKey);
    store->SetString(TimeManager::PreviousSessionDateKey, "28/12/2026");
    EXPECT_FALSE(timeManager->ChangedDay()) << "an older version's preference is read";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class DateManagerTest : public testing::TimeTest {
protected:
    // Call this once per test: `_object` remembers just the latest object, and that is the one
    // `TearDown` destroys.
    DateManager& Make() {
        engine::SceneObject& object = engine::SceneObject::Create("DateManager");
        _object = &object;
        return object.AddComponent<DateManager>();
    }
    // The manager goes first, while the stores and the clock hooks of the base fixture still
    // exist.
    void TearDown() override {
        engine::Object::DestroyImmediate(_object);
        TimeTest::TearDown();
    }
    static double Hours(engine::TimeSpan span) { return span.TotalHours(); }

private:
    engine::SceneObject* _object = nullptr;
};

TEST_F(DateManagerTest, StepsItsOwnClockFromTheDevicesNow) {
    // An offset left from an earlier session does not count once the switch is off.
    store->SetStringInFile(DateManager::CheatedTimeSpanKey, "5.00:00:00");
    DateManager& dates = Make();
    // Reads the clock anew at each call, so the comparisons follow the running device time rather
    // than a fixed start.
    const auto device = [] {
        return DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local);
    };
    EXPECT_FALSE(dates.UseCheatDate());
    EXPECT_NEAR(Hours(dates.Now() - device()), 0, 1e-6);

    dates.AddOneDay();
    EXPECT_TRUE(dates.UseCheatDate());
    // Had the saved five days counted, the difference would be 144 hours.
    EXPECT_NEAR(Hours(dates.Now() - device()), 24, 1e-6) << "from the device, not from 5 days";
    dates.AddOneHour();
    dates.RemoveTenMinutes();
    dates.DebugAddMinutes(4);
    dates.DebugAddSeconds();
    // One day and one hour, less ten minutes, plus four, plus one second: 25 h - 6 min + 1 s,
    // which the span text shows as 1 day, 0 h, 54 min, 1 s.
    EXPECT_NEAR((dates.Now() - device()).TotalSeconds(), 25 * 3600 - 6 * 60 + 1, 1e-3);
    EXPECT_EQ(dates.CurrentCheatedTimeSpanReadOnly(), "1.00:54:01");
    EXPECT_EQ(dates.CurrentDate(), dates.Now().ToString("dd/MM/yyyy HH:mm:ss"));
    EXPECT_EQ(dates.Today(), dates.Now().Date());
    // The offset applies to `Now` and `UtcNow` alike, so just the zone's hour remains between
    // them.
    EXPECT_NEAR(Hours(dates.Now() - dates.UtcNow()), zoneMinutes / 60.0, 1e-6);
    EXPECT_EQ(store->GetStringFromFile(DateManager::CheatedTimeSpanKey), "1.00:54:01");

    dates.ResetTimeToNow();
    EXPECT_TRUE(dates.UseCheatDate()) << "a reset keeps the switch";
    EXPECT_NEAR(Hours(dates.Now() - device()), 0, 1e-6);
}

}  // namespace
}  // namespace game
