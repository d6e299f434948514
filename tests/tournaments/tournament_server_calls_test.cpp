// The field of a step with the game server's real players, through the calls the social
// synchronisation installs: how many are asked for, with which filters, and how they show.
#include <gtest/gtest.h>

#include "inventory/inventory_fixture.h"
#include "tournaments/tournament_manager.h"
#include "tournaments/tournament_player_kinds.h"
#include "tournaments/tournament_server_calls.h"

namespace game::tournaments {
namespace {

// Records the last request made to ServedPlayers, so the test can check what the tournament asked
// for as well as what it did with the answer.
struct Asked {
    int32_t count = 0;
    std::map<std::string, std::string> filters;
    int64_t stepEnd = 0;
};
// The installed calls are plain functions without state of their own, so the request is kept at
// file level.
Asked asked;

// The server of this test answers only the tournament it serves, with four players.
engine::Task<std::vector<RealPlayerEntry>> ServedPlayers(TournamentPtr tournament, int32_t, int32_t count,
                                                         std::map<std::string, std::string> filters,
                                                         int64_t stepEnd) {
    std::vector<RealPlayerEntry> entries;
    // The calls are not uninstalled afterwards. A tournament of another test therefore gets an
    // empty answer and leaves the recorded request untouched.
    if (tournament->Data().Id != "served") co_return entries;
    asked = {count, filters, stepEnd};
    for (int i = 0; i < 4; ++i) {
        RealPlayerEntry entry;
        entry.profile.userId = "user-" + std::to_string(i);
        entry.profile.skinId = "skin_sunny";
        // The four players score 10, 9, 8 and 7 and take positions 1 to 4.
        entry.score = 10 - i;
        entry.position = i + 1;
        entries.push_back(entry);
    }
    co_return entries;
}

engine::Task<bool> NoSubmit(TournamentPtr, int32_t, int32_t) { co_return false; }

TEST(TournamentServerCalls, AFieldHoldsTheServersPlayersThenSimulatedOnesForThePlacesLeft) {
    // If the calls are already installed, as when the test is repeated in one process, they are
    // not installed again.
    if (!TournamentServerCalls::IsInstalled()) TournamentServerCalls::Install(&ServedPlayers, &NoSubmit);
    gamedata::TournamentConfig configuration;
    gamedata::SerializedTournamentDivisionItem row;
    row.TOURNAMENT_DIVISION_ID = "bronze";
    row.LINKED_TOURNAMENT_ID = "served";
    row.TOTAL_PLAYERS = 20;
    row.REAL_PLAYERS_RATIO = 0.5f;
    (*configuration.Divisions)["served"] = {row};
    TournamentData data;
    data.Id = "served";
    data.Slot = "classic_slot";
    auto tournament = std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
    auto field = TournamentManager::GetTournamentPlayers(tournament, 2, true, std::nullopt);
    // ServedPlayers never suspends, so the field is expected to be ready on return. This must hold
    // before Result is read.
    ASSERT_TRUE(field.IsCompleted());
    const auto players = field.Result();
    EXPECT_EQ(asked.count, 10) << "half of the 20 places";
    EXPECT_EQ(asked.filters["tournamentDivision"], "bronze");
    // The requested end is that of step 2 itself, its start plus one step's duration, and the
    // expiry filter must carry the same time as text.
    EXPECT_EQ(asked.stepEnd, tournament->StepStartTime(2) + tournament->StepDuration());
    EXPECT_EQ(asked.filters["tournamentExpiryTime"], std::to_string(asked.stepEnd));
    // The local player and the four from the server are certain. The number of simulated ones is
    // left open, and the check keeps the indexing below within range.
    ASSERT_GE(players.size(), 5u);
    EXPECT_TRUE(players[0]->IsLocal());
    for (size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(players[i]->PlayerKind(), ATournamentPlayer::Kind::Online) << i;
        EXPECT_EQ(players[i]->CoachIconId(), "coachicon_icon_banana");
        // The server's order is kept behind the local player: index 1 has 10 points and index 4
        // has 7.
        EXPECT_EQ(players[i]->CurrentScore(), int32_t(11 - i));
    }
}

}  // namespace
}  // namespace game::tournaments
