/*
 * Checks the timing rules of the game's local notifications by handing plain values, such as a
 * moment, seconds left or table rows, to static functions and comparing the delays they produce.
 * Delays are whole seconds counted from the moment given, so a negative or missing one stands for
 * something not to announce. The functions that append take the caller's list, so entries from
 * successive calls add up until the test clears it or makes a new one. The tournament test also
 * listens to the shared log, and the closing test covers how a payer level is picked from a list.
 */
#include <gtest/gtest.h>

#include "analytics/partners/game/game_local_notification_manager.h"
#include "analytics/partners/game/helpshift_manager.h"
#include "engine/base/log.h"
#include "events/game/game_event_notif_data_generator.h"
#include "gamedata/tables/tournament_tables.h"

#include <tuple>

namespace game {
namespace {

TEST(GameLocalNotificationRules, TheFreeRewardWaitsForItsHourTodayOnlyWhenSomethingIsFreeNow) {
    struct Case {
        int hourNow;
        bool freeNow;
        std::optional<int32_t> delay;
    };
    const Case cases[] = {
        {10, true, 8 * 3'600},      // 18:00 today
        {10, false, std::nullopt},  // the hour is ahead today and nothing is free
        {20, false, 22 * 3'600},    // 18:00 tomorrow, whatever the shop holds
        {18, true, 24 * 3'600},     // on the hour: tomorrow's
    };
    for (const Case& c : cases) {
        const engine::DateTime now(2026, 3, 7, c.hourNow, 0, 0);
        // At 20:00 the delay is the 4 hours left of the day plus 18, so 22 hours. At exactly 18:00
        // the hour counts as gone, which gives a full day instead of a delay of 0.
        EXPECT_EQ(GameLocalNotificationManager::FreeRewardDelay(now, 18, c.freeNow), c.delay)
            << c.hourNow << " " << c.freeNow;
    }
}

TEST(GameLocalNotificationRules, TheWeeklyThemeIsAnnouncedThreeTimesOnTheNextMonday) {
    // A Monday at 08:00: the next Monday is a week ahead.
    const engine::DateTime monday(2026, 3, 2, 8, 0, 0);
    ASSERT_EQ(monday.DayOfWeek(), engine::DayOfWeek::Monday);
    // Seven days less the 8 hours already gone: 604,800 - 28,800 = 576,000 seconds to the midnight
    // that opens the next Monday. The other two announcements are that midnight plus 9 and 18
    // hours.
    const int32_t toMidnight = 7 * 86'400 - 8 * 3'600;
    EXPECT_EQ(
        GameLocalNotificationManager::WeeklyThemeDelays(monday),
        (std::array<int32_t, 3>{toMidnight, toMidnight + 9 * 3'600, toMidnight + 18 * 3'600}));
    const engine::DateTime sunday(2026, 3, 8, 23, 30, 0);
    // Half an hour before Monday the first delay is just 1,800 seconds, so a near Monday is used
    // and not put off by a week.
    EXPECT_EQ(GameLocalNotificationManager::WeeklyThemeDelays(sunday)[0], 1'800);
}

TEST(GameLocalNotificationRules, TicketsWaitAtLeastFiveMinutesAndNotOnceFull) {
    // 120 seconds is raised to the floor of 300, while 4,000 is above the floor and passes
    // unchanged. Zero or less means the tickets are already full, and the floor must not turn that
    // into a notification.
    const std::pair<int64_t, std::optional<int32_t>> cases[] = {
        {120, 300}, {4'000, 4'000}, {0, std::nullopt}, {-50, std::nullopt}};
    for (const auto& [left, delay] : cases)
        EXPECT_EQ(GameLocalNotificationManager::TicketsDelay(left), delay) << left;
}

TEST(GameLocalNotificationRules, ARepeatedEntryComesOncePerDay) {
    std::vector<LocalNotification> entries;
    GameLocalNotificationManager::AddLowPrioNotification(entries, 3'600, "training", "m", 3);
    ASSERT_EQ(entries.size(), 3u);
    // Copies are 86,400 seconds apart and the first keeps the delay given: 3,600, then 90,000,
    // then 176,400.
    EXPECT_EQ(entries[1].StartSeconds, 90'000);
    EXPECT_EQ(entries[2].StartSeconds, 176'400);
    // A repeat count of 0 adds nothing, so the list keeps its three earlier entries.
    GameLocalNotificationManager::AddLowPrioNotification(entries, 10, "free", "m", 0);
    EXPECT_EQ(entries.size(), 3u);
    // Far delays saturate instead of wrapping round into the past.
    GameLocalNotificationManager::AddLowPrioNotification(entries, INT32_MAX, "far", "m", 2);
    // The second copy would start a day after INT32_MAX, which 32 bits can't hold, so it is held
    // at the maximum.
    EXPECT_EQ(entries.back().StartSeconds, INT32_MAX);
}

// Picks the delays of one id in the order they were appended, so a comparison checks both the
// times and their order while entries with other ids are ignored.
std::vector<int32_t> Delays(const std::vector<LocalNotification>& entries, const std::string& id) {
    std::vector<int32_t> delays;
    for (const LocalNotification& entry : entries) {
        if (entry.Id == id) delays.push_back(entry.StartSeconds);
    }
    return delays;
}

TEST(GameLocalNotificationRules, AnEndedOrUnavailableLiveEventLeavesTheNextOnesTheirTimers) {
    const int64_t now = 1'000'000;
    // The last number is hours after the event's start. For the event that began an hour ago, 2
    // gives 3,600 seconds from now, while 0.5 gives a moment 1,800 seconds in the past, which is
    // dropped.
    const std::vector<gamedata::TextPriority> texts = {{"Halfway!", 0, 2}, {"Started", 0, 0.5f}};
    const std::vector<LiveEventNotice> events = {
        {true, now - 10 * 3'600, now - 60, texts},  // over a minute ago
        {false, now - 1'800, now + 86'400, texts},  // not available
        {true, now - 3'600, now + 86'400, texts},   // under way: only "Halfway!" is ahead
    };
    std::vector<LocalNotification> entries;
    // The two events to be skipped stand first in the list, so giving up at either of them would
    // leave no entries at all. The repeat count of 2 adds the second copy a day after the first.
    GameLocalNotificationManager::AddCommunityEventTimers(entries, events, now, 2);
    EXPECT_EQ(Delays(entries, LocalNotificationIds::COMMUNITY_EVENTS_TIMERS),
              (std::vector<int32_t>{3'600, 3'600 + 86'400}));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].Msg, "Halfway!");
}

TEST(GameLocalNotificationRules, AnEventWithoutARunningGiftLeavesTheNextOnesTheirGift) {
    std::vector<LocalNotification> entries;
    // Empty values stand both first and between the running gifts, so each must be passed over
    // without ending the walk.
    GameLocalNotificationManager::AddDailyGiftTimers(
        entries, {std::nullopt, 3'600, std::nullopt, 7'200}, "Your gift is waiting");
    EXPECT_EQ(Delays(entries, LocalNotificationIds::DAILY_GIFT_TIMERS),
              (std::vector<int32_t>{3'600, 7'200}))
        << "one entry each, not repeated";
}

// A slot's days ahead: the events never played first, each loop moving the next by its days,
// then the others in turn from the day of the year; an event's texts come its hours after ten
// o'clock past its day.
TEST(GameLocalNotificationRules, ASlotsComingEventsAreAnnouncedDayAfterDay) {
    // Builds a notice with a single text. The loop length is in hours, so 48 moves the following
    // event by 2 days, and the text's own hours are added to ten o'clock.
    const auto notice = [](int32_t loopHours, const char* text, float hours) {
        return RotatingEventNotice{loopHours, {gamedata::TextPriority{text, 1, hours}}};
    };
    const std::vector<RotatingEventNotice> neverPlayed = {notice(48, "new cup", 2),
                                                          notice(24, "new dash", 0)};
    const std::vector<RotatingEventNotice> others = {notice(24, "royale", 1),
                                                     notice(72, "glide", 0)};
    std::vector<LocalNotification> entries;
    // Day of the year 10: after the new events the offset is 1 + 2 + 1 = 4 days; (10 + 4) % 2
    // picks the royale, which moves the offset to 5, and (10 + 5) % 2 the glide.
    GameLocalNotificationManager::AddRotatingEventsAhead(entries, neverPlayed, others, 10, 1);
    constexpr int32_t day = 86'400;
    constexpr int32_t hour = 3'600;
    // The cup's day is the starting offset passed as the last argument, 1, and its hour is 10 + 2
    // = 12. Its 48-hour loop then puts the dash on day 3, at ten o'clock sharp because its text
    // adds 0 hours.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {1 * day + 12 * hour, "new cup"},
        {3 * day + 10 * hour, "new dash"},
        {4 * day + 11 * hour, "royale"},
        {5 * day + 10 * hour, "glide"},
    };
    // A wrong size has to stop the test here, because the loop indexes both lists by the expected
    // count.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].StartSeconds, expected[i].first) << i;
        EXPECT_EQ(entries[i].Msg, expected[i].second) << i;
        EXPECT_EQ(entries[i].Id, LocalNotificationIds::EVENTS) << i;
    }
    entries.clear();
    // The remainder that picks among the other events needs at least one of them, so a slot with
    // both lists empty has to end without picking.
    GameLocalNotificationManager::AddRotatingEventsAhead(entries, {}, {}, 10, 3);
    EXPECT_TRUE(entries.empty()) << "a slot with nothing waiting announces nothing";
}

TEST(GameLocalNotificationRules, TournamentRowsFromTheCurrentStepReachPlayersWithinTheirShare) {
    const int64_t start = 2'000'000;
    const int64_t step = 86'400;
    using Row = gamedata::SerializedTournamentNotification;
    const std::vector<Row> rows = {{0, 5, 1, "T", "STEP_0"},       // a step already over
                                   {1, 2, 0.5f, "T", "TOP_HALF"},  // for the top half
                                   {1, 20, 1, "T", "EVERYONE"}};
    struct Case {
        int32_t rank;
        std::vector<int32_t> delays;
    };
    // One hour into step 1, so a row's delay is its hours less one: 2 hours gives 3,600 seconds
    // and 20 hours gives 68,400. The row of step 0 fell due at hour 5 of the step before.
    const int64_t now = start + step + 3'600;
    const Case cases[] = {
        {10, {3'600, 18 * 3'600 + 3'600}},  // 10 of 20: exactly half
        {11, {18 * 3'600 + 3'600}},
    };
    // Rank 10 of 20 is a share of 0.5 and still meets the row's limit of 0.5, whereas rank 11 is
    // 0.55 and gets only the row open to everyone.
    for (const Case& c : cases) {
        const TournamentNotice tournament{"weekly", true, 1, c.rank, 20, start, step};
        std::vector<LocalNotification> entries;
        GameLocalNotificationManager::AddTournamentNotifications(entries, tournament, rows, now, 1);
        EXPECT_EQ(Delays(entries, LocalNotificationIds::TOURNAMENT), c.delays) << c.rank;
    }
    std::vector<std::string> errors;
    // The sink writes to a local vector by reference, so it is removed before the first ASSERT
    // below. A failed ASSERT returns from the test at once and would otherwise leave the log with
    // a reference to a dead vector.
    const int sink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
        if (entry.kind >= engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    std::vector<LocalNotification> entries;
    // Rank 1 would qualify for both rows of the current step, so the empty result comes from the
    // false flag alone.
    GameLocalNotificationManager::AddTournamentNotifications(
        entries, TournamentNotice{"weekly", false, 1, 1, 20, start, step}, rows, now, 1);
    engine::Log::RemoveSink(sink);
    EXPECT_TRUE(entries.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Can not schedule notification for tournament weekly because "
                             "leaderboard is null"),
              std::string::npos);
}

}  // namespace
}  // namespace game

namespace {

TEST(HelpshiftPayerLevel, IsTheFirstLevelReachedInStoredOrderElseTheLast) {
    using Level = HelpshiftManager::PayerLevel;
    const std::vector<Level> descending = {{100, "big"}, {20, "mid"}, {0, "none"}};
    const std::vector<Level> noFloor = {{100, "big"}, {20, "mid"}};
    // The cases hold addresses of the lists, which must therefore outlive the loop. 25.5 misses
    // 100 and reaches 20, 100 shows that an equal amount counts as reached, and 5 reaches neither
    // level of the list without a floor, so the last one is used.
    const std::tuple<const std::vector<Level>*, double, std::string> cases[] = {
        {&descending, 25.5, "mid"},
        {&descending, 0, "none"},
        {&descending, 100, "big"},
        {&noFloor, 5, "mid"}};
    for (const auto& [levels, spent, title] : cases)
        EXPECT_EQ(HelpshiftManager::GetPayerLevel(*levels, spent)->payerTitle, title) << spent;
    // An empty list has no last level to fall back on, so the result is null and a caller has to
    // check it before reading a title.
    EXPECT_EQ(HelpshiftManager::GetPayerLevel({}, 10), nullptr);
}

}  // namespace
