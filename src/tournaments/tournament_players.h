#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inventory/rewards/leaderboard_reward.h"
#include "tournaments/tournament_model.h"

namespace game::tournaments {

/// One player of a tournament step's field: the local player, a real player from the game
/// server, a simulated opponent or a display copy.
class ATournamentPlayer {
public:
    /// Seconds since the last activity below which a real player shows as online.
    static constexpr int64_t OnlineDelayInSeconds = 600;

    enum class Kind : uint8_t { Local, Online, AI, Dummy };

    virtual ~ATournamentPlayer() = default;

    virtual Kind PlayerKind() const = 0;
    virtual std::string PlayerName() const = 0;
    virtual std::string SkinId() const = 0;
    virtual std::string CoachIconId() const = 0;
    virtual int32_t CurrentScore() const = 0;
    virtual bool IsOnline() const = 0;
    virtual int64_t LastActivityTime() const = 0;
    virtual bool IsVip() const = 0;

    bool IsLocal() const { return PlayerKind() == Kind::Local; }
    /// Negative when this player ranks first: the higher score; on equal scores a local player
    /// before a simulated one, else the earlier last activity (low 32 bits). The order is
    /// cyclic among equal scores (local before simulated before online before local).
    int32_t CompareTo(const ATournamentPlayer& other) const;
    std::string ToString() const;
};

using TournamentPlayerPtr = std::shared_ptr<ATournamentPlayer>;

/// One line of a sorted field; the empty record (rank 0, no player) means none was found.
struct RankedTournamentPlayer {
    int32_t Rank = 0;
    TournamentPlayerPtr TournamentPlayer;
    bool IsPromoted = false;
    std::optional<LeaderboardRewardElement> Reward;

    friend bool operator==(const RankedTournamentPlayer& a, const RankedTournamentPlayer& b) {
        return a.Rank == b.Rank;
    }
    std::string ToString() const;
};

/// Sorts the field in place by `CompareTo`. The ordering is cyclic among equal scores, so the
/// sort is an insertion sort: one fixed answer for one field in one order, whatever the ties.
void SortField(std::vector<TournamentPlayerPtr>& field);

/// Ranks a sorted field from 1: promoted within `promotedPlayers` unless `lastDivision`, each
/// rank paid from `rewards` (none when null).
std::vector<RankedTournamentPlayer> RankField(const std::vector<TournamentPlayerPtr>& sorted,
                                              int32_t promotedPlayers, bool lastDivision,
                                              const LeaderboardReward* rewards);

/// The first local entry, or the empty record.
RankedTournamentPlayer LocalPlayerRanked(const std::vector<RankedTournamentPlayer>& ranked);
/// The same in place: the entry itself, or a shared empty record.
const RankedTournamentPlayer& LocalPlayerEntry(const std::vector<RankedTournamentPlayer>& ranked);
/// The first entry of that rank, or the empty record.
RankedTournamentPlayer PlayerAtRank(const std::vector<RankedTournamentPlayer>& ranked,
                                    int32_t rank);

/// The element of a reward table that pays `rank`, or none.
std::optional<LeaderboardRewardElement> RewardAtRank(const LeaderboardReward* rewards,
                                                     int32_t rank);

/// Where a step leads: whether the tournament has another step at all (`currentStep` below
/// `stepNumber`) and, when the rank is within the division's promoted players, the next
/// division; otherwise `next` stays the player's division.
bool HasNextStep(const std::vector<Division>& divisions, const Division& playerDivision,
                 int32_t currentStep, int32_t stepNumber, int32_t localRank, Division& next);

/// Records the ended step in the progression and moves it to `currentStep`: the final rank
/// and score into the entry of the progression's step, the division of the next step (rank
/// 100) into the entry of `currentStep`. A rank below 1 records nothing. The progression's
/// step becomes `currentStep`.
void RecordStepEnd(TournamentProgression& progression, const std::vector<Division>& divisions,
                   const Division& playerDivision, int32_t currentStep, int32_t stepNumber,
                   int32_t localRank, int32_t localScore);

/// The rank placeholder of a step that is yet to be played.
inline constexpr int32_t PLACEHOLDER_RANK = 100;

}  // namespace game::tournaments
