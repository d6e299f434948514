// A tournament over the player's real saves (the data cache against the local server): its
// progression on the device, the clock's step and week changes, promotion and seeds.
#include <gtest/gtest.h>

#include "tournaments/tournament.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/weekly_tournament_fixture.h"

namespace game::tournaments {
namespace {

// Drives a Tournament through a player's week: FetchPlayerProgression reads or creates the
// progression, InitializeTimers reports what the clock has changed since it last ran, and
// ProcessPlayerNextStep closes a step with a rank and a score. Time passes when a test moves the
// clock with SetNow and calls InitializeTimers again. Progression, seeds and balances outlive the
// object under test, so several tests build a second Tournament to see what was really stored. The
// last test ranks made-up players on a TournamentLeaderboard built over the same tournament.
constexpr int64_t kWednesday1000 = 1798624800;  // 2026-12-30 10:00:00 UTC
using testing::kDay;
using testing::kSunday2200;

class TournamentTest : public testing::WeeklyTournamentTest {
protected:
    // Wednesday 10:00 is 216000 seconds, or 2.5 days, after kSunday2200. With daily steps counted
    // from 0, step 2 is running at the start of each test, and the expectations on step 2 below
    // depend on it.
    void SetUp() override {
        WeeklyTournamentTest::SetUp();
        SetNow(kWednesday1000);
    }
};

// FetchPlayerProgression returns true when it had to create the progression and false when it
// found a saved one. The second call passes another league on purpose: getting league_1 back shows
// that the argument counts only for a new progression.
TEST_F(TournamentTest, ProgressionStaysOnTheDeviceAndSurvivesARestart) {
    auto tournament = Make();
    EXPECT_TRUE(tournament->FetchPlayerProgression("league_1"));
    EXPECT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::None);
    EXPECT_EQ(tournament->CurrentStep(), 2);
    EXPECT_EQ(tournament->PlayerStep(), 2) << "a new progression starts in the running step";
    EXPECT_TRUE(tournament->IsInProgress());
    EXPECT_EQ(tournament->PlayerDivision().Id, "bronze");
    // Step 2 began on Tuesday 22:00, twelve hours before the fixture's clock, so the start comes
    // from the week's start and not from the moment the player joined.
    EXPECT_EQ(tournament->StepStartTime(2), kSunday2200 + 2 * kDay);

    Restart();
    auto again = Make();
    EXPECT_FALSE(again->FetchPlayerProgression("league_9")) << "the saved one is read";
    ASSERT_NE(again->PlayerProgression(), nullptr);
    EXPECT_EQ(again->PlayerProgression()->leagueId, "league_1");
    EXPECT_EQ(again->PlayerProgression()->startTime, kSunday2200);
    EXPECT_EQ(again->PlayerStep(), 2);

    // Clearing must reach the saved slot as well as the object, which is why the check goes
    // through the static lookup by slot name and not through this instance.
    again->ClearProgression();
    EXPECT_EQ(Tournament::TournamentSlotProgression("classic_slot"), nullptr);
}

// InitializeTimers answers relative to the step and week it saw on its previous call, so the first
// call at step 2 gives None and sets the baseline for the later ones.
TEST_F(TournamentTest, TheClockMovesTheStepThenTheWeek) {
    auto tournament = Make();
    tournament->FetchPlayerProgression("league_1");
    ASSERT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::None);

    // Five seconds past the third day boundary puts the clock just inside step 3. CurrentStep
    // follows the clock at once, while PlayerStep waits for ProcessPlayerNextStep.
    SetNow(kSunday2200 + 3 * kDay + 5);
    EXPECT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::Step);
    EXPECT_EQ(tournament->CurrentStep(), 3);
    EXPECT_EQ(tournament->PlayerStep(), 2) << "the player stays until the step is validated";

    // Several steps later, then in the next week: the change of week wins.
    SetNow(kSunday2200 + 7 * kDay + 60);
    EXPECT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::Week);
    EXPECT_EQ(tournament->CurrentStep(), 0);
}

