/*
 * Launches a burst of icons and passes on the launcher's progress: each landing raises
 * onItemCollected with a haptic tick, and the end of the burst raises onAnimationCompleted.
 * LaunchItems stores the picture, and the launcher's start callbacks paint it on the icons as they
 * appear. The controller must therefore be awake before a launch, or nothing is painted or
 * reported.
 */
#include "rewards/page/flying_reward_items.h"

#include <algorithm>

#include "core/settings/haptic_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "ui/service/magnetic/magnetic_launcher.h"

namespace game::rewards {

using pellwick::dozevora_razid::MagneticItem;

// With the defaults 1 and 50, a count of 0 gives 1, 30 stays 30 and 120 gives 50. Even an empty
// gain thus flies one icon.
int DozevoraRazidController::ClampCount(int count, int minItems, int maxItems) {
    if (count < minItems) return minItems;
    return std::min(count, maxItems);
}

void DozevoraRazidController::Awake() {
    engine::Behaviour::Awake();
    auto* launcher = _magneticLauncher.Get();
    if (!launcher) return;
    launcher->animationCallbacks.onItemAnimationStart.Add(this,
                                                          &DozevoraRazidController::OnItemStart);
    // Spawn and animation start share one handler. An icon may be painted twice, which only sets
    // the same picture again.
    launcher->spawnCallbacks.onItemSpawnStart.Add(this, &DozevoraRazidController::OnItemStart);
    launcher->animationCallbacks.onItemAnimationEnd.Add(this, &DozevoraRazidController::OnItemEnd);
    launcher->animationCallbacks.onGlobalAnimationEnd.Add(this,
                                                          &DozevoraRazidController::OnGlobalEnd);
}

// Mirrors Awake line by line. A handler added there and not removed here would leave the launcher
// holding a callback to a destroyed object.
void DozevoraRazidController::OnDestroy() {
    if (auto* launcher = _magneticLauncher.Get()) {
        launcher->animationCallbacks.onItemAnimationStart.Remove(
            this, &DozevoraRazidController::OnItemStart);
        launcher->spawnCallbacks.onItemSpawnStart.Remove(this,
                                                         &DozevoraRazidController::OnItemStart);
        launcher->animationCallbacks.onItemAnimationEnd.Remove(this,
                                                               &DozevoraRazidController::OnItemEnd);
        launcher->animationCallbacks.onGlobalAnimationEnd.Remove(
            this, &DozevoraRazidController::OnGlobalEnd);
    }
    engine::Behaviour::OnDestroy();
}

void DozevoraRazidController::LaunchItems(const std::string& sprite, int count) {
    // Stored before the launch because the start callbacks read it, possibly during AnimateItems.
    // There is one picture for the controller, so icons that start after a second launch take the
    // newer one.
    _currentSprite = sprite;
    if (auto* launcher = _magneticLauncher.Get())
        launcher->AnimateItems(ClampCount(count, _minItems, _maxItems));
}

void DozevoraRazidController::InstantCompleteMovingItems() {
    if (auto* launcher = _magneticLauncher.Get()) launcher->InstantCompleteMovingItems();
}

// With no picture set, or on an item without ImageMagneticItem, the icon keeps the look it came
// with.
void DozevoraRazidController::OnItemStart(int, MagneticItem* item) {
    if (!item || _currentSprite.empty()) return;
    if (auto* image = item->GetSceneObject().GetComponent<ImageMagneticItem>())
        image->SetSprite(_currentSprite);
}

void DozevoraRazidController::OnItemEnd(int, MagneticItem*) {
    onItemCollected.Invoke();
    haptic::HapticManager::SetHaptic(_hapticFeedbackType);
}

void DozevoraRazidController::OnGlobalEnd(int) { onAnimationCompleted.Invoke(); }

void ImageMagneticItem::SetSprite(const std::string& sprite) {
    if (_image) _image->SetSprite(sprite);
}

void VipRewardDisplayer::DisplayVip() {
    if (badge) badge->SetActive(true);
}

void VipRewardDisplayer::HideVip() {
    if (badge) badge->SetActive(false);
}

// _hapticFeedbackType is not listed, so it keeps its header default unless code sets it.
REGISTER_TYPE(DozevoraRazidController, engine::Behaviour) {
    type.FullName("Game.Rewards.DozevoraRazidController");
    type.Field("_maxItems", &DozevoraRazidController::_maxItems, engine::Optional);
    type.Field("_minItems", &DozevoraRazidController::_minItems, engine::Optional);
    type.Field("_magneticLauncher", &DozevoraRazidController::_magneticLauncher, engine::Optional);
}

REGISTER_TYPE(ImageMagneticItem, engine::Behaviour) {
    type.FullName("Game.Rewards.ImageMagneticItem");
    type.Field("_image", &ImageMagneticItem::_image);
}

REGISTER_TYPE(VipRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.VipRewardDisplayer");
    type.Field("badge", &VipRewardDisplayer::badge, engine::Optional);
}

}  // namespace game::rewards
