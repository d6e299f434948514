/*
 * Gathers the road's league and level types with forward declarations for pointers.
 */
#pragma once

#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_level.h"

namespace game {

class EndlessCycleManager;
class IslandSO;
class RegionSO;
class TrophyRoadManager;
class WeeklyThemeManager;

}  // namespace game
