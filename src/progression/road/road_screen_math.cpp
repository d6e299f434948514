/*
 * Measures where a rectangle sits on the screen and resolves the road objects that the screens
 * read. The endless cycle and the island are reached through the same manager lookup, so naming
 * another manager redirects them together. The league helpers answer null or false when a league
 * cannot be had.
 */
#include "progression/road/road_screen_math.h"

#include "core/managers/running_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

float ScreenHeightFraction(const engine::ui::RectTransform& rectTransform) {
    const engine::ui::RectTransform* root = nullptr;
    for (engine::Transform* up = rectTransform.Parent(); up; up = up->Parent()) {
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(up);
        // The walk goes on after a match and overwrites `root`, so the outermost canvas above the
        // rectangle wins over nested ones.
        if (rect && rect->GetRoles().canvas) root = rect;
    }
    if (!root) return 0.5f;
    const auto corners = root->WorldCorners();
    const float bottom = corners[0].y;
    const float height = corners[1].y - corners[0].y;
    if (height <= 0) return 0.5f;
    // With the canvas bottom at 100 and a height of 800, a pivot at 300 gives 200 / 800 = 0.25.
    return (rectTransform.Position().y - bottom) / height;
}

}  // namespace game

#include "core/managers/game_manager.h"
#include "engine/object/ref.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"

namespace game {

namespace {
engine::Ref<TrophyRoadManager>& NamedManager() {
    static engine::Ref<TrophyRoadManager> named;
    return named;
}
}  // namespace

EndlessCycleManager* RoadScreenEndless() {
    TrophyRoadManager* road = RoadScreenManager();
    return road ? road->GetEndlessCycleManager() : nullptr;
}

const GeneratedIsland* RoadScreenIsland() {
    EndlessCycleManager* endless = RoadScreenEndless();
    return endless ? endless->CurrentGeneratedIsland().get() : nullptr;
}

TrophyRoadManager* RoadScreenManager() {
    if (TrophyRoadManager* named = NamedManager().Get()) return named;
    return RunningManager<TrophyRoadManager>();
}

void SetRoadScreenManager(TrophyRoadManager* manager) { NamedManager() = manager; }

LeaguePtr WeeklyLeagueOf(TrophyRoadManager& manager) {
    try {
        return manager.WeeklyThemeLeague();
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool SameLeague(const LeaguePtr& a, const LeaguePtr& b) {
    // Two null leagues do not count as the same league.
    return a && b && a->LeagueId() == b->LeagueId();
}

}  // namespace game
