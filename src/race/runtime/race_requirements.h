#pragma once

#include "gamedata/requirements/requirement_kinds.h"

namespace game::gamedata {

/// The race manager's saved counters of the day and since the last new road level.
QUORVANE_COUNT_REQUIREMENT(TrophyRoadRacesPlayedTodayRequirement);
QUORVANE_COUNT_REQUIREMENT(TrophyRoadRacesPlayedSinceLastNewLevelRequirement);
QUORVANE_COUNT_REQUIREMENT(EventRacesPlayedTodayRequirement);
QUORVANE_COUNT_REQUIREMENT(TotalRacesPlayedTodayRequirement);

}  // namespace game::gamedata
