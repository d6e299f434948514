#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tournaments/tournament.h"
#include "tournaments/tournament_players.h"

namespace game::tournaments {

/// The ranked field of one step of one week: its division and the next, its dates, and the
/// players in rank order once ranked.
class TournamentLeaderboard : public std::enable_shared_from_this<TournamentLeaderboard> {
public:
    static constexpr const char* LOG_EMITTER = "TournamentLeaderboard";

    /// For `step` (the tournament's running step when none) of the week starting at `start`
    /// (this week's when none).
    TournamentLeaderboard(TournamentPtr tournament, std::optional<int32_t> step = std::nullopt,
                          std::optional<int64_t> start = std::nullopt);

    /// Fetches the step's field for this leaderboard's own week, then ranks it.
    engine::Task<TournamentLeaderboardPtr> SortPlayers(bool finalScores);
    /// Sorts the field and ranks it against the player's current division: its promoted
    /// ranks (none in the last division) and its rewards by rank.
    void RankPlayers(std::vector<TournamentPlayerPtr> field);

    const std::vector<RankedTournamentPlayer>& RankedTournamentPlayers() const { return _ranked; }
    /// The tournament it ranks; null once nothing else holds it.
    TournamentPtr GetTournament() const { return _tournament.lock(); }
    int64_t TournamentStartTime() const { return _tournamentStartTime; }
    int32_t StepIdx() const { return _stepIdx; }
    int32_t StepStartTime() const { return _stepStartTime; }
    int32_t StepEndTime() const { return _stepEndTime; }
    const Division& GetDivision() const { return _division; }
    const std::optional<Division>& NextDivision() const { return _nextDivision; }

    RankedTournamentPlayer LocalPlayerRanked() const { return tournaments::LocalPlayerRanked(_ranked); }
    /// The same in place, valid while the leaderboard lives.
    const RankedTournamentPlayer& LocalPlayerEntry() const {
        return tournaments::LocalPlayerEntry(_ranked);
    }
    /// The local entry's rank; 0 when absent.
    int32_t LocalPlayerRank() const { return std::max(LocalPlayerRanked().Rank, 0); }
    RankedTournamentPlayer GetPlayerAtRank(int32_t rank) const { return PlayerAtRank(_ranked, rank); }
    std::string ToString() const;

private:
    std::vector<RankedTournamentPlayer> _ranked;
    // The tournament keeps its last leaderboard: the leaderboard only refers back to it.
    std::weak_ptr<Tournament> _tournament;
    int64_t _tournamentStartTime = 0;
    int32_t _stepIdx = 0;
    int32_t _stepStartTime = 0;
    int32_t _stepEndTime = 0;
    Division _division;
    std::optional<Division> _nextDivision;
};

}  // namespace game::tournaments
