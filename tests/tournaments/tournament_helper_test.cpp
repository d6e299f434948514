// A tournament's best-reward eligibility, its end-of-step flag and the saved rank and step start
// of the leaderboard screen, over the player's real saves.
#include <gtest/gtest.h>

#include "inventory/inventory_fixture.h"
#include "tournaments/tournament_helper.h"

namespace game::tournaments {
namespace {

// The three divisions have the orders 0 to 2 and promote three players each. They name no reward
// table, so the reward tests see what happens without one. Restart stands for closing and
// reopening the game over the same saves.
class TournamentHelperTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        for (int32_t i = 0; i < 3; ++i) {
            gamedata::SerializedTournamentDivisionItem row;
            row.TOURNAMENT_DIVISION_ID = "division_" + std::to_string(i);
            row.TOURNAMENT_DIVISION_ORDER = i;
            row.LINKED_TOURNAMENT_ID = "weekly";
            row.PROMOTED_PLAYERS = 3;
            (*configuration.Divisions)["weekly"].push_back(row);
        }
        data.Id = "weekly";
        data.Slot = "classic_slot";
        tournament = std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
        // This gives the tournament a progression; the tests dereference and copy it, so it has to
        // exist before they run.
        tournament->FetchPlayerProgression("league");
        tournament->InitializeTimers();
    }
    gamedata::TournamentConfig configuration;
    TournamentData data;
    TournamentPtr tournament;
};

TEST_F(TournamentHelperTest, BestRewardGoesToTheQualifiedOfTheLastDivision) {
    const auto& divisions = tournament->Divisions();
    // Being last is a matter of position in the sorted divisions: index 2 of three qualifies,
    // index 1 does not.
    EXPECT_TRUE(TournamentHelper::IsLastDivision(*tournament, divisions[2]));
    EXPECT_FALSE(TournamentHelper::IsLastDivision(*tournament, divisions[1]));
    EXPECT_FALSE(TournamentHelper::IsEligibleForTournamentBestReward(*tournament, 1))
        << "not in the last division";

    // A saved progression in the last division.
    TournamentProgression saved = *tournament->PlayerProgression();
    // The entry of the current step gets division index 2, the last one, with a placeholder rank
    // and no score yet.
    saved.SetStepProgression(saved.currentStep, {2, PLACEHOLDER_RANK, -1});
    dataCache->SetObject(Tournament::DataProgressionKey("classic_slot"),
                         std::make_shared<TournamentProgression>(saved), false);
    // A new instance is built because the old one has already fetched its progression; the edited
    // copy is read from the save here.
    tournament = std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
    tournament->FetchPlayerProgression("league");
    // Three players are promoted, so rank 3 is still in and rank 4 is out. The lower bound is 1.
    EXPECT_TRUE(TournamentHelper::IsEligibleForTournamentBestReward(*tournament, 3));
    EXPECT_FALSE(TournamentHelper::IsEligibleForTournamentBestReward(*tournament, 4));
    EXPECT_FALSE(TournamentHelper::IsEligibleForTournamentBestReward(*tournament, 0))
        << "a rank of 0 is no entry, not the first place";
}

TEST_F(TournamentHelperTest, EndStepFlagIsKeptPerTournamentAcrossARestart) {
    // The tournament id follows the prefix without a separator. Changing this text would lose the
    // flags already saved.
    EXPECT_EQ(TournamentHelper::EndStepKey(*tournament), "tournament_end_reachedweekly");
    EXPECT_FALSE(TournamentHelper::HasReachedEndStep(*tournament));
    TournamentHelper::SetReachedEndStep(*tournament, true);
    // After a restart the flag can come from the save alone, not from memory.
    Restart();
    EXPECT_TRUE(TournamentHelper::HasReachedEndStep(*tournament));
    TournamentHelper::SetReachedEndStep(*tournament, false);
    EXPECT_FALSE(TournamentHelper::HasReachedEndStep(*tournament));
}

