#pragma once

namespace engine::ui {
class RectTransform;
}

namespace game {

/// Where a rectangle's pivot lies on the screen, as a fraction of the screen's height from its
/// bottom edge: 0 at the bottom, 1 at the top, above 1 beyond the top. 0.5 for a rectangle on
/// no canvas.
float ScreenHeightFraction(const engine::ui::RectTransform& rectTransform);

}  // namespace game

#include "progression/trophyroad/league.h"

namespace game {

class EndlessCycleManager;
class GeneratedIsland;
class TrophyRoadManager;

/// The trophy road manager the road's screens read: the game manager's, unless a tool or a test
/// named another one.
TrophyRoadManager* RoadScreenManager();
/// Names the manager the road's screens read; null goes back to the game manager's.
void SetRoadScreenManager(TrophyRoadManager* manager);
/// The endless cycle of that road, or null.
EndlessCycleManager* RoadScreenEndless();
/// The island of the endless cycle the player is on, or null before one is generated.
const GeneratedIsland* RoadScreenIsland();

/// The weekly master league of the road, or none when the league table has none.
LeaguePtr WeeklyLeagueOf(TrophyRoadManager& manager);
/// Two leagues of one id (a league and its sub-leagues are one league here).
bool SameLeague(const LeaguePtr& a, const LeaguePtr& b);

}  // namespace game
