/*
 * Answers three kinds of table-driven requirements, on league, island and weekly theme, from the
 * state of the running trophy road. Each object keeps the value text of its row and looks the road
 * up again at each check, so a check made while no road runs fails. The league and theme checks
 * prefer the trophy counts the factory supplies over the road's own. The macros at the end tie
 * each class to its kind name.
 */
#include "progression/trophyroad/trophy_road_requirements.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/tables/requirement_tables.h"
#include "gamedata/requirements/requirements_factory.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"

namespace game::gamedata {

LeagueRequirement::LeagueRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValueOf(row)) {}

namespace {

TrophyRoadManager* TrophyRoadOfTheGame() { return RunningManager<TrophyRoadManager>(); }

}  // namespace


bool LeagueRequirement::IsValid(RequirementsFactory& factory) {
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    if (!road) return false;
    LeaguePtr reference;
    // An unknown id fails here before any comparison is applied, so the result is false whichever
    // comparison the row asks for.
    if (!road->TryGetLeagueFromId(Value, reference)) {
        engine::Log::Error("Couldn't find a league with id " + Value + " in LeagueManager",
                           "LeagueRequirement");
        return false;
    }
    const auto trophies = RequirementsFactory::CountedTrophies();
    const LeaguePtr reached = road->GetLeagueFromTrophies(
        trophies ? trophies->current : road->GetCurrentTrophiesValue());
    if (!reached) return false;
    // Leagues order by their thresholds; a league equals itself whatever row it came from.
    if (reached->LeagueId() == reference->LeagueId()) return Compares(0, 0);
    // Both sides are league thresholds, not the player's count: with leagues starting at 1000 and
    // 2000, a player at 1500 compares as 1000 against 2000.
    return Compares(reached->Trophies(), reference->Trophies());
}

// Unlike the check above, an unknown id gives null here without a log line.
std::shared_ptr<game::League> LeagueRequirement::GetLeague() const {
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    LeaguePtr league;
    if (!road || !road->TryGetLeagueFromId(Value, league)) return nullptr;
    return league;
}

// The base gets the key and a fixed Equal instead of the whole row.
IslandRequirement::IslandRequirement(const SerializedRequirementItem& row)
    : ARequirement(KeyOf(row.REQUIREMENT_ID), ComparisonOperation::Equal), IslandId(RequirementValueOf(row)) {}

bool IslandRequirement::IsValid(RequirementsFactory&) {
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    if (!road || !road->IsAboveChampion()) return false;
    const EndlessCycleManager* endless = road->GetEndlessCycleManager();
    const auto& island = endless ? endless->CurrentGeneratedIsland() : nullptr;
    // An island without an id matches nothing, not even an empty value.
    return island && !island->IslandID().empty() && island->IslandID() == IslandId;
}

WeeklyThemeRequirement::WeeklyThemeRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValueOf(row)) {}

bool WeeklyThemeRequirement::IsValid(RequirementsFactory& factory) {
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    const WeeklyThemeManager* weekly = road ? road->GetWeeklyThemeManager() : nullptr;
    if (!weekly || !weekly->WeeklyTheme()) return false;
    const auto trophies = RequirementsFactory::CountedTrophies();
    // The best count decides, not the current one, so falling back below the master threshold does
    // not fail the requirement.
    const int32_t best = trophies ? trophies->best : road->GetMaxTrophiesValueReached();
    LeaguePtr master;
    if (!road->TryGetLeagueFromId(TrophyRoadManager::MASTER_LEAGUE_ID, master) ||
        best < master->Trophies())
        return false;
    const auto fold = [](std::string text) {
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Case is folded on both sides. The early exits above do not pass through Holds: without a
    // theme or enough trophies the answer is false whatever the row compares.
    return Holds(fold(weekly->WeeklyTheme()->TagId()) == fold(Value));
}

QUORVANE_REQUIREMENT_KIND("League", LeagueRequirement);
QUORVANE_REQUIREMENT_KIND("Island", IslandRequirement);
QUORVANE_REQUIREMENT_KIND("Weekly Theme", WeeklyThemeRequirement);

}  // namespace game::gamedata
