#include <gtest/gtest.h>

#include "analytics/arcade/arcade_game_events_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "analytics_hub_fixture.h"
#include "data/cloud/data_cache.h"
#include "data/timer/game_timer_service.h"
#include "services/app_id/application_id.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace pellwick::analytics {

namespace {

using testing::PlayTimeTest;
using Status = ArcadeGameEventsService::COMPLETION_STATUS;

class ArcadeGameEventsTest : public PlayTimeTest {
protected:
    void SetUp() override {
        PlayTimeTest::SetUp();
        GameModesHistory::Forget();
    }
    void TearDown() override {
        GameModesHistory::Forget();
        PlayTimeTest::TearDown();
    }
    ArcadeGameEventsService& Launch() { return LaunchAfterTracker<ArcadeGameEventsService>(); }
};

TEST_F(ArcadeGameEventsTest, APlayReportsTheLevelClearedBeforeItAndAWinRaisesIt) {
    ArcadeGameEventsService& arcade = Launch();
    // Each row: the level played, whether it is won, and the "last_cleared" both events carry.
    const struct {
        int32_t level;
        bool won;
        const char* lastCleared;
    } plays[] = {{7, true, "-1"}, {9, true, "7"}, {10, false, "9"}, {8, true, "9"}};
    for (const auto& play : plays) {
        arcade.StartGame("main_league", play.level);
        arcade.EndGame(play.won ? Status::COMPLETE : Status::FAIL, 2, std::nullopt, 50);
        RunFrames(1);
        EXPECT_EQ(ValueOf(Last("start_game")->Parameters, "last_cleared"), play.lastCleared)
            << play.level;
        EXPECT_EQ(ValueOf(Last("end_game")->Parameters, "last_cleared"), play.lastCleared)
            << play.level;
        EXPECT_EQ(ValueOf(Last("end_game")->Parameters, "status"), play.won ? "COMPLETE" : "FAIL");
    }
    ASSERT_EQ(GameModesHistory::Instance().modes.size(), 1u);
    EXPECT_EQ(GameModesHistory::Instance().modes[0].lastCleared, 9);

    // The history is the cloud save's: a new process reads it back.
    GameModesHistory::Forget();
    EXPECT_EQ(GameModesHistory::Instance().StartGame("main_league"), 9);
    auto* cache = services::ServicesManager::Instance().GetService<data::DataCache>(true);
    ASSERT_TRUE(cache);
    const auto stored = cache->GetStringFromFile(GameModesHistory::CACHE_KEY);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("\"lastCleared\":9"), std::string::npos) << *stored;
    EXPECT_NE(stored->find("\"name\":\"main_league\""), std::string::npos) << *stored;
}

TEST_F(ArcadeGameEventsTest, ALostPlayInANewModeCreatesNothing) {
    ArcadeGameEventsService& arcade = Launch();
    arcade.StartGame("event", 3);
    arcade.EndGameFailed(std::string("wall"), 40);
    RunFrames(1);
    EXPECT_TRUE(GameModesHistory::Instance().modes.empty());
    const auto end = Last("end_game");
    ASSERT_TRUE(end);
    EXPECT_EQ(ValueOf(end->Parameters, "last_cleared"), "-1");
    EXPECT_EQ(ValueOf(end->Parameters, "score"), "-1");
    EXPECT_EQ(ValueOf(end->Parameters, "death_item"), "wall");
    EXPECT_EQ(ValueOf(end->Parameters, "completion"), "40");
}

TEST_F(ArcadeGameEventsTest, TheServiceKeysWinOverCustomOnesAndTimeIsPlaySeconds) {
    ArcadeGameEventsService& arcade = Launch();
    AnalyticsParameters custom;
    custom["last_cleared"] = std::string("custom");
    custom["skin_name"] = std::string("skin_red");
    custom["completion"] = 12;
    custom["race_name"] = std::string("Race1");
    arcade.StartGame("main_league", 4, &custom);
    PlayFor(3);
    arcade.EndGame(Status::COMPLETE, 1, std::nullopt, 100, &custom);
    RunFrames(1);
    const auto start = Last("start_game");
    ASSERT_TRUE(start);
    EXPECT_EQ(ValueOf(start->Parameters, "last_cleared"), "-1");
    // "skin name" of the service and "skin_name" of the caller both become skin_name; the
    // service's comes first.
    EXPECT_EQ(ValueOf(start->Parameters, "skin_name"), "NONE");
    EXPECT_EQ(ValueOf(start->Parameters, "race_name"), "Race1");
    const auto end = Last("end_game");
    ASSERT_TRUE(end);
    EXPECT_EQ(ValueOf(end->Parameters, "completion"), "100");
    EXPECT_EQ(ValueOf(end->Parameters, "time"), "3");
    EXPECT_EQ(ValueOf(end->Parameters, "death_item"), "NONE");
    // Every event after a start carries its mode and level, until a reset.
    services::ServicesManager::Instance().GetService<AnalyticsService>()->SendEvent("later", 1);
    RunFrames(1);
    EXPECT_EQ(ValueOf(Last("later")->Parameters, "mode"), "main_league");
    EXPECT_EQ(ValueOf(Last("later")->Parameters, "level"), "4");
    arcade.ResetService();
    services::ServicesManager::Instance().GetService<AnalyticsService>()->SendEvent("after", 1);
    RunFrames(1);
    EXPECT_EQ(ValueOf(Last("after")->Parameters, "mode"), "<missing>");
    EXPECT_EQ(ValueOf(Last("after")->Parameters, "level"), "<missing>");
}

