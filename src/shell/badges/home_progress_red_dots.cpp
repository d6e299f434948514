/*
 * Recounts the home page's collectable rewards in a timed loop and sets the badges from the
 * result. Each round of `RefreshRoutine` calls `Refresh`, which reads the XP manager and the
 * training slots afresh, so no count is kept between rounds.
 */
#include "shell/badges/home_progress_red_dots.h"

#include <chrono>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "progression/screens/training_screens.h"
#include "progression/training/training_slot.h"
#include "progression/xp/xp_manager.h"
#include "shell/badges/red_dot_manager.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"

namespace game {

int32_t HomeProgressRedDots::CountCollectableXpLevels() {
    const XpManager* xp = XpManager::Instance();
    if (!xp) return 0;
    // The XP road moves the acknowledged XP up to each level it grants.
    int32_t count = 0;
    // The lower bound is excluded and the upper one included: with previous XP 100 and current XP
    // 300, levels at 100, 200, 300 and 400 count as 2.
    for (const auto& level : xp->Levels())
        count += level.LEVEL_XP > xp->PreviousXp() && level.LEVEL_XP <= xp->CurrentXp();
    return count;
}

engine::Routine HomeProgressRedDots::RefreshRoutine() {
    // Ends with the page's deactivation; the next showing starts it again.
    while (true) {
        // Refreshing before the wait makes the badges right as soon as the page shows.
        Refresh();
        co_await engine::WaitSeconds(std::chrono::duration<double>(refreshDelay));
    }
}

void HomeProgressRedDots::Refresh() {
    const RedDotManager* manager = RedDotManager::Instance();
    // Without a manager the badges still work, in the default red.
    const engine::render::Color32 red = manager ? manager->Red() : RedDotManager::DEFAULT_RED;
    if (RedDotUI* badge = xpRoadBadge.Get()) {
        const int32_t levels = CountCollectableXpLevels();
        badge->SetFromInt(levels, RedDotManagerSetup::CreateBagAvailable(levels, red));
    }
    const RedDotData finished("!", RedDotManagerSetup::ToColor(red),
                              static_cast<int32_t>(RedDotManagerSetup::RedDotLayer::BagAvailable));
    for (const engine::Ref<RedDotUI>& ref : trainingBadges) {
        RedDotUI* badge = ref.Get();
        if (!badge) continue;
        // The slot is found through the badge's direct parent, so a badge nested deeper in its
        // card finds none.
        engine::Transform* card = badge->GetTransform().Parent();
        auto* slotUi =
            card ? card->GetSceneObject().GetComponent<training::TrainingSlotUi>() : nullptr;
        training::TrainingSlot* slot = slotUi ? slotUi->GetTrainingSlot() : nullptr;
        // False is sent too, for a missing slot as well, so a badge clears after its bag is
        // collected.
        badge->SetFromBool(slot && slot->CanCollect(), finished);
    }
}

REGISTER_TYPE(HomeProgressRedDots, engine::Behaviour) {
    type.FullName("Game.HomeProgressRedDots");
    type.Field("xpRoadBadge", &HomeProgressRedDots::xpRoadBadge, engine::Optional);
    type.Field("trainingBadges", &HomeProgressRedDots::trainingBadges);
    type.Field("refreshDelay", &HomeProgressRedDots::refreshDelay);
}

}  // namespace game
