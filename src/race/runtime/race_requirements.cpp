/*
 * Answers four race-count requirements from the running race manager. Each Observe looks the
 * manager up anew, reads one counter from it and hands the number back without storing anything.
 * When no race manager is running the answer is empty rather than zero, so "no races yet" and
 * "cannot tell" stay distinct. The registrations at the end tie a display name to each requirement
 * class.
 */
#include "race/runtime/race_requirements.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/tables/requirement_tables.h"
#include "race/runtime/race_manager.h"

namespace game::gamedata {

namespace {

// The result may be null, so callers test it before use.
RaceManager* RacesOfTheGame() { return RunningManager<RaceManager>(); }

}  // namespace

std::optional<int32_t> TrophyRoadRacesPlayedTodayRequirement::Observe(RequirementsFactory&) {
    const RaceManager* races = RacesOfTheGame();
    // A count of 0 is still a filled optional.
    return races ? std::optional(races->NbTrophyRoadRacesPlayedToday()) : std::nullopt;
}
std::optional<int32_t> TrophyRoadRacesPlayedSinceLastNewLevelRequirement::Observe(
    RequirementsFactory&) {
    const RaceManager* races = RacesOfTheGame();
    return races ? std::optional(races->NbTrophyRoadRacesPlayedSinceLastNewRace()) : std::nullopt;
}
std::optional<int32_t> EventRacesPlayedTodayRequirement::Observe(RequirementsFactory&) {
    const RaceManager* races = RacesOfTheGame();
    return races ? std::optional(races->NbEventRacesPlayedToday()) : std::nullopt;
}
std::optional<int32_t> TotalRacesPlayedTodayRequirement::Observe(RequirementsFactory&) {
    const RaceManager* races = RacesOfTheGame();
    return races ? std::optional(races->NbTotalRacesPlayedToday()) : std::nullopt;
}

QUORVANE_REQUIREMENT_KIND("Trophy Road Races Played Today", TrophyRoadRacesPlayedTodayRequirement);
QUORVANE_REQUIREMENT_KIND("Trophy Road Races Played Since Last New Level", TrophyRoadRacesPlayedSinceLastNewLevelRequirement);
QUORVANE_REQUIREMENT_KIND("Event Races Played Today", EventRacesPlayedTodayRequirement);
QUORVANE_REQUIREMENT_KIND("Total Races Played Today", TotalRacesPlayedTodayRequirement);

}  // namespace game::gamedata
