// A tournament step's real opponents and the player's score against the local server: the
// throttles, the opponents remembered across a restart, and the gates of a submission.

#include "engine/time/clock.h"
#include "social/package/leaderboard_module.h"
#include "social/sync/social_tournament_manager.h"
#include "social_game_fixture.h"
#include "tournaments/tournament.h"

namespace game::social::testing {
namespace {

using tournaments::Tournament;

// Runs the tournament code against the local server, with opponents who are real players of it.
// The tests share one step end, which names the group of the division as well as the end of the
// step.
class TournamentSyncTest : public SocialGameTest {
protected:
    void SetUp() override {
        SocialGameTest::SetUp();
        StartService();
        const engine::DateTime now(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
        // Unix seconds, one hour ahead. That is well clear of the last five minutes, in which a
        // score is refused, so a submission with `stepEnd` fails only for the reason its test sets
        // up.
        stepEnd = static_cast<int64_t>((now - engine::DateTime::UnixEpoch()).TotalSeconds()) + 3600;
    }

    // The division is filed under "weekly", the id of the tournament data, which links the two.
    // The slot is the board that Opponent submits to and the key the history is loaded by. A ratio
    // of 0 makes a division without real players.
    std::shared_ptr<Tournament> MakeTournament(float ratio) {
        gamedata::TournamentConfig configuration;
        gamedata::SerializedTournamentDivisionItem row;
        row.TOURNAMENT_DIVISION_ID = "bronze";
        row.LINKED_TOURNAMENT_ID = "weekly";
        row.TOTAL_PLAYERS = 50;
        row.PROMOTED_PLAYERS = 5;
        row.REAL_PLAYERS_RATIO = ratio;
        (*configuration.Divisions)["weekly"] = {row};
        tournaments::TournamentData data;
        data.Id = "weekly";
        data.Slot = "classic_slot";
        return std::make_shared<Tournament>(data, configuration, tournaments::TournamentSchedule{});
    }
    /// A player of the division with a score on the step's board.
    ps::testing::Player Opponent(const std::string& id, int32_t score) {
        ps::testing::Player player = MakePlayer(id);
        // Joining the division: a fetch that sends data puts the player in its group.
        ps::LeaderboardFilter filter;
        for (const auto& [key, value] : Filters()) filter[key] = engine::JsonValue(value);
        // This must come before the submission: the score counts for the group only once the
        // player has joined it. The filters and the step end are those the manager asks with
        // later, so both meet in the same group.
        Result(player.leaderboards->AsyncFetchFilteredLeaderboard("classic_slot", filter, {}, 10,
                                                                  stepEnd, true));
        const auto answer =
            Result(player.leaderboards->AsyncSubmitLeaderboard("classic_slot", score, stepEnd));
        EXPECT_EQ(answer.status, ps::ResponseStatus::OK);
        return player;
    }
    // Counts the requests whose path contains the name since the last ClearRequests, so a test
    // clears them first to leave out the calls of its own preparation.
    int Calls(const char* name) {
        int count = 0;
        for (const auto& request : server->Requests())
            count += request.path.find(name) != std::string::npos;
        return count;
    }
    std::map<std::string, std::string> Filters() {
        return {{"tournamentDivision", "bronze"}, {"tournamentExpiryTime", std::to_string(stepEnd)}};
    }

    int64_t stepEnd = 0;
};

TEST_F(TournamentSyncTest, AStepFetchesItsOpponentsOnceAPeriodAndAsksForTheSameOnesAfterARestart) {
    ps::testing::Player ada = Opponent("device-ada-cup", 30);
    ps::testing::Player bo = Opponent("device-bo-cup", 20);
    auto tournament = MakeTournament(0.5f);
    auto& manager = engine::New<SocialTournamentManager>();
    StartScene({&manager});
    // Making the opponents sent requests too; without this they could be counted with the
    // manager's.
    server->ClearRequests();
    const LeaderboardEntries first =
        Result(manager.FetchTournamentLeaderboard(tournament, 0, 10, Filters(), stepEnd));
    ASSERT_EQ(first.leaderboardEntries.size(), 2u);
    EXPECT_EQ(first.expiryTime, stepEnd);
    // Highest score first: ada with 30, then bo with 20.
    EXPECT_EQ(first.GetIds(), (std::vector<std::string>{ada.userId, bo.userId}));
    EXPECT_EQ(Calls("list_filtered_leaderboard_records"), 1);

    // Within the minute the same step end answers from memory.
    Result(manager.FetchTournamentLeaderboard(tournament, 0, 10, Filters(), stepEnd));
    EXPECT_EQ(Calls("list_filtered_leaderboard_records"), 1);

    // A restart: the step asks the server for exactly the remembered players.
    auto& restarted = engine::New<SocialTournamentManager>();
    // This manager is not in the started scene, so it is started by hand. It has nothing in
    // memory, and what it knows of the opponents can only come from the saved history.
    restarted.SafeStart();
    server->ClearRequests();
    const LeaderboardEntries again =
        Result(restarted.FetchTournamentLeaderboard(tournament, 0, 10, Filters(), stepEnd));
    EXPECT_EQ(again.GetIds(), first.GetIds());
    std::string body;
    for (const auto& request : server->Requests()) {
        if (request.path.find("list_filtered_leaderboard_records") != std::string::npos)
            body = request.body;
    }
    EXPECT_NE(body.find(ada.userId), std::string::npos) << body;
    // The history is kept by slot. The second fetch has the step end that is already recorded, so
    // the list stays at one.
    EXPECT_EQ(LeaderboardEntriesHistory::Load("classic_slot").history.size(), 1u)
        << "no second record of the same step end";

    // A division without real players fetches nobody.
    auto empty = MakeTournament(0);
    server->ClearRequests();
    EXPECT_TRUE(Result(restarted.FetchTournamentLeaderboard(empty, 1, 10, Filters(), stepEnd))
                    .leaderboardEntries.empty());
    EXPECT_EQ(Calls("list_filtered_leaderboard_records"), 0);
}

TEST_F(TournamentSyncTest, TheHistoryKeepsTheThreeLatestStepEnds) {
    LeaderboardEntriesHistory history;
    // Added out of order so that the result shows sorting as well as trimming: of 100, 400, 200
    // and 300, the list read back is 400, 300, 200, and the oldest, 100, is dropped.
    for (int64_t end : {100, 400, 200, 300}) {
        LeaderboardEntries entries(end);
        // One blank entry is enough; a record without entries is refused, as the one for 500 below
        // shows.
        entries.leaderboardEntries.push_back({});
        EXPECT_TRUE(history.TryAdd(entries));
    }
    LeaderboardEntries twice(300);
    twice.leaderboardEntries.push_back({});
    EXPECT_FALSE(history.TryAdd(twice));
    EXPECT_FALSE(history.TryAdd(LeaderboardEntries(500))) << "no entries";
    // The order and the limit are checked after a save and a load, which is what a restarted game
    // gets.
    LeaderboardEntriesHistory::Save("slot_a", history);
    const auto kept = LeaderboardEntriesHistory::Load("slot_a");
    ASSERT_EQ(kept.history.size(), 3u);
    EXPECT_EQ(kept.history[0].expiryTime, 400);
    EXPECT_EQ(kept.history[2].expiryTime, 200);
}

TEST_F(TournamentSyncTest, AScoreGoesOnceThroughItsGatesAndAFailedOneIsSentAgain) {
    auto tournament = MakeTournament(0.5f);
    auto shared = std::make_shared<TournamentSynchronizer>(*tournament, 0);

    // The server refuses: the score is not remembered as sent.
    server->SetAnswer("rpc/submit_tournament_score", 500, R"({"code":13,"message":"down"})");
    EXPECT_FALSE(Result(shared->SubmitTournamentLeaderboardScore(12, stepEnd)));
    server->ClearAnswers();
    // The score is stored only after the server takes it. Stored earlier, 12 would count as sent
    // and never reach the board.
    EXPECT_EQ(shared->StoredScore(), 0);

    // A synchronizer with no attempt behind it, sending to the real server again now that the
    // scripted answer is cleared.
    auto other = std::make_shared<TournamentSynchronizer>(*tournament, 0);
    server->ClearRequests();
    EXPECT_TRUE(Result(other->SubmitTournamentLeaderboardScore(12, stepEnd)));
    EXPECT_EQ(other->StoredScore(), 12);
    // The same score of 12 again is turned down before any request: the count below stays at 1.
    EXPECT_FALSE(Result(other->SubmitTournamentLeaderboardScore(12, stepEnd)));
    EXPECT_EQ(Calls("submit_tournament_score"), 1);

    auto late = std::make_shared<TournamentSynchronizer>(*tournament, 0);
    const engine::DateTime now(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
    const int64_t nowSeconds =
        static_cast<int64_t>((now - engine::DateTime::UnixEpoch()).TotalSeconds());
    // The last five minutes are 300 seconds, and time passing during the test only brings the end
    // nearer, so 299 is sure to fall inside. The score of 14 differs from the 12 already sent, so
    // it is not refused as a repeat.
    EXPECT_FALSE(Result(late->SubmitTournamentLeaderboardScore(14, nowSeconds + 299)))
        << "nothing in a step's last five minutes";
    // Here the end is an hour away, so it is the score of zero that is refused.
    EXPECT_FALSE(Result(late->SubmitTournamentLeaderboardScore(0, stepEnd)));
    EXPECT_EQ(late->StoredScore(), 0);
    // The requests were not cleared since the accepted score, so the one call is still that one
    // and neither of these two reached the server.
    EXPECT_EQ(Calls("submit_tournament_score"), 1);
}

}  // namespace
}  // namespace game::social::testing
