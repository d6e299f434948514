/*
 * Orders a step's field, turns the order into ranks, promotions and rewards, and writes the local
 * player's result into the progression. A field goes through `SortField` first and then
 * `RankField`, which takes the order as given; the lookups below search that ranked list. At the
 * end of a step the local rank and score go to `RecordStepEnd`, which asks `HasNextStep` for the
 * division to play next. The functions share no changing state: what they alter is passed in by
 * the caller.
 */
#include "tournaments/tournament_players.h"

#include <algorithm>

#include "engine/base/stable_sort.h"

namespace game::tournaments {

int32_t ATournamentPlayer::CompareTo(const ATournamentPlayer& other) const {
    // Widened to 64 bits because the difference of two 32-bit scores can overflow: 2000000000 less
    // -2000000000 is 4000000000. With 80 against the other's 50 the result is -30, so this player
    // comes first.
    const int64_t byScore = static_cast<int64_t>(other.CurrentScore()) - CurrentScore();
    if (byScore != 0) return byScore < 0 ? -1 : 1;
    if (PlayerKind() == Kind::Local && other.PlayerKind() == Kind::AI) return -1;
    if (PlayerKind() == Kind::AI && other.PlayerKind() == Kind::Local) return 1;
    // Only the low 32 bits count, read as signed; the order is that of the real times while both
    // fit in 32 signed bits.
    const auto mine = static_cast<int32_t>(static_cast<uint32_t>(LastActivityTime()));
    const auto theirs = static_cast<int32_t>(static_cast<uint32_t>(other.LastActivityTime()));
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

// Reads every value anew. A display copy draws its VIP state at each read, so two texts of the
// same copy can differ.
std::string ATournamentPlayer::ToString() const {
    return "Player " + PlayerName() + " with skin " + SkinId() + " and score " +
           std::to_string(CurrentScore()) + " and IsVip " + (IsVip() ? "True" : "False") +
           " and coach id " + CoachIconId();
}

std::string RankedTournamentPlayer::ToString() const {
    return "#" + std::to_string(Rank) + ". " +
           (TournamentPlayer ? TournamentPlayer->PlayerName() : std::string()) + " Score: " +
           std::to_string(TournamentPlayer ? TournamentPlayer->CurrentScore() : 0) +
           ", IsPromoted: " + (IsPromoted ? "True" : "False");
}

void SortField(std::vector<TournamentPlayerPtr>& field) {
    // `std::sort` requires a strict weak ordering, which cyclic ties break, so it can't replace
    // this sort. The result can depend on the incoming order, and the comparison dereferences both
    // entries, so the field must hold no null pointers.
    engine::InsertionSort(field.begin(), field.end(),
                          [](const TournamentPlayerPtr& a, const TournamentPlayerPtr& b) {
                              return a->CompareTo(*b) < 0;
                          });
}

std::optional<LeaderboardRewardElement> RewardAtRank(const LeaderboardReward* rewards,
                                                     int32_t rank) {
    if (!rewards) return std::nullopt;
    const LeaderboardRewardElement* element = rewards->GetRewardFromPositionReverse(rank);
    if (!element) return std::nullopt;
    // Returns a copy, so the result doesn't depend on the table staying alive.
    return *element;
}

std::vector<RankedTournamentPlayer> RankField(const std::vector<TournamentPlayerPtr>& sorted,
                                              int32_t promotedPlayers, bool lastDivision,
                                              const LeaderboardReward* rewards) {
    std::vector<RankedTournamentPlayer> ranked;
    ranked.reserve(sorted.size());
    int32_t rank = 1;
    for (const TournamentPlayerPtr& player : sorted) {
        // Ranks are positions, so equal scores still get different ranks. With 3 promoted players,
        // ranks 1 to 3 are promoted and 4 is not; in the last division nobody is, though rewards
        // are still looked up.
        ranked.push_back({rank, player, rank <= promotedPlayers && !lastDivision,
                          RewardAtRank(rewards, rank)});
        ++rank;
    }
    return ranked;
}

RankedTournamentPlayer LocalPlayerRanked(const std::vector<RankedTournamentPlayer>& ranked) {
    return LocalPlayerEntry(ranked);
}

// The reference points into `ranked`, so it is valid only while that vector lives and its entries
// stay in place. `LocalPlayerRanked` returns a copy for callers that keep the result longer.
const RankedTournamentPlayer& LocalPlayerEntry(const std::vector<RankedTournamentPlayer>& ranked) {
    static const RankedTournamentPlayer none;
    for (const RankedTournamentPlayer& entry : ranked) {
        if (entry.TournamentPlayer && entry.TournamentPlayer->IsLocal()) return entry;
    }
    return none;
}

RankedTournamentPlayer PlayerAtRank(const std::vector<RankedTournamentPlayer>& ranked,
                                    int32_t rank) {
    for (const RankedTournamentPlayer& entry : ranked) {
        if (entry.Rank == rank) return entry;
    }
    return {};
}

bool HasNextStep(const std::vector<Division>& divisions, const Division& playerDivision,
                 int32_t currentStep, int32_t stepNumber, int32_t localRank, Division& next) {
    next = playerDivision;
    if (currentStep >= stepNumber) return false;
    // With 5 promoted players, rank 5 moves up and rank 6 stays. The last division has no
    // successor, so `next` keeps the value set above. Rank 0 would pass this test; `RecordStepEnd`
    // keeps such ranks out.
    if (localRank <= playerDivision.NumberOfPromotedPlayers) {
        if (std::optional<Division> after = NextDivision(divisions, playerDivision)) next = *after;
    }
    return true;
}

void RecordStepEnd(TournamentProgression& progression, const std::vector<Division>& divisions,
                   const Division& playerDivision, int32_t currentStep, int32_t stepNumber,
                   int32_t localRank, int32_t localScore) {
    if (localRank >= 1) {
        TournamentStepProgression ended;
        int32_t keptDivision = 0;
        // The progression's step still names the step that ended. If it lies past the entries, no
        // result is stored and the kept division remains 0.
        if (progression.TryGetStepProgression(progression.currentStep, ended)) {
            keptDivision = ended.div;
            progression.SetStepProgression(progression.currentStep,
                                           {ended.div, localRank, localScore});
        }
        Division next;
        if (HasNextStep(divisions, playerDivision, currentStep, stepNumber, localRank, next)) {
            TournamentStepProgression upcoming;
            int32_t division = keptDivision;
            const bool hasUpcoming = progression.TryGetStepProgression(currentStep, upcoming);
            if (hasUpcoming) {
                // Entries store a division as its index in `divisions`, so `next` is searched by
                // id and tournament. If it isn't there, the division just played is kept.
                const auto found = std::find(divisions.begin(), divisions.end(), next);
                division = found == divisions.end()
                               ? keptDivision
                               : static_cast<int32_t>(found - divisions.begin());
            }
            // Example: step 2 was played in division 1, `currentStep` is 3 of 7, and rank 4 of 5
            // promoted scored 900. Entry 2 becomes {1, 4, 900}; an existing entry 3 becomes {2,
            // 100, its earlier score} if a division 2 exists.
            progression.SetStepProgression(
                currentStep, {division, PLACEHOLDER_RANK, hasUpcoming ? upcoming.score : -1});
        }
    }
    // Comes last because the code above uses the old step to find the ended entry. It runs for a
    // rank below 1 as well, so the progression moves on without a result.
    progression.SetCurrentStep(currentStep);
}

}  // namespace game::tournaments