// Closes two steps in a row, first with a rank inside the five promoted places and then with the
// first rank outside them.
TEST_F(TournamentTest, ValidatingAStepPromotesWithinTheRanks) {
    auto tournament = Make();
    tournament->FetchPlayerProgression("league_1");
    tournament->InitializeTimers();
    SetNow(kSunday2200 + 3 * kDay + 5);
    tournament->InitializeTimers();
    // The arguments are the final rank and the score. Rank 3 is within the 5 promoted, so the
    // player enters step 3 in silver, and the result is filed under index 2, the step that was
    // just closed.
    ASSERT_TRUE(tournament->ProcessPlayerNextStep(3, 57));
    tournament->SavePlayerProgression(false);
    EXPECT_EQ(tournament->PlayerStep(), 3);
    EXPECT_EQ(tournament->PlayerDivision().Id, "silver");
    EXPECT_EQ(tournament->PlayerProgression()->stepProgressions[2],
              TournamentStepProgression(0, 3, 57));

    SetNow(kSunday2200 + 4 * kDay + 5);
    tournament->InitializeTimers();
    // Rank 6 closes the step and returns true all the same: the return value tells that the step
    // was processed, not that the player was promoted.
    ASSERT_TRUE(tournament->ProcessPlayerNextStep(6, 10));
    EXPECT_EQ(tournament->PlayerDivision().Id, "silver") << "6th of 5 promoted stays";

    Restart();
    auto again = Make();
    again->FetchPlayerProgression("league_1");
    // The explicit save came after the first validation, so the check after the restart asks for
    // the division at step 3, which was settled before that save.
    EXPECT_EQ(again->PlayerDivisionAtStep(3).Id, "silver") << "the promotion was saved";
}

// Both seeds must be reproducible: the expected values are computed again here from the player id,
// the week's start and the tournament id, or from the step in the case of the AI seed.
TEST_F(TournamentTest, SeedIsStoredPerWeekAndAIDrawsFollowTheStep) {
    auto tournament = Make();
    tournament->FetchPlayerProgression("league_1");
    tournament->InitializeTimers();
    const int32_t seed = tournament->GetSeed("player-a");
    EXPECT_EQ(seed, TournamentSeed("player-a", kSunday2200, "weekly"));
    // The number in the key is kSunday2200, so the stored seed belongs to a tournament and a week.
    // The player id is not part of the key, which is why asking for player-b returns the seed
    // already drawn for player-a.
    EXPECT_EQ(dataCache->GetInt("TOURNAMENT_SEED_weekly:1798408800"), seed);
    EXPECT_EQ(tournament->GetSeed("player-b"), seed) << "a stored seed is kept";
    // A start one week later leads to another key, so a new seed is drawn instead of the stored
    // one.
    EXPECT_NE(tournament->GetSeed("player-a", kSunday2200 + 7 * kDay), seed);

    const int32_t aiSeed = tournament->GetAISeed("player-a");
    // This new tournament has neither fetched a progression nor initialised its timers, and its
    // draw uses step 0. The first tournament, with its timers set, draws with the running step 2.
    EXPECT_EQ(Make()->GetAISeed("player-a", kSunday2200),
              AISeed("weekly:1798408800", 0, "player-a"));
    EXPECT_EQ(aiSeed, AISeed("weekly:1798408800", 2, "player-a"));
}

// The first call to GetTournamentStartTrophies records the balance and later calls return that
// record, so the first grant has to come before the first read.
TEST_F(TournamentTest, StartTrophiesAreTheFirstReadOfTheWeek) {
    auto tournament = Make();
    tournament->FetchPlayerProgression("league_1");
    tournament->InitializeTimers();
    Grant({{"currency_trophies", 420}});
    EXPECT_EQ(tournament->GetTournamentStartTrophies("player-a"), 420);
    Grant({{"currency_trophies", 80}});
    EXPECT_EQ(tournament->GetTournamentStartTrophies("player-a"), 420) << "kept for the week";
    // The key ends with the week's seed. As another week has another seed, its start trophies are
    // recorded under a different key.
    const std::string key = std::string(Tournament::START_TROPHIES_KEY) +
                            std::to_string(tournament->GetSeed("player-a"));
    EXPECT_EQ(dataCache->GetInt(key), 420);

    // From bronze, three steps up give silver, gold and gold again. The single step down then
    // lands on silver, which shows that the extra step up was not counted beyond the top.
    tournament->ForceDivision(true);
    tournament->ForceDivision(true);
    tournament->ForceDivision(true);
    EXPECT_EQ(tournament->PlayerDivision().Id, "gold") << "clamped to the ladder";
    tournament->ForceDivision(false);
    EXPECT_EQ(tournament->PlayerDivision().Id, "silver");
}