TEST_F(TournamentHelperTest, SavedRankResetsWhenTheStepChanges) {
    // The arguments are the step's start, the rank and the crowns. They become the saved ones
    // through SaveInformation on the next line.
    TournamentHelper::SetNecessaryInformation(1000, 4, 17);
    TournamentHelper::SaveInformation();
    EXPECT_EQ(TournamentHelper::SavedRank(), 4);
    EXPECT_EQ(TournamentHelper::CurrentCrown(), 17);
    EXPECT_EQ(dataCache->GetStringFromFile(TournamentHelper::CURRENT_STEP_KEY), "1000");

    TournamentHelper::ResetIfNecessary(1000);
    EXPECT_EQ(TournamentHelper::SavedRank(), 4) << "the same step keeps its rank";
    // The step start moves from 1000 to 87400, one day on, and that change alone clears the saved
    // rank. The rank of -1, meaning none, is read back as 0.
    TournamentHelper::SetNecessaryInformation(87400, -1, 0);
    EXPECT_EQ(TournamentHelper::SavedRank(), 0) << "a new step starts from no rank";
    EXPECT_EQ(TournamentHelper::CurrentRank(), 0);
    // The new step start is written at once, without a call to SaveInformation; otherwise the next
    // look at the same step would reset the rank again.
    EXPECT_EQ(dataCache->GetStringFromFile(TournamentHelper::CURRENT_STEP_KEY), "87400");
}

TEST_F(TournamentHelperTest, ADivisionWithoutATableRewardsNothing) {
    // Even the first place gets nothing when the division has no table; the missing reward
    // converts to false.
    EXPECT_FALSE(TournamentHelper::GetRewardAtPosition(tournament->Divisions()[0], 1));
}

TEST_F(TournamentHelperTest, BestRewardIsKeptUntilTheTournamentEnds) {
    // The quantity of 0 is stored on purpose, to see it raised to 1 when it is read after the
    // restart.
    TournamentHelper::SaveBestReward(*tournament, {"currency_gems", 0});
    Restart();
    EXPECT_EQ(TournamentHelper::GetSavedBestReward(*tournament),
              (TournamentHelper::BestReward{"currency_gems", 1}))
        << "a saved quantity of 0 reads as 1";
    // The reward's keys are built from the slot, unlike the end-of-step flag, which uses the
    // tournament id.
    EXPECT_EQ(dataCache->GetStringFromFile("tournament_best_reward_classic_slot_id"), "currency_gems");

    // The last division shows it; another tournament's division shows nothing.
    const Division last = tournament->Divisions().back();
    EXPECT_EQ(TournamentHelper::GetDivisionBestReward(*tournament, last).id, "currency_gems");
    // The copy differs from the last division in its tournament alone, so a comparison by division
    // id would wrongly accept it.
    Division foreign = last;
    foreign.TournamentId = "other";
    EXPECT_EQ(TournamentHelper::GetDivisionBestReward(*tournament, foreign),
              TournamentHelper::BestReward{});
    // A chest is shown as the table's top prize instead (none without a table).
    TournamentHelper::SaveBestReward(*tournament, {"chest_gold", 1});
    EXPECT_EQ(TournamentHelper::GetDivisionBestReward(*tournament, last),
              TournamentHelper::BestReward{});

    // Reset at the end: the next read draws again; without a pool that is the empty reward.
    TournamentHelper::ResetBestReward(*tournament);
    // The quantity is read before GetSavedBestReward, because that call draws again and may write
    // these keys.
    EXPECT_EQ(dataCache->GetInt("tournament_best_reward_classic_slot_quantity"), 0);
    EXPECT_EQ(TournamentHelper::GetSavedBestReward(*tournament), TournamentHelper::BestReward{});
    EXPECT_EQ(dataCache->GetStringFromFile("tournament_best_reward_classic_slot_id"), "");
}

// The screens fill their translated texts' keys; a value holding its key must not be filled again
// (nor loop for ever), and an empty key changes nothing.
TEST(TournamentHelperText, FillsEveryKeyOnceAndLeavesAnEmptyKeyAlone) {
    // The member filled is the whole text expected after the replacement.
    struct Case {
        std::string text;
        std::string key;
        std::string value;
        std::string filled;
    };
    // The search has to go on behind the inserted value. In the second case the value contains the
    // key, and searching it again would wrap it in tags without end. With "{0}{0}" and an empty
    // value the text shrinks under the search, and the second key must still be found.
    const Case cases[] = {
        {"Rank #{0} of {0}", "{0}", "12", "Rank #12 of 12"},
        {"Ends in {[ENDS_IN]}", "{[ENDS_IN]}", "<b>{[ENDS_IN]}</b>", "Ends in <b>{[ENDS_IN]}</b>"},
        {"{0}{0}", "{0}", "", ""},
        {"No key here", "{0}", "3", "No key here"},
        {"Left alone", "", "", "Left alone"},
    };
    for (const Case& c : cases) {
        // ReplaceAll edits its argument in place, so it works on a copy and the failure message
        // can still show the original text.
        std::string text = c.text;
        TournamentHelper::ReplaceAll(text, c.key, c.value);
        EXPECT_EQ(text, c.filled) << c.text << " with " << c.key;
    }
}

}  // namespace
}  // namespace game::tournaments
