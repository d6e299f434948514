// What the tournaments register with the game, over the shipped balancing: the crowns of the
// end of a race and the requirement kinds that read the running tournament.
#include <gtest/gtest.h>

#include "../gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "inventory/inventory_fixture.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "race/runtime/end_of_race_steps.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"
#include "tournaments/tournament_registrations.h"

namespace game::tournaments {
namespace {

// Runs the registered crowns and requirements over the shipped data. No tournament exists until a
// test calls Run, which lets each test check the state before and after.
class TournamentRegistrationsTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        loaded = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument(), std::make_shared<LeaderboardRewardDataGenerator>());
        manager = &engine::New<TournamentManager>();
        // CrownsForRace and the requirement kinds are not handed a manager by the tests, so this
        // one is registered with the game manager before they are called.
        gameManager->RegisterManager(*manager);
    }
    void TearDown() override {
        // The manager goes first, then the data its tournaments were built from, then the base
        // fixture.
        manager->DoDestroy();
        engine::Object::DestroyImmediate(manager);
        loaded.reset();
        TypedInventoryTest::TearDown();
    }
    /// Builds the shipped tournament and sets its week from the clock.
    TournamentPtr Run() {
        const auto& configuration = loaded->Data().TournamentConfig();
        Grant({{"currency_trophies", 1200}});
        manager->CreateTournaments(configuration);
        manager->PopulateExtraRewards(configuration);
        // Calling front() on an empty vector is undefined, so an empty list is returned as null,
        // and the tests assert on it before going on.
        if (manager->Tournaments().empty()) return nullptr;
        manager->Tournaments().front()->FetchPlayerProgression("league");
        manager->Tournaments().front()->InitializeTimers();
        return manager->Tournaments().front();
    }
    // Evaluates a single requirement as the game data would state it: the row's type picks the
    // registered kind, which is then built from the row and asked whether it holds.
    bool Holds(const std::string& type, const std::string& operation, const std::string& value) {
        gamedata::SerializedRequirementItem row;
        row.REQUIREMENT_ID = "req_test";
        row.REQUIREMENT_TYPE = type;
        row.OPERATION = operation;
        row.REQUIREMENT_VALUE = value;
        const auto make = gamedata::RequirementKinds::Find(type);
        // A failed expectation does not end the function, so the return line tests the kind again
        // before calling it. An unregistered kind thus fails the test even where the caller
        // expects false.
        EXPECT_NE(make, nullptr) << type;
        return make && make(row)->IsValid(*loaded->requirements);
    }

    std::unique_ptr<gamedata::testing::LoadedGameData> loaded;
    TournamentManager* manager = nullptr;
};

TEST_F(TournamentRegistrationsTest, ARaceOfTheRoadWinsCrownsWhileATournamentRuns) {
    EndOfRace race;
    race.playerPosition = 1;
    race.isMainLeague = true;
    // This has to come before Run, while there is still no tournament to win crowns for.
    EXPECT_EQ(CrownsForRace(race), 0) << "no tournament yet";
    ASSERT_NE(Run(), nullptr);

    struct Case {
        int32_t position;
        bool mainLeague;
        bool newLevel;
        int32_t crowns;
    };
    // The shipped table pays 5, 4, 3, 2... by place; a new level adds 10.
    for (const Case c : {Case{1, true, false, 5}, Case{2, true, false, 4}, Case{4, true, false, 2},
                         Case{1, true, true, 15}, Case{1, false, false, 0}}) {
        race.playerPosition = c.position;
        race.isMainLeague = c.mainLeague;
        race.reachesNewLevel = c.newLevel;
        // Starting from 1 shows that the crowns are added to what is there and do not replace it:
        // a first place with a new level ends at 1 + 5 + 10 = 16.
        race.crownsToAdd = 1;
        // The whole phase is run, so the crowns must arrive through the step registered for it.
        EndOfRaceSteps::Run(EndOfRaceSteps::Phase::Settle, race);
        EXPECT_EQ(race.crownsToAdd, 1 + c.crowns) << "place " << c.position;
    }
}

TEST_F(TournamentRegistrationsTest, TheRequirementsReadTheFirstTournament) {
    EXPECT_FALSE(Holds("Is Tournament Active", "=", "1"));
    // Any step would satisfy ">= 0", so a false here can only come from the missing tournament.
    EXPECT_FALSE(Holds("Tournament Step", ">=", "0")) << "no tournament: nothing to compare";
    const TournamentPtr tournament = Run();
    ASSERT_NE(tournament, nullptr);
    EXPECT_TRUE(Holds("Is Tournament Active", "=", "1"));
    // The step depends on the day the test runs, so it is read from the tournament and not written
    // as a fixed number.
    const std::string step = std::to_string(tournament->CurrentStep());
    EXPECT_TRUE(Holds("Tournament Step", "=", step));
    EXPECT_FALSE(Holds("Tournament Step", ">", step));
    EXPECT_TRUE(Holds("Tournament Division", "=", "0"));
    EXPECT_TRUE(Holds("Tournament Remaining Time", ">", "0"));
    // The limits are a full week, 7 * 86400 = 604800 seconds, and one day for the step, so they
    // hold at whatever moment the test runs.
    EXPECT_TRUE(Holds("Tournament Remaining Time", "<=", "604800"));
    EXPECT_TRUE(Holds("Tournament Step Remaining Time", "<=", "86400"));
    EXPECT_FALSE(Holds("Is Tournament Player Qualified", "=", "1")) << "nothing ranked yet";
}

}  // namespace
}  // namespace game::tournaments
