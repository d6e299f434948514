#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/reflect.h"
#include "gamedata/tables/tournament_tables.h"

namespace game::tournaments {

/// One division of a tournament's ladder, built from its TOURNAMENT_DIVISIONS row. In the last
/// division `NumberOfPromotedPlayers` counts the top ranks that qualify for the best reward;
/// elsewhere the top ranks promoted to the next division.
struct Division {
    std::string Id;
    int32_t Order = 0;
    std::string TournamentId;
    int32_t TotalPlayers = 0;
    int32_t NumberOfPromotedPlayers = 0;
    std::string RewardLeaderboardId;
    std::string AiGroupId;
    float RealPlayerRatio = 0;
    std::string DivisionTheme;
    std::string LocalizedDivisionName;
    std::string LocalizedDivisionDescription;

    Division() = default;
    /// The row's fields; the name and description keys are translated here, once.
    explicit Division(const gamedata::SerializedTournamentDivisionItem& row);

    /// Same division: same id in the same tournament.
    friend bool operator==(const Division& a, const Division& b) {
        return a.Id == b.Id && a.TournamentId == b.TournamentId;
    }
    /// hash(Id) * 397 xor hash(TournamentId), from the stable text hash.
    int32_t HashCode() const;
};

/// A tournament row as the model reads it; the names are translated at construction.
struct TournamentData {
    std::string Id;
    std::string Slot;
    std::string LocalizedDisplayName;
    std::string LocalizedDescription;
    /// The resource id of the tournament's currency: the row's when a currency has it, else
    /// "currency_crowns".
    std::string TournamentResource;
    std::string RequirementId;
    int32_t Priority = 0;
    std::string Theme;
    std::string BestRewardPoolId;
    int32_t BestRewardMinPosition = 0;

    TournamentData() = default;
    /// `currencyExists` says whether a currency of that resource id exists (null: any does).
    TournamentData(const gamedata::SerializedTournamentItem& row,
                   bool (*currencyExists)(std::string_view resourceId) = nullptr);
};

inline constexpr const char* DEFAULT_TOURNAMENT_RESOURCE = "currency_crowns";

/// What the player did in one step: the division index played, the final rank and score.
struct TournamentStepProgression {
    int32_t div = 0;
    int32_t rank = -1;
    int32_t score = -1;

    TournamentStepProgression() = default;
    TournamentStepProgression(int32_t division, int32_t finalRank, int32_t finalScore)
        : div(division), rank(finalRank), score(finalScore) {}
    friend bool operator==(const TournamentStepProgression&,
                           const TournamentStepProgression&) = default;
};

/// The player's progression through one weekly instance of a slot's tournament, kept on the
/// device only under "tournament_progression_" + slot.
struct TournamentProgression {
    std::string tournamentId;
    std::string leagueId;
    int64_t startTime = 0;
    int32_t currentStep = -1;
    std::vector<TournamentStepProgression> stepProgressions;

    TournamentProgression() = default;
    TournamentProgression(std::string tournament, std::string league, int64_t start,
                          int32_t steps);

    /// The entry of `step` (the first for a negative step) and true; false and {div step,
    /// rank -1, score -1} past the entries.
    bool TryGetStepProgression(int32_t step, TournamentStepProgression& entry) const;
    /// Grows the entries to hold `step`, then replaces its entry; a negative step is ignored.
    void SetStepProgression(int32_t step, const TournamentStepProgression& entry);
    void SetCurrentStep(int32_t step) { currentStep = step; }
    std::string ToJson() const;
    /// Refuses a text that is not this record, naming it; negative steps or divisions too.
    static TournamentProgression FromJson(std::string_view text, std::string_view source);
    std::string ToString() const { return "PlayerProgression: " + ToJson(); }

private:
    REFLECT(TournamentProgression);
};

/// The weekly schedule, from the online configuration; the defaults are a week of seven
/// 24-hour steps from Sunday 22:00 UTC.
struct TournamentSchedule {
    std::string startDay = "Sunday";
    int32_t startHour = 22;
    int32_t startMin = 0;
    int32_t stepDurationHours = 24;
    int32_t stepNumber = 7;

    int64_t StepDuration() const { return static_cast<int64_t>(stepDurationHours) * 3600; }
    int64_t TotalDuration() const { return StepDuration() * stepNumber; }
    /// The latest start day at the start hour and minute not after `nowUtc` (Unix seconds); a
    /// day name that does not parse means Monday.
    int64_t WeeklyStart(int64_t nowUtc) const;
    /// floor(elapsed / total * steps) in single precision, elapsed truncated to 32 bits; the
    /// smallest int when that is not finite. Past the last step with a schedule shorter than a
    /// week it reaches `stepNumber` or more.
    int32_t StepAt(int64_t nowUtc, int64_t weeklyStart) const;
};

/// The name of one weekly instance of a tournament: id + ":" + its start.
std::string ActiveTournamentId(std::string_view tournamentId, int64_t start);

/// The stable hashes that seed the simulated opponents; saved seeds depend on them.
int32_t HashText(std::string_view utf8);
inline int32_t HashLong(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
}
/// Not stored: hash(active id) xor the player's step xor hash(auth id).
int32_t AISeed(std::string_view activeTournamentId, int32_t playerStep, std::string_view authId);
/// Stored once computed: hash(auth id) xor hash(start) xor hash(tournament id).
int32_t TournamentSeed(std::string_view authId, int64_t start, std::string_view tournamentId);

/// The divisions of a tournament in ascending order, from the configuration; empty (and
/// logged) when it has none.
std::vector<Division> DivisionsOf(const gamedata::TournamentConfig& configuration,
                                  const std::string& tournamentId);

/// The progression's division index at its current step when above 0; else 0, or -1
/// without divisions.
int32_t CurrentDivisionIndex(const TournamentProgression* progression, size_t divisionCount);
/// The division after `division`, none for the last or an unknown one.
std::optional<Division> NextDivision(const std::vector<Division>& divisions,
                                     const Division& division);

/// What a tournament's events announce.
enum class TournamentEventType : int32_t {
    TOURNAMENT_START = 0,
    TOURNAMENT_END = 1,
    TOURNAMENT_STEP_END = 2,
    TOURNAMENT_TIMER_RESET = 3,
    TOURNAMENT_STEP_START = 4,
};

}  // namespace game::tournaments
