#include "shell/badges/home_progress_red_dots.h"

#include <string>

#include "engine/reflect/type_registry.h"
#include "inventory/xp/xp_manager.h"
#include "progression/training/training_manager.h"
#include "progression/training/training_slot.h"
#include "shell/badges/red_dot_manager.h"
#include "shell/badges/red_dot_manager_setup.h"
#include "shell/badges/red_dot_ui.h"

namespace game {

int32_t HomeProgressRedDots::CountCollectableXpLevels() {
    const XpManager* xp = XpManager::Instance();
    if (!xp) return 0;
    // The XP road moves the acknowledged XP up to each level it grants.
    int32_t count = 0;
    for (const auto& level : xp->Levels())
        count += level.LEVEL_XP > xp->PreviousXp() && level.LEVEL_XP <= xp->CurrentXp();
    return count;
}

int32_t HomeProgressRedDots::CountFinishedTrainings() {
    const training::TrainingManager* training = training::TrainingManager::Instance();
    if (!training) return 0;
    int32_t count = 0;
    for (training::TrainingSlot* slot : training->AllTrainings())
        count += slot && slot->CanCollect();
    return count;
}

void HomeProgressRedDots::OnOpen() {
    uiflow::UIFlowComponent::OnOpen();
    Refresh();
}

void HomeProgressRedDots::Refresh() {
    const RedDotManager* manager = RedDotManager::Instance();
    const engine::render::Color32 red = manager ? manager->Red() : RedDotManager::DEFAULT_RED;
    if (RedDotUI* badge = xpRoadBadge.Get()) {
        const int32_t levels = CountCollectableXpLevels();
        badge->SetFromInt(levels, RedDotManagerSetup::CreateBagAvailable(levels, red));
    }
    if (RedDotUI* badge = trainingBadge.Get()) {
        const int32_t bags = CountFinishedTrainings();
        badge->SetFromInt(bags, RedDotManagerSetup::CreateBagAvailable(bags, red));
    }
}

REGISTER_TYPE(HomeProgressRedDots, uiflow::UIFlowComponent) {
    type.FullName("Game.HomeProgressRedDots");
    type.Field("xpRoadBadge", &HomeProgressRedDots::xpRoadBadge, engine::Optional);
    type.Field("trainingBadge", &HomeProgressRedDots::trainingBadge, engine::Optional);
}

}  // namespace game
