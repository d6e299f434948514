#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inventory/rewards/leaderboard_reward.h"
#include "tournaments/tournament.h"

namespace game::tournaments {

/// What a tournament pays by rank, the flag that the end of a step has been shown, and the
/// last rank and step start that the leaderboard screen compares against. Main thread only.
class TournamentHelper {
public:
    static constexpr const char* LAST_RANK_KEY = "tournament_last_rank";
    static constexpr const char* CURRENT_STEP_KEY = "tournament_last_date";
    static constexpr const char* END_STEP_REACHED = "tournament_end_reached";

    /// The reward table of the division's leaderboard id, or none.
    static const LeaderboardReward* RewardTable(const Division& division);
    /// The element that pays `position` in the division's table, or none.
    static std::optional<LeaderboardRewardElement> GetRewardAtPosition(const Division& division,
                                                                      int32_t position);
    static bool IsLastDivision(const Tournament& tournament, const Division& division);
    /// In the last division and ranked within its qualifying ranks (a rank of at least 1).
    static bool IsEligibleForTournamentBestReward(const Tournament& tournament, int32_t localRank);

    /// "tournament_end_reached" + the tournament's id (no separator: saves hold it).
    static std::string EndStepKey(const Tournament& tournament) {
        return END_STEP_REACHED + tournament.Data().Id;
    }
    static bool HasReachedEndStep(const Tournament& tournament);
    static void SetReachedEndStep(const Tournament& tournament, bool reached);

    /// Notes the local rank and crowns of a step that starts at `stepStart`, after resetting
    /// the saved rank when the step changed since it was saved.
    static void SetNecessaryInformation(int64_t stepStart, int32_t localRank, int32_t localScore);
    /// The same for the tournament's step timer and current leaderboard; false without a step
    /// timer. Without a local entry the rank is 0 and the crowns are the tournament's score.
    static bool SetNecessaryInformation(Tournament& tournament);
    /// In the last division and ranked within its qualifying ranks in the current leaderboard.
    static bool IsEligibleForTournamentBestReward(Tournament& tournament);
    static bool IsEligibleForTournamentBestReward(const Tournament& tournament,
                                                  const RankedTournamentPlayer& local) {
        return IsEligibleForTournamentBestReward(tournament, local.Rank);
    }
    /// The end of a tournament: the manager drops it, validates it and builds the slot again.
    static void EndTournament(const TournamentPtr& tournament);
    /// The saved rank to 0 when the saved step start differs from `stepStart`; the start saved.
    static void ResetIfNecessary(int64_t stepStart);
    static void SaveInformation();
    static void SaveStepStartTime(int64_t stepStart);
    static int32_t SavedRank();

    /// A best reward: a resource id and its quantity.
    struct BestReward {
        std::string id;
        int32_t quantity = 0;
        friend bool operator==(const BestReward&, const BestReward&) = default;
    };
    static std::string BestRewardIdKey(const Tournament& tournament) {
        return "tournament_best_reward_" + tournament.Data().Slot + "_id";
    }
    static std::string BestRewardQuantityKey(const Tournament& tournament) {
        return "tournament_best_reward_" + tournament.Data().Slot + "_quantity";
    }
    /// One draw from the tournament's best-reward pool; empty (logged) when none can be drawn.
    static BestReward GenerateTournamentBestReward(const Tournament& tournament);
    /// The saved best reward (quantity at least 1), drawn and saved first when none is saved.
    static BestReward GetSavedBestReward(const Tournament& tournament);
    static void SaveBestReward(const Tournament& tournament, const BestReward& reward);
    /// Forgets the best reward, so that the next read draws the next week's.
    static void ResetBestReward(const Tournament& tournament);
    /// The best reward a division shows: the saved one in the last division unless it is a
    /// chest, else the top of the division's table; empty for a division of another tournament.
    static BestReward GetDivisionBestReward(const Tournament& tournament, const Division& division);

    static int32_t CurrentRank() { return _currentRank; }
    static int32_t CurrentCrown() { return _currentCrown; }

    /// Fills every `key` of a translated text ("{0}", "{[ENDS_IN]}") with `value`; a value that
    /// holds the key is not filled again. An empty key leaves the text as it is.
    static void ReplaceAll(std::string& text, std::string_view key, std::string_view value);

private:
    static inline int32_t _currentRank = 0;
    static inline int32_t _currentCrown = 0;
};

}  // namespace game::tournaments