// The end of a race hands the race's whole set to the hub beside the service's own keys: that
// set's entries cost the end no room of their own, and still follow the service's keys.
TEST_F(ArcadeGameEventsTest, ACallersSetGoesToTheHubBehindTheServicesKeysWithoutACopy) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    ArcadeGameEventsService& arcade = Launch();
    AnalyticsParameters custom;
    custom["score"] = std::string("the caller's");
    for (int i = 0; i < 40; ++i) {
        custom["a_parameter_of_the_race_number_" + std::to_string(i)] =
            "a value longer than a short text holds, " + std::to_string(i);
    }
    arcade.StartGame("main_league", 1, &custom);
    arcade.EndGame(Status::COMPLETE, 2, std::nullopt, 100, &custom);
    RunFrames(1);
    const auto end = Last("end_game");
    ASSERT_TRUE(end);
    const AttributeList& sent = end->Parameters;
    ASSERT_GE(sent.size(), 47u);
    EXPECT_EQ(sent[0].Key, "score");
    EXPECT_EQ(ValueOf(sent, "score"), "2") << "the service's keys win";
    EXPECT_EQ(sent[6].Key, "a_parameter_of_the_race_number_0");
    EXPECT_EQ(sent[45].Key, "a_parameter_of_the_race_number_39");
    EXPECT_EQ(ValueOf(sent, "a_parameter_of_the_race_number_39"),
              "a value longer than a short text holds, 39");

    // Without a provider keeping copies, the hub's records and their texts come back for the
    // next ends; what is left is what the caller's set costs.
    auto* hub = services::ServicesManager::Instance().GetService<AnalyticsService>();
    hub->OnEvent.Remove({provider, "record", [](UserEvent&) {}});
    const auto endCost = [&](const AnalyticsParameters* set) {
        size_t allocations = 0;
        {
            engine::testing::AllocationCounter counter;
            arcade.EndGame(Status::COMPLETE, 2, std::nullopt, 100, set);
            allocations = counter.Count();
        }
        RunFrames(2);
        engine::testing::EngineTest::RunUntilLanded();
        return allocations;
    };
    endCost(&custom);
    endCost(nullptr);
    const size_t without = endCost(nullptr);
    EXPECT_EQ(endCost(&custom), without);
}

// A fresh game's first finish is the first won play of its mode: the play's start makes what
// its end takes (the count of the end's name, the mode's entry, the listing of its fields), so
// that the end, which saves the history, allocates nothing, and the history it saves reads back
// whole.
TEST_F(ArcadeGameEventsTest, TheFirstWonPlayOfAModeEndsInRoomMadeAsItStarted) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    ArcadeGameEventsService& arcade = Launch();
    // Without a provider keeping copies, the hub's records and their texts come back for the
    // next ends.
    auto* hub = services::ServicesManager::Instance().GetService<AnalyticsService>();
    hub->OnEvent.Remove({provider, "record", [](UserEvent&) {}});
    // A saved history with room for the texts it grows to: what is left is this service's own.
    auto* cache = services::ServicesManager::Instance().GetService<data::DataCache>(true);
    ASSERT_TRUE(cache);
    cache->SetStringInFile(GameModesHistory::CACHE_KEY,
                           R"({"value":{"modes":[]}})" + std::string(256, ' '));
    arcade.StartGame("warm_up_mode", 1);
    arcade.EndGame(Status::COMPLETE, 2, std::nullopt, 100);
    RunFrames(2);
    engine::testing::EngineTest::RunUntilLanded();
    const auto wonEnd = [&](const char* mode, int32_t level) {
        arcade.StartGame(mode, level);
        RunFrames(2);
        engine::testing::EngineTest::RunUntilLanded();
        size_t allocations = 0;
        {
            engine::testing::AllocationCounter counter;
            arcade.EndGame(Status::COMPLETE, 2, std::nullopt, 100);
            allocations = counter.Count();
        }
        RunFrames(2);
        engine::testing::EngineTest::RunUntilLanded();
        return allocations;
    };
    const size_t first = wonEnd("a_mode_first_won_at_the_finish", 1);
    const size_t later = wonEnd("a_mode_first_won_at_the_finish", 2);
    EXPECT_EQ(first, 0u) << "the first won play's end allocated";
    EXPECT_EQ(later, 0u) << "a later won play's end allocated";

    GameModesHistory::Forget();
    EXPECT_EQ(GameModesHistory::Instance().StartGame("a_mode_first_won_at_the_finish"), 2);
    EXPECT_EQ(GameModesHistory::Instance().StartGame("warm_up_mode"), 1);
}

}  // namespace
}  // namespace pellwick::analytics
