// The kinds of players of a tournament field that do not need the game server: real players'
// names and online state, display copies, and the filters of the request for real players.
#include <gtest/gtest.h>

#include "inventory/inventory_fixture.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/random_pickers.h"
#include "tournaments/tournament_player_kinds.h"

namespace game::tournaments {
namespace {

// Times in these tests are in seconds, so a day is 24 * 60 * 60 = 86400.
constexpr int64_t kDay = 86400;

// Holds one tournament with a single division, and a name generator with five fixed words
// installed for the length of each test.
class TournamentPlayerKindsTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        gamedata::SerializedTournamentDivisionItem bronze;
        bronze.TOURNAMENT_DIVISION_ID = "bronze";
        bronze.LINKED_TOURNAMENT_ID = "weekly";
        bronze.TOTAL_PLAYERS = 20;
        (*configuration.Divisions)["weekly"] = {bronze};
        data.Id = "weekly";
        data.Slot = "classic_slot";
        data.TournamentResource = DEFAULT_TOURNAMENT_RESOURCE;
        names = &engine::New<RandomString>();
        names->randomStrings = {"Tumble", "Pogo", "Kiwi", "Mossy", "Lupin"};
        // The generator is a static pointer shared with the rest of the process, so TearDown has
        // to take it back.
        AiManager::RandomNameGenerator = names;
    }
    void TearDown() override {
        // The static pointer is cleared before the object is destroyed, so it never points at a
        // destroyed generator.
        AiManager::RandomNameGenerator = nullptr;
        engine::Object::DestroyImmediate(names);
        TypedInventoryTest::TearDown();
    }
    gamedata::TournamentConfig configuration;
    TournamentData data;
    RandomString* names = nullptr;
};

TEST_F(TournamentPlayerKindsTest, ARealPlayerShowsAGeneratedNameAndTheBananaIcon) {
    // All three players are placed around one reading of the clock, so their distances of -30,
    // -5000 and +120 seconds are exact among themselves.
    const int64_t now = Tournament::Now();
    OnlineTournamentPlayer a("user-a", "skin_sunny", 12, now - 30, true);
    // This shares only the user id with the first player. Skin, score, activity and the last flag
    // all differ, so an equal name can come from the id alone.
    OnlineTournamentPlayer again("user-a", "skin_royal", 3, now - 5000, false);
    OnlineTournamentPlayer future("user-b", "", 0, now + 120, false);
    EXPECT_FALSE(a.PlayerName().empty());
    EXPECT_NE(a.PlayerName(), "user-a") << "never the player's own name";
    EXPECT_EQ(a.PlayerName(), again.PlayerName()) << "the same user reads the same name";
    EXPECT_EQ(a.CoachIconId(), "coachicon_icon_banana");
    EXPECT_TRUE(a.IsOnline()) << "active 30 s ago";
    EXPECT_FALSE(again.IsOnline());
    EXPECT_FALSE(future.IsOnline()) << "an activity ahead of the clock is no presence";

    // The copy takes its name from the source but the score from its own argument, 99 instead of
    // the source's 12.
    DummyTournamentPlayer copy(a, true, 99);
    EXPECT_EQ(copy.PlayerName(), a.PlayerName());
    EXPECT_EQ(copy.CurrentScore(), 99);
    EXPECT_TRUE(copy.IsDummyForPlayer());
}

TEST_F(TournamentPlayerKindsTest, TheRequestAsksForTheStepOfTheWeekItIsAbout) {
    auto tournament = std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
    tournament->FetchPlayerProgression("league");
    tournament->InitializeTimers();
    // FiltersForStep writes the end of the step here and returns the filters. Starting from 0
    // makes sure a value seen below came from the call.
    int64_t stepEnd = 0;
    // Last week's final leaderboard asks for last week's expiry, not this week's.
    const int64_t lastWeek = tournament->TimerStartTime() - 7 * kDay;
    // Steps last a day and count from 0, so step 6 ends seven days after its week began. For last
    // week that is exactly the start of this one.
    auto filters = OnlineTournamentPlayerProvider::FiltersForStep(*tournament, 6, lastWeek, stepEnd);
    EXPECT_EQ(stepEnd, tournament->TimerStartTime());
    EXPECT_EQ(filters.GetFilter(TournamentFilterKey::tournamentExpiryTime), std::to_string(stepEnd));
    EXPECT_EQ(filters.GetFilter(TournamentFilterKey::tournamentDivision), "bronze");
    // Without a given week the running one is used: step 0 ends one day after its start. Only the
    // written time matters, so the returned filters are dropped.
    OnlineTournamentPlayerProvider::FiltersForStep(*tournament, 0, std::nullopt, stepEnd);
    EXPECT_EQ(stepEnd, tournament->TimerStartTime() + kDay);

    // Only the known keys are kept, the first value of each.
    TournamentFilterWrapper wrapper({{"tournamentDivision", "gold"}, {"colour", "red"}});
    // The division already has a value, so "silver" is ignored. The unknown "colour" was dropped
    // too, which leaves a single filter.
    wrapper.AddFilter("tournamentDivision", "silver");
    EXPECT_EQ(wrapper.filters.size(), 1u);
    EXPECT_EQ(wrapper.GetFilter(TournamentFilterKey::tournamentDivision), "gold");
    EXPECT_EQ(wrapper.GetFilter(TournamentFilterKey::tournamentExpiryTime), "");
}

}  // namespace
}  // namespace game::tournaments