TEST_F(TournamentTest, NoDivisionsIsAnErrorToTheCaller) {
    // The id has to change before Make, which hands data to the constructor. The fixture fills in
    // divisions under "weekly" and none under this id.
    data.Id = "empty";
    auto tournament = Make();
    EXPECT_TRUE(tournament->Divisions().empty());
    // The index answers -1 for an empty ladder, while PlayerDivision has no division to return and
    // throws, so a caller can test the index first.
    EXPECT_EQ(tournament->CurrentDivisionIndex(), -1);
    EXPECT_THROW(tournament->PlayerDivision(), std::runtime_error);
    EXPECT_FALSE(tournament->ProcessPlayerNextStep(1, 1)) << "no progression";
}

}  // namespace
}  // namespace game::tournaments

namespace game::tournaments {
namespace {

// The score is the player's balance of currency_crowns and not a separate counter, so both are
// checked after the additions and after the reset. Amounts add up and may be negative: 7 + 5 - 2
// leaves 10.
TEST_F(TournamentTest, CrownsAreTheScoreAndResetToZero) {
    auto tournament = Make();
    EXPECT_EQ(tournament->CurrentScore(), 0);
    tournament->IncreaseTournamentScore(7);
    tournament->IncreaseTournamentScore(5);
    EXPECT_EQ(tournament->CurrentScore(), 12);
    EXPECT_EQ(Held("currency_crowns"), 12);
    tournament->IncreaseTournamentScore(-2);
    EXPECT_EQ(tournament->CurrentScore(), 10);
    tournament->ResetTournamentScore();
    EXPECT_EQ(tournament->CurrentScore(), 0);
    EXPECT_EQ(Held("currency_crowns"), 0);
}

// Rank 1 first lifts the player to silver. Without that promotion, finding bronze in the next week
// would prove nothing about the reset.
TEST_F(TournamentTest, TheEndOfTheWeekStartsTheNextInTheFirstDivision) {
    auto tournament = Make();
    tournament->FetchPlayerProgression("league_1");
    tournament->InitializeTimers();
    SetNow(kSunday2200 + 3 * kDay + 5);
    tournament->InitializeTimers();
    tournament->ProcessPlayerNextStep(1, 30);
    tournament->SavePlayerProgression(false);
    tournament->IncreaseTournamentScore(30);
    // Set by hand so that the false read after ValidateTournament shows the flag being cleared and
    // not merely absent. The key ends with the tournament id.
    dataCache->SetBool("tournament_end_reachedweekly", true);

    SetNow(kSunday2200 + 7 * kDay + 5);
    ASSERT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::Week);
    // Validating the finished week removes the slot's progression, empties the score and clears
    // the flag. The next FetchPlayerProgression therefore creates a new progression, dated to the
    // new week's start.
    tournament->ValidateTournament();
    EXPECT_EQ(Tournament::TournamentSlotProgression("classic_slot"), nullptr);
    EXPECT_EQ(tournament->CurrentScore(), 0);
    EXPECT_FALSE(dataCache->GetBool("tournament_end_reachedweekly"));

    auto next = Make();
    EXPECT_TRUE(next->FetchPlayerProgression("league_1"));
    next->InitializeTimers();
    EXPECT_EQ(next->PlayerDivision().Id, "bronze");
    EXPECT_EQ(next->PlayerProgression()->startTime, kSunday2200 + 7 * kDay);
}

TEST_F(TournamentTest, StepsPastAShortScheduleEndNothing) {
    // Three daily steps: from Wednesday 22:00 the week has no step left until Sunday.
    TournamentSchedule shortWeek;
    // Steps 0 to 2 fill the first three days and days 3 to 6 have none. The end of step 2 must be
    // reported a single time, and the four days after it must not look like further step changes.
    shortWeek.stepNumber = 3;
    auto tournament = std::make_shared<Tournament>(data, configuration, shortWeek);
    SetNow(kSunday2200 + 2 * kDay + 60);
    tournament->FetchPlayerProgression("league_1");
    ASSERT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::None);
    SetNow(kSunday2200 + 3 * kDay + 60);
    EXPECT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::Step)
        << "the last step ends once";
    EXPECT_FALSE(tournament->IsInProgress());
    ASSERT_TRUE(tournament->ProcessPlayerNextStep(1, 9));
    // Closing the last step leaves the player at 3, one past the last valid index, which is how a
    // finished schedule reads.
    EXPECT_EQ(tournament->PlayerStep(), 3);
    for (int32_t day = 4; day < 7; ++day) {
        SetNow(kSunday2200 + day * kDay + 60);
        EXPECT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::None) << "day " << day;
    }
    SetNow(kSunday2200 + 7 * kDay + 60);
    EXPECT_EQ(tournament->InitializeTimers(), Tournament::ClockChange::Week);
}

}  // namespace
}  // namespace game::tournaments

