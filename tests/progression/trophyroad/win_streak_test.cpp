/*
 * Checks the win streak rules against a small streak table loaded over the shipped data: which
 * list applies, how finishing positions move the counter, and which multiplier a streak earns. The
 * fixture loads the document before each test and drops it afterwards. The tests then force a
 * counter value, call the static manager and read back the multiplier, the trophies or the held
 * resource. The counter is shared state behind the manager, so a test sets it before relying on
 * it.
 */
#include <gtest/gtest.h>

#include "gamedata/gamedata_fixture.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/trophyroad/win_streak_manager.h"
#include "road_fixture.h"

namespace game::testing {
namespace {

class WinStreakTest : public TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        data =
            std::make_unique<gamedata::testing::LoadedGameData>(gamedata::testing::ShippedDocument(
                {{"game_data.WIN_STREAK_LIST",
                  R"([{"LIST_ID":"streak_a","WINS":0,"MULTIPLIER":1},
                  {"LIST_ID":"streak_a","WINS":3,"MULTIPLIER":1.5},
                  {"LIST_ID":"streak_a","WINS":5,"MULTIPLIER":2}])"},
                 {"game_data.WIN_STREAK",
                  R"([{"LIST_ID":"streak_never","REQUIREMENT_ID":"req_trophies_1000",
                   "RACE_POSITION_TO_ACTIVATE":3,"COUNTER_DECREASE_PER_LOOSE":9},
                  {"LIST_ID":"streak_a","REQUIREMENT_ID":"",
                   "RACE_POSITION_TO_ACTIVATE":1,"COUNTER_DECREASE_PER_LOOSE":2}])"}}));
    }
    void TearDown() override {
        // The document goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        data.reset();
        TypedInventoryTest::TearDown();
    }
    void SetStreak(int32_t value) { WinStreakManager::ForceSetWinStreak(value); }

    std::unique_ptr<gamedata::testing::LoadedGameData> data;
};

TEST_F(WinStreakTest, TheFactorIsThatOfTheLastStepReached) {
    std::string listId;
    ASSERT_TRUE(WinStreakManager::TryGetListIdFromRequirements(listId));
    EXPECT_EQ(listId, "streak_a");
    // A streak between two steps keeps the lower one: 4 still pays 1.5, and 9 stays at the last
    // step's 2.
    const std::pair<int32_t, float> cases[] = {{0, 1},    {2, 1}, {3, 1.5f},
                                               {4, 1.5f}, {5, 2}, {9, 2}};
    for (const auto& [streak, factor] : cases) {
        SetStreak(streak);
        EXPECT_EQ(WinStreakManager::GetMultiplierFromStreak("streak_a"), factor) << streak;
    }
}

TEST_F(WinStreakTest, WinsCountUpToTheCapAndLossesTakeTheDecrease) {
    struct Case {
        int32_t before, position, after;
    };
    // First place adds one up to the last step, so 5 stays 5. Other places take 2 off with a floor
    // at 0: 4 becomes 2, while 1 would be -1 and ends at 0.
    const Case cases[] = {{5, 1, 5}, {2, 1, 3}, {1, 2, 0}, {4, 2, 2}, {0, 6, 0}};
    for (const auto& c : cases) {
        SetStreak(c.before);
        WinStreakManager::SetWinStreakAfterGame(c.position);
        EXPECT_EQ(Held(WinStreakInventoryResource::ID), c.after) << c.before << " " << c.position;
    }
}

TEST_F(WinStreakTest, TheWinThatReachesAStepMultipliesItsOwnTrophies) {
    SetStreak(2);
    ASSERT_TRUE(WinStreakManager::IsInWinStreak(1));
    // The counter moves from 2 to 3 before the trophies are computed, so the 1.5 step already
    // applies: 7 * 1.5 = 10.5, paid as 10.
    WinStreakManager::SetWinStreakAfterGame(1);
    EXPECT_EQ(WinStreakManager::GetMultipliedValueFromGame(7, true), 10);
    EXPECT_EQ(WinStreakManager::GetMultipliedValueFromGame(7, false), 7);
    EXPECT_FALSE(WinStreakManager::IsInWinStreak(2));
}

TEST_F(WinStreakTest, AnUnknownListIsLoggedAndPaysPlainly) {
    RoadErrors errors;
    EXPECT_EQ(WinStreakManager::GetMultiplierFromStreak("nope"), 1);
    EXPECT_EQ(WinStreakManager::GetMaxStreakValue("nope"), 0);
    // The two lookups above log the same message once each, hence 2.
    EXPECT_EQ(errors.Count("Couldn't find win streak list from id nope"), 2);
}

}  // namespace
}  // namespace game::testing
