/*
 * Lends reward rows to progression widgets from a pool that is built once out of the row template.
 * The base fill sets the completed group and makes the pool, rows are then taken one at a time,
 * and a reset hands them all back together. The pool belongs to the behaviour and is dropped when
 * the behaviour is destroyed.
 */
#include "events_screens/ui/event_ui_progression.h"

#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"

namespace game::events {

void AEventUIProgression::SetEventProgression(AGameEvent& gameEvent) {
    if (_completedCanvasGroup) _completedCanvasGroup->SetAlpha(gameEvent.IsCompleted() ? 1 : 0);
    EnsurePool();
}

// Does nothing when the pool exists or when no template is set, so the pool can still be null
// afterwards and callers have to test it.
void AEventUIProgression::EnsurePool() {
    if (_rewardUiPool || !_rewardUiElementPrefab) return;
    _rewardUiPool = std::make_unique<pool::ComponentObjectPool<EventRewardUI>>(
        _rewardUiElementPrefab->GetSceneObject(), nullptr, true, 10, 100);
}

void AEventUIProgression::ResetRewards() {
    if (_rewardUiPool) _rewardUiPool->ReleaseAll();
}

// Throws without a template, because a reference must be returned and there is no row to give.
EventRewardUI& AEventUIProgression::TakeReward() {
    EnsurePool();
    if (!_rewardUiPool)
        throw std::logic_error("AEventUIProgression: no reward row template on \"" +
                               GetSceneObject().Name() + "\"");
    EventRewardUI& reward = _rewardUiPool->Get(_rewardParent.Get());
    // Rows keep their place in the parent's layout in the order they were taken.
    reward.GetTransform().SetAsLastSibling();
    return reward;
}

// The pointers are only borrowed from the pool; rows whose object is gone are left out, and
// without a pool the list is empty.
std::vector<EventRewardUI*> AEventUIProgression::RewardsInUse() const {
    std::vector<EventRewardUI*> rows;
    if (!_rewardUiPool) return rows;
    for (const auto& row : _rewardUiPool->ActiveObjects())
        if (row) rows.push_back(row.Get());
    return rows;
}

// Silently does nothing without an event center or when the id finds no event.
void AEventUIProgression::DEBUG_SetProgressRewards() {
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center) return;
    if (const auto gameEvent = center->GetEventById(DEBUG_eventId)) SetEventProgression(*gameEvent);
}

void AEventUIProgression::OnDestroy() { _rewardUiPool.reset(); }

REGISTER_TYPE(AEventUIProgression, engine::Behaviour) {
    type.FullName("Game.Events.UI.AEventUIProgression");
    type.Field("_rewardDistance", &AEventUIProgression::_rewardDistance, engine::Optional);
    type.Field("_rewardScale", &AEventUIProgression::_rewardScale, engine::Optional);
    type.Field("_leftSpacing", &AEventUIProgression::_leftSpacing, engine::Optional);
    type.Field("_completedCanvasGroup", &AEventUIProgression::_completedCanvasGroup,
               engine::Optional);
    type.Field("_resourceAssetCenter", &AEventUIProgression::_resourceAssetCenter,
               engine::Optional);
    type.Field("_rewardUiElementPrefab", &AEventUIProgression::_rewardUiElementPrefab,
               engine::Optional);
    type.Field("_rewardParent", &AEventUIProgression::_rewardParent, engine::Optional);
    type.Field("DEBUG_eventId", &AEventUIProgression::DEBUG_eventId, engine::Optional);
    type.Method("DEBUG_SetProgressRewards", &AEventUIProgression::DEBUG_SetProgressRewards);
}

}  // namespace game::events
