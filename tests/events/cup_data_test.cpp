/*
 * Checks how a cup event derives its current level, its end and its availability from the levels
 * marked as won, and which of its values outlive a restart. Each test builds a three-level event
 * in memory, changes it through its setters and reads the results back, with RestartAll in between
 * where saving matters. The saved values sit under keys that end in the event's id, so the
 * fixture's fixed id 7 shows up in the expected keys.
 */
#include "events/cups/cup_data.h"

#include <gtest/gtest.h>

#include "events_fixture.h"
#include "gamedata/unlock/unlock_condition.h"

namespace game::events::cups {
namespace {

class CupDataTest : public testing::EventsTest {
protected:
    /// An event asset of id 7 with three levels named after it.
    EventData& MakeEvent() {
        auto& event = engine::New<EventData>();
        event.uniqueId = 7;
        event.displayName = "Snow Cup";
        for (int i = 1; i <= 3; ++i) {
            auto& level = engine::New<CupLevelData>();
            level.SetName("snow_cup_" + std::to_string(i));
            event.levels.emplace_back(&level);
            _made.push_back(&level);
        }
        // The event goes in last, so TearDown destroys the levels it refers to first and then the
        // event itself.
        _made.push_back(&event);
        return event;
    }
    void TearDown() override {
        for (auto* object : _made) engine::Object::DestroyImmediate(object);
        _made.clear();
        EventsTest::TearDown();
    }

private:
    std::vector<engine::Object*> _made;
};

TEST_F(CupDataTest, TheCurrentLevelFollowsTheLastLevelWon) {
    EventData& event = MakeEvent();
    EXPECT_EQ(event.GetCurrentLevel(), 1);
    EXPECT_FALSE(event.IsDone());
    // Level 1 was not won, yet winning index 1, which is level 2, moves the current level to 3:
    // gaps below the highest win don't hold it back.
    event.levels[1]->SetDone();
    EXPECT_EQ(event.GetCurrentLevel(), 3) << "the level after the highest won";
    EXPECT_EQ(event.GetCurrentLevelName(), "Level 3");
    EXPECT_EQ(event.GetPreviousLevelName(), "Level 2");
    event.SetLevel(3);
    // With three levels, 4 is the value that means finished. GetLevelData clamps instead: 10 gives
    // the last level and 0 the first.
    EXPECT_EQ(event.GetCurrentLevel(), 4);
    EXPECT_TRUE(event.IsDone());
    EXPECT_EQ(event.GetLevelData(10), event.levels[2].Get());
    EXPECT_EQ(event.GetLevelData(0), event.levels[0].Get());
    EXPECT_EQ(event.MaxLevel(), 3);

    RestartAll();
    EXPECT_EQ(event.GetCurrentLevel(), 4) << "the levels won are saved";
    EXPECT_TRUE(event.IsAvailable() == false) << "done, and not to be played again";
    event.availableMultipleTimes = true;
    EXPECT_TRUE(event.IsAvailable());
    event.ResetCup();
    EXPECT_EQ(event.GetCurrentLevel(), 1);
    EXPECT_FALSE(event.EventTrophiesSet());
}

TEST_F(CupDataTest, RandomRewardsNeverFinishAndStartAgainAfterTheLastLevel) {
    EventData& event = MakeEvent();
    event.randomRewards = true;
    event.SetLevel(3);
    // Without randomRewards this would be the finished state, with 4 as the current level.
    EXPECT_FALSE(event.IsDone());
    EXPECT_EQ(event.GetCurrentLevel(), 1) << "the levels were reset";
    EXPECT_FALSE(event.levels[2]->IsDone());
}

TEST_F(CupDataTest, ANewPlayersValuesAndTheirKeys) {
    EventData& event = MakeEvent();
    EXPECT_TRUE(event.IsNew());
    EXPECT_TRUE(event.EventTrophiesSet());
    EXPECT_FALSE(event.EventRewardCompleted());
    EXPECT_EQ(event.TimesLoaded(), 0);
    EXPECT_EQ(event.PlayerTrophiesOnStart(), 0);
    // Saved values are found by these exact strings, so a changed spelling, even of the underscore
    // before the 7 that some keys have, would lose what was saved.
    EXPECT_EQ(event.TimesLoadedKey(), "cup_times_loaded7");
    EXPECT_EQ(event.IsNewKey(), "cup_is_new7");
    EXPECT_EQ(event.PlayerTrophiesOnStartKey(), "cup_player_trophies_on_start_7");
    EXPECT_EQ(event.EventTrophiesSetKey(), "cup_trophies_set_7");
    EXPECT_EQ(event.EventRewardCompletedKey(), "cup_reward_done7");
    event.SetTimesLoaded(2);
    event.ForceSetEventTrophies(340);
    RestartAll();
    EXPECT_EQ(event.TimesLoaded(), 2);
    EXPECT_EQ(event.PlayerTrophiesOnStart(), 340);
    EXPECT_TRUE(event.IsUnlocked()) << "no condition";
    EXPECT_EQ(event.GetTrophiesUnlock(), 0);
}

TEST_F(CupDataTest, AnEventFinishedConditionHoldsOnceItsEventIsDone) {
    EventData& event = MakeEvent();
    auto& condition = engine::New<gamedata::UnlockCondition>();
    condition.conditionType = gamedata::ConditionType::EventFinished;
    condition.eventData = engine::Ref<engine::Object>(&event);
    EXPECT_FALSE(condition.GetIsUnlocked());
    // The condition isn't told of the change; it asks its event again on the next call.
    event.SetLevel(3);
    EXPECT_TRUE(condition.GetIsUnlocked());
    condition.eventData = {};
    EXPECT_FALSE(condition.GetIsUnlocked()) << "no event named";
    engine::Object::DestroyImmediate(&condition);
}

}  // namespace
}  // namespace game::events::cups