namespace game::tournaments {
namespace {

// A player with a fixed score, so a test decides the ranking. The kind also sets the activity: a
// Local player is online and was last active at kWednesday1000, any other is offline with a time
// of 0.
class Racer : public ATournamentPlayer {
public:
    Racer(Kind kind, std::string name, int32_t score)
        : _kind(kind), _name(std::move(name)), _score(score) {}
    Kind PlayerKind() const override { return _kind; }
    std::string PlayerName() const override { return _name; }
    std::string SkinId() const override { return ""; }
    std::string CoachIconId() const override { return ""; }
    int32_t CurrentScore() const override { return _score; }
    bool IsOnline() const override { return _kind == Kind::Local; }
    int64_t LastActivityTime() const override { return _kind == Kind::Local ? kWednesday1000 : 0; }
    bool IsVip() const override { return false; }

private:
    Kind _kind;
    std::string _name;
    int32_t _score;
};

TEST_F(TournamentTest, LeaderboardOfAStepRanksItsField) {
    auto tournament = Make();
    tournament->FetchPlayerProgression("league_1");
    tournament->InitializeTimers();
    TournamentLeaderboard board(tournament);
    EXPECT_EQ(board.StepIdx(), 2);
    EXPECT_EQ(board.StepStartTime(), kSunday2200 + 2 * kDay);
    EXPECT_EQ(board.StepEndTime(), kSunday2200 + 3 * kDay);
    EXPECT_EQ(board.GetDivision().Id, "bronze");
    EXPECT_EQ(board.NextDivision()->Id, "silver");
    // Ranks count from 1, which leaves 0 free to mean that the local player has not been ranked.
    EXPECT_EQ(board.LocalPlayerRank(), 0) << "nothing ranked yet";

    std::vector<TournamentPlayerPtr> field;
    // The opponents score 10, 9, 8, 7, 6 and 5, and the local player 8. He ties with "ai2" and is
    // listed before it, so he is third although he was added last.
    for (int i = 0; i < 6; ++i)
        field.push_back(
            std::make_shared<Racer>(ATournamentPlayer::Kind::AI, "ai" + std::to_string(i), 10 - i));
    field.push_back(std::make_shared<Racer>(ATournamentPlayer::Kind::Local, "me", 8));
    board.RankPlayers(field);
    ASSERT_EQ(board.RankedTournamentPlayers().size(), 7u);
    EXPECT_EQ(board.LocalPlayerRank(), 3) << "ahead of the simulated opponent of the same score";
    EXPECT_TRUE(board.LocalPlayerRanked().IsPromoted);
    // Five places are promoted, so rank 6, the opponent with a score of 6, is the first one left
    // out.
    EXPECT_FALSE(board.GetPlayerAtRank(6).IsPromoted);
    // 107 is the exact length of the four expected lines, so whatever follows them is not
    // compared. The text counts steps from 1, so index 2 prints as Step 3.
    EXPECT_EQ(board.ToString().substr(0, 107),
              "Leaderboard for Step 3 at division bronze\nNext division: silver \n"
              "Date: 29/12/2026 - 30/12/2026 \n7 players \n");

    // The field keeps one local player.
    tournament->AddPlayers(field);
    // The field already holds seven players, one of them local. The second local player adds
    // nothing to the count and the AI one does, so the total is 8 and not 9.
    tournament->AddPlayer(std::make_shared<Racer>(ATournamentPlayer::Kind::Local, "me again", 0));
    tournament->AddPlayer(std::make_shared<Racer>(ATournamentPlayer::Kind::AI, "late", 0));
    EXPECT_EQ(tournament->TournamentPlayers().size(), 8u);

    // A last week's leaderboard is dated by its own start.
    TournamentLeaderboard lastWeek(tournament, 6, kSunday2200 - 7 * kDay);
    EXPECT_EQ(lastWeek.StepEndTime(), kSunday2200);
}

}  // namespace
}  // namespace game::tournaments
