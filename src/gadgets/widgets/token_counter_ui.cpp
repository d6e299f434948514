/*
 * Shows a gadget's progress toward its next level through a gauge, a text and two opposite sets of
 * scene objects. One call with the gadget sets all three and makes the bar visible again after a
 * Hide. References left unset are skipped, so a layout may leave parts out.
 */
#include "gadgets/widgets/token_counter_ui.h"

#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "gadgets/equipment.h"

namespace game {

void TokenCounterUi::SetEquipment(const Equipment& equipment) {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1);
    // The top level returns early, so the ratio, which has no finite value there, is not asked
    // for.
    if (equipment.IsMaxLevel()) {
        SetFillAmount(1);
        SetCurrentCount("MAX");
        SetIsUpgradable(false);
        return;
    }
    SetFillAmount(equipment.GetCurrentRatio());
    SetCurrentCount(equipment.CountToString());
    // A locked gadget does not show as upgradable, whatever its tokens.
    SetIsUpgradable(!equipment.IsLocked() && equipment.CanBeUpgrade());
}

void TokenCounterUi::Hide() {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0);
}

// A ratio of 1.35 fills the gauge to 1. NaN is tested first because std::min would pass it on.
void TokenCounterUi::SetFillAmount(float amount) {
    // The ratio is infinite (or NaN) at the top level: the gauge clamps it.
    if (engine::ui::Gauge* slider = _currentTokenSlider.Get())
        slider->SetValue(std::isnan(amount) ? 0.f : std::min(amount, 1.f));
}

void TokenCounterUi::SetCurrentCount(const std::string& text) {
    if (engine::ui::Text* label = _currentTokenTxt.Get()) label->SetText(text);
}

void TokenCounterUi::SetIsUpgradable(bool upgradable) {
    _isUpgradable = upgradable;
    // The two lists always get opposite states, so an object belongs in one of them only.
    for (const auto& object : _upgradableSceneObjects) {
        if (object) object->SetActive(upgradable);
    }
    for (const auto& object : _notUpgradableSceneObjects) {
        if (object) object->SetActive(!upgradable);
    }
}

REGISTER_TYPE(TokenCounterUi, engine::Behaviour) {
    type.FullName("Game.TokenCounterUi");
    type.Field("canvasGroup", &TokenCounterUi::canvasGroup, engine::FieldFlags::Optional);
    type.Field("_currentTokenTxt", &TokenCounterUi::_currentTokenTxt);
    type.Field("_currentTokenSlider", &TokenCounterUi::_currentTokenSlider);
    type.Field("_notUpgradableSceneObjects", &TokenCounterUi::_notUpgradableSceneObjects,
               engine::FieldFlags::Optional);
    type.Field("_upgradableSceneObjects", &TokenCounterUi::_upgradableSceneObjects,
               engine::FieldFlags::Optional);
}

}  // namespace game
