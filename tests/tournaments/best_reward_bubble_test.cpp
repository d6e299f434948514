// The best-reward bubble's once-a-step rule over the player's real saves: the step it showed for
// is kept as decimal text, holds across a restart, and a damaged or older text lets it show.
#include <gtest/gtest.h>

#include "data/cloud/data_cache.h"
#include "inventory/inventory_fixture.h"
#include "tournaments/tournament.h"
#include "tournaments/ui/tournament_best_reward_bubble.h"

namespace game::tournaments {
namespace {

// Checks ConsumeDue against a tournament that SetUp builds by hand and the data cache of the
// inventory fixture. The start time of the current step ties it together: SetUp reads it once into
// stepStart, ConsumeDue is expected to leave it in the cache, and Saved reads it back for
// comparison. The tests then vary what the cache holds, by a second call, a restart or a value
// written by hand.
class BestRewardBubbleTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        gamedata::SerializedTournamentDivisionItem row;
        row.TOURNAMENT_DIVISION_ID = "division_0";
        row.LINKED_TOURNAMENT_ID = "weekly";
        row.PROMOTED_PLAYERS = 3;
        (*configuration.Divisions)["weekly"].push_back(row);
        data.Id = "weekly";
        data.Slot = "classic_slot";
        tournament = std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
        tournament->FetchPlayerProgression("league");
        tournament->InitializeTimers();
        // A fatal failure here leaves SetUp before the null timer is read, and GoogleTest then
        // skips the test body, so stepStart is not used at its default of 0.
        ASSERT_NE(tournament->CurrentStepTimer(), nullptr);
        stepStart = tournament->CurrentStepTimer()->StartTime();
    }
    std::string Saved() const {
        return dataCache->GetStringFromFile(TournamentBestRewardBubble::LAST_DAY_KEY).value_or("");
    }
    gamedata::TournamentConfig configuration;
    TournamentData data;
    TournamentPtr tournament;
    int64_t stepStart = 0;
};

TEST_F(BestRewardBubbleTest, ShowsOnceInAStepAcrossARestart) {
    EXPECT_TRUE(TournamentBestRewardBubble::ConsumeDue(*tournament));
    EXPECT_EQ(Saved(), std::to_string(stepStart));
    EXPECT_FALSE(TournamentBestRewardBubble::ConsumeDue(*tournament)) << "a second opening of the step";
    Restart();
    EXPECT_FALSE(TournamentBestRewardBubble::ConsumeDue(*tournament)) << "the saved step holds after a restart";
}

TEST_F(BestRewardBubbleTest, AnotherOrDamagedSavedStepLetsItShow) {
    // A start one day (86400 seconds) earlier, digits followed by a letter, and a lone blank. The
    // rounds share one tournament, so the write is needed each time: without it the second round
    // would find the step saved by the first and get false.
    for (const std::string& saved : {std::to_string(stepStart - 86400), std::string("12x"), std::string(" ")}) {
        dataCache->SetStringInFile(TournamentBestRewardBubble::LAST_DAY_KEY, saved, false);
        EXPECT_TRUE(TournamentBestRewardBubble::ConsumeDue(*tournament)) << "saved \"" << saved << "\"";
        EXPECT_EQ(Saved(), std::to_string(stepStart));
    }
}

}  // namespace
}  // namespace game::tournaments
