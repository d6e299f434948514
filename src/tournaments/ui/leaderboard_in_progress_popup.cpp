/*
 * Takes a fresh ranking from the manager at each opening and feeds it to a scrolling list as that
 * list's data source. OnOpen fills _rows first and only then touches the list, whose cells SetCell
 * paints by index from _rows. Scores therefore stay as they were at the opening until the popup is
 * opened again.
 */
#include "tournaments/ui/leaderboard_in_progress_popup.h"

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "tournaments/leaderboard_manager.h"
#include "ui/flow/localization/localize.h"

namespace game::tournaments {

namespace {

// Null comes back both when the path finds no object and when the object lacks the component, so
// callers need a single test.
template <class T>
T* Child(engine::SceneObject& row, const char* path) {
    engine::SceneObject* found = row.Find(path);
    return found ? found->GetComponent<T>() : nullptr;
}

}  // namespace

void LeaderboardInProgressPopup::OnOpen(const uiflow::Payload&) {
    LeaderboardManager* manager = LeaderboardManager::Instance();
    LeaderboardGroup* group = manager ? manager->leaderboardGroup.Get() : nullptr;
    LeaderboardData* leaderboard = group ? group->CurrentLeaderboard() : nullptr;
    // Emptied before the check, so that without a leaderboard the list has no entries instead of
    // those of the last opening.
    _rows.clear();
    if (leaderboard) {
        // The computer entries have moved on since the last look: score and rank them as of now.
        manager->SetLeaderboardValues();
        // Sorting must follow the scoring above and precede the copy below, or the rows would
        // stand in an outdated order.
        leaderboard->SortLeaderboardPlayers();
        _rows = leaderboard->LeaderboardSortedPlayers();
        if (titleText) titleText->SetText(uiflow::Localize::Translate(leaderboard->DisplayName()));
        if (timeText) timeText->SetText(manager->GetRemainingTimeString(*group));
    }
    if (!list) return;
    // The list receives its data source once; later openings only have it repaint from the new
    // _rows.
    if (!_listReady) {
        list->Initialize(*this);
        _listReady = true;
    } else {
        list->RepaintItems();
    }
}

void LeaderboardInProgressPopup::SetCell(engine::ui::RectTransform& cell, int index) {
    // With 10 rows the indices 0 to 9 pass; others, and null entries, leave the cell untouched.
    if (index < 0 || index >= static_cast<int>(_rows.size()) || !_rows[index]) return;
    const LeaderboardPlayer& entry = *_rows[index];
    engine::SceneObject& row = cell.GetSceneObject();
    if (auto* rank = Child<engine::ui::Text>(row, "Rank")) rank->SetText(std::to_string(entry.PlayerPosition()));
    if (auto* name = Child<engine::ui::Text>(row, "Name")) name->SetText(entry.PlayerName());
    if (auto* score = Child<engine::ui::Text>(row, "Score/Value")) score->SetText(std::to_string(entry.PlayerValue()));
    if (auto* portrait = Child<engine::ui::Image>(row, "Portrait/Picture"); portrait && !entry.PlayerSprite().empty())
        portrait->SetSprite(entry.PlayerSprite());
    // Both cases set a colour because a recycled cell may have shown the player's row before.
    if (auto* face = Child<engine::ui::Image>(row, "Face")) face->SetColor(entry.IsPlayer() ? playerColor : otherColor);
}

REGISTER_TYPE(LeaderboardInProgressPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.LeaderboardInProgressPopup");
    type.Field("titleText", &LeaderboardInProgressPopup::titleText);
    type.Field("timeText", &LeaderboardInProgressPopup::timeText);
    type.Field("list", &LeaderboardInProgressPopup::list);
    type.Field("playerColor", &LeaderboardInProgressPopup::playerColor, engine::Optional);
    type.Field("otherColor", &LeaderboardInProgressPopup::otherColor, engine::Optional);
}

}  // namespace game::tournaments
