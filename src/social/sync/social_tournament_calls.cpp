// The tournaments reach the game server's leaderboards through the social tournament manager:
// the two calls are installed once, when the manager first starts, so that a program without
// the manager keeps the tournaments' own answer of no real players.
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "social/sync/social_tournament_manager.h"
#include "tournaments/tournament_server_calls.h"

namespace game::social {
namespace {

SocialTournamentManager* Manager() { return RunningManager<SocialTournamentManager>(); }

engine::Task<std::vector<tournaments::RealPlayerEntry>> FetchRealPlayers(
    tournaments::TournamentPtr tournament, int32_t step, int32_t count,
    std::map<std::string, std::string> filters, int64_t stepEnd) {
    std::vector<tournaments::RealPlayerEntry> players;
    SocialTournamentManager* manager = Manager();
    if (!manager || !tournament) co_return players;
    const LeaderboardEntries entries = co_await manager->FetchTournamentLeaderboard(
        tournament, step, count, std::move(filters), stepEnd);
    for (const TournamentLeaderboardEntry& entry : entries.leaderboardEntries)
        players.push_back({entry.profile, entry.position, entry.score});
    co_return players;
}

engine::Task<bool> SubmitPlayerScore(tournaments::TournamentPtr tournament, int32_t score,
                               int32_t step) {
    SocialTournamentManager* manager = Manager();
    if (!manager || !tournament) co_return false;
    co_return co_await manager->SubmitScore(std::move(tournament), score, step);
}

}  // namespace

void SocialTournamentManager::InstallServerCalls() {
    if (tournaments::TournamentServerCalls::IsInstalled()) return;
    tournaments::TournamentServerCalls::Install(&FetchRealPlayers, &SubmitPlayerScore);
}
}  // namespace game::social
