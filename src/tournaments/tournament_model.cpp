/*
 * Holds the rules that turn tournament rows, saved progress and the clock into divisions, steps
 * and seeds. WeeklyStart finds when the current week began, and StepAt divides the time since then
 * into steps. TournamentProgression stores one entry per step, and CurrentDivisionIndex reads the
 * entry of the current step to get a position in the list that DivisionsOf sorted. The seed
 * functions depend on their arguments alone, so equal inputs give equal seeds. Progression records
 * pass through JSON, with a check on loading.
 */
#include "tournaments/tournament_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/stable_sort.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/utf.h"
#include "engine/time/date_time.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"

namespace game::tournaments {
namespace {

constexpr const char* LOG_EMITTER = "Tournament";
constexpr int64_t kSecondsPerDay = 86400;

// C++ division rounds toward zero, which would put times before 1970 on the wrong day. For -1 and
// 86400 the plain quotient is 0, and the correction makes it -1, the day before the epoch. The
// divisor must not be 0.
int64_t FloorDiv(int64_t value, int64_t by) {
    int64_t quotient = value / by;
    if ((value % by != 0) && ((value < 0) != (by < 0))) --quotient;
    return quotient;
}

}  // namespace

Division::Division(const gamedata::SerializedTournamentDivisionItem& row)
    : Id(row.TOURNAMENT_DIVISION_ID),
      Order(row.TOURNAMENT_DIVISION_ORDER),
      TournamentId(row.LINKED_TOURNAMENT_ID),
      TotalPlayers(row.TOTAL_PLAYERS),
      NumberOfPromotedPlayers(row.PROMOTED_PLAYERS),
      RewardLeaderboardId(row.REWARD_LEADERBOARD_ID),
      AiGroupId(row.AI_GROUP_ID),
      RealPlayerRatio(row.REAL_PLAYERS_RATIO),
      DivisionTheme(row.DIVISION_THEME),
      LocalizedDivisionName(uiflow::Localize::Translate(row.DIVISION_NAME_KEY)),
      LocalizedDivisionDescription(uiflow::Localize::Translate(row.DIVISION_DESCRIPTION_KEY)) {}

// The arithmetic is unsigned because overflow then wraps, where signed overflow would be
// undefined. With hashes 2 and 5 the result is (2 * 397) ^ 5 = 799.
int32_t Division::HashCode() const {
    const auto id = Id.empty() ? 0u : static_cast<uint32_t>(HashText(Id));
    const auto tournament = TournamentId.empty() ? 0u : static_cast<uint32_t>(HashText(TournamentId));
    return static_cast<int32_t>((id * 397u) ^ tournament);
}

TournamentData::TournamentData(const gamedata::SerializedTournamentItem& row,
                               bool (*currencyExists)(std::string_view resourceId))
    : Id(row.TOURNAMENT_ID),
      Slot(row.TOURNAMENT_SLOT),
      LocalizedDisplayName(uiflow::Localize::Translate(row.DISPLAY_NAME_KEY)),
      LocalizedDescription(uiflow::Localize::Translate(row.DESCRIPTION_KEY)),
      TournamentResource(row.TOURNAMENT_RESOURCE),
      RequirementId(row.REQUIREMENT_ID),
      Priority(row.PRIORITY),
      Theme(row.TOURNAMENT_THEME),
      BestRewardPoolId(row.BEST_REWARD_POOL_ID),
      BestRewardMinPosition(row.BEST_REWARD_MIN_POSITION) {
    // A row with no resource, or with one the callback rejects, gets the default resource. A null
    // callback skips the check and keeps any non-empty id.
    if (TournamentResource.empty() || (currencyExists && !currencyExists(TournamentResource)))
        TournamentResource = DEFAULT_TOURNAMENT_RESOURCE;
}

// A negative step count is treated as 0, since converting it to size_t directly would ask for an
// enormous vector.
TournamentProgression::TournamentProgression(std::string tournament, std::string league,
                                             int64_t start, int32_t steps)
    : tournamentId(std::move(tournament)),
      leagueId(std::move(league)),
      startTime(start),
      stepProgressions(static_cast<size_t>(std::max(steps, 0))) {}

// The entry is overwritten even on failure, with a placeholder made from the step, so callers must
// check the result before treating it as saved progress. With three entries stored, step 3 returns
// false.
bool TournamentProgression::TryGetStepProgression(int32_t step,
                                                  TournamentStepProgression& entry) const {
    entry = TournamentStepProgression(step, -1, -1);
    if (step >= static_cast<int32_t>(stepProgressions.size())) return false;
    entry = stepProgressions[static_cast<size_t>(std::max(step, 0))];
    return true;
}

void TournamentProgression::SetStepProgression(int32_t step,
                                               const TournamentStepProgression& entry) {
    // A negative step is ignored. A step past the end first grows the list with default entries:
    // with two stored and step 4, entries 2, 3 and 4 are added, and the last is then overwritten.
    if (step < 0) return;
    while (static_cast<int32_t>(stepProgressions.size()) <= step) stepProgressions.emplace_back();
    stepProgressions[static_cast<size_t>(step)] = entry;
}

std::string TournamentProgression::ToJson() const { return engine::ToJson(*this); }

TournamentProgression TournamentProgression::FromJson(std::string_view text,
                                                      std::string_view source) {
    auto record = engine::FromJson<TournamentProgression>(text, source);
    // CurrentDivisionIndex uses div as a position in the division list, so a record with a
    // negative one is refused as a whole. The error names the source and the index of the
    // offending entry.
    for (size_t i = 0; i < record.stepProgressions.size(); ++i) {
        if (record.stepProgressions[i].div < 0)
            throw engine::JsonError(std::string(source) + ": stepProgressions[" +
                                    std::to_string(i) + "].div is negative");
    }
    return record;
}

int64_t TournamentSchedule::WeeklyStart(int64_t nowUtc) const {
    // Text that is not a day name falls back to Monday. The arithmetic below counts Sunday as 0
    // and Thursday as 4, so the enum must number its days the same way.
    const engine::DayOfWeek parsed =
        engine::ParseDayOfWeek(startDay).value_or(engine::DayOfWeek::Monday);
    const int64_t startWeekday = static_cast<int64_t>(parsed);
    int64_t day = FloorDiv(nowUtc, kSecondsPerDay);
    const int64_t secondsOfDay = nowUtc - day * kSecondsPerDay;
    // The first of January 1970 was a Thursday.
    int64_t weekday = ((day + 4) % 7 + 7) % 7;
    const int64_t hour = secondsOfDay / 3600;
    const int64_t minute = secondsOfDay / 60 % 60;
    // On the start day itself, before the start time, the running week is still last week's. With
    // a Monday 10:00 start, Monday 09:30 steps back to Sunday, and the six days subtracted below
    // then lead to the previous Monday.
    if (weekday == startWeekday && (hour < startHour || (hour == startHour && minute < startMin))) {
        --day;
        weekday = (weekday + 6) % 7;
    }
    // Goes back 0 to 6 days to the latest start day; adding 7 keeps the remainder from being
    // negative. From a Thursday with a Monday start it is (4 - 1 + 7) % 7 = 3 days.
    day -= (weekday - startWeekday + 7) % 7;
    return day * kSecondsPerDay + static_cast<int64_t>(startHour) * 3600 +
           static_cast<int64_t>(startMin) * 60;
}

// The result is not clamped to the valid steps. With a total of 604800 and 7 steps, 302400 elapsed
// gives 3.5 and so step 3, the full 604800 gives 7, one past the last index, and a time just
// before the start gives -1.
int32_t TournamentSchedule::StepAt(int64_t nowUtc, int64_t weeklyStart) const {
    // Single precision on purpose: the step boundaries of every device follow this rounding.
    const auto elapsed = static_cast<float>(static_cast<int32_t>(nowUtc - weeklyStart));
    const auto total = static_cast<float>(TotalDuration());
    const float step = std::floor(elapsed / total * static_cast<float>(stepNumber));
    // A total of 0 makes the division infinite or NaN, and converting that or an out-of-range
    // value to an integer is undefined. The lowest int32_t marks such a result, so callers must
    // not use it as an index.
    if (!std::isfinite(step) || step >= 2147483648.0f || step < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(step);
}

// The start time is part of the id, so each week of the same tournament has its own: "cup"
// starting at 1000 becomes "cup:1000".
std::string ActiveTournamentId(std::string_view tournamentId, int64_t start) {
    return std::string(tournamentId) + ":" + std::to_string(start);
}

// Division::HashCode and both seed functions go through this hash, so changing it changes all
// their results together.
int32_t HashText(std::string_view utf8) { return engine::StableUtf16Hash(utf8); }

// For the same tournament week and player, different steps always give different seeds, because
// XOR with distinct values cannot give the same result.
int32_t AISeed(std::string_view activeTournamentId, int32_t playerStep, std::string_view authId) {
    return HashText(activeTournamentId) ^ playerStep ^ HashText(authId);
}

// No step goes in, so the seed stays the same through all steps of a week and changes with the
// player, the start or the tournament.
int32_t TournamentSeed(std::string_view authId, int64_t start, std::string_view tournamentId) {
    return HashText(authId) ^ HashLong(start) ^ HashText(tournamentId);
}

std::vector<Division> DivisionsOf(const gamedata::TournamentConfig& configuration,
                                  const std::string& tournamentId) {
    std::vector<Division> divisions;
    if (configuration.Divisions) {
        if (auto found = configuration.Divisions->find(tournamentId);
            found != configuration.Divisions->end()) {
            for (const auto& row : found->second) divisions.emplace_back(row);
        }
    }
    if (divisions.empty()) {
        pellwick::logging::ZemLog::Warning(LOG_EMITTER,
                                           "Could not find any division for tournament: " +
                                               tournamentId);
    }
    // The position in this sorted list is what CurrentDivisionIndex and NextDivision work with.
    // Rows of equal Order keep their configuration order, so those positions do not vary between
    // runs.
    engine::StableSort(divisions,
                     [](const Division& a, const Division& b) { return a.Order < b.Order; });
    return divisions;
}

// The answer -1 is kept for an empty division list. Missing progress, or a current step without an
// entry, means the first division, 0.
int32_t CurrentDivisionIndex(const TournamentProgression* progression, size_t divisionCount) {
    if (divisionCount == 0) return -1;
    TournamentStepProgression entry;
    if (progression && progression->TryGetStepProgression(progression->currentStep, entry) &&
        entry.div > 0)
        return entry.div;
    return 0;
}

// The next division is the neighbour in the list, not the one with Order plus one: with orders 1,
// 3 and 7, the one after 3 is 7. The last division and one not in the list both give no value.
std::optional<Division> NextDivision(const std::vector<Division>& divisions,
                                     const Division& division) {
    const auto found = std::find(divisions.begin(), divisions.end(), division);
    if (found == divisions.end() || found + 1 == divisions.end()) return std::nullopt;
    return *(found + 1);
}

REGISTER_TYPE(TournamentStepProgression) {
    type.FullName("Quorvane.Tournaments.TournamentStepProgression");
    type.Field("div", &TournamentStepProgression::div);
    type.Field("rank", &TournamentStepProgression::rank);
    type.Field("score", &TournamentStepProgression::score);
}

// The field names are text of their own, so renaming a C++ member leaves the registered name
// unchanged, while editing the text changes the name reflection knows it by.
REGISTER_TYPE(TournamentProgression) {
    type.FullName("Quorvane.Tournaments.TournamentProgression");
    type.Field("tournamentId", &TournamentProgression::tournamentId);
    type.Field("leagueId", &TournamentProgression::leagueId);
    type.Field("startTime", &TournamentProgression::startTime);
    type.Field("currentStep", &TournamentProgression::currentStep);
    type.Field("stepProgressions", &TournamentProgression::stepProgressions);
}

}  // namespace game::tournaments
