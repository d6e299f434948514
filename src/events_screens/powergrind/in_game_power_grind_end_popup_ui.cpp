/*
 * Shows, at each opening, the amount that the current power-grind event reports as collected.
 */
#include "events_screens/powergrind/in_game_power_grind_end_popup_ui.h"

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "events/powergrind/power_grind_event.h"

namespace game::events {

void InGamePowerGrindEndPopupUI::OnOpen(const uiflow::Payload&) {
    auto* manager = PowerGrindEventManager::Instance();
    const auto& gameEvent = manager ? manager->PowerGrindGameEvent() : nullptr;
    // A missing manager or event counts as zero, so the popup shows "+0" instead of an earlier
    // run's text; 12 collected shows "+12".
    const int32_t collected = gameEvent ? gameEvent->CollectedAmount() : 0;
    if (collectedText) collectedText->SetText("+" + std::to_string(collected));
}

REGISTER_TYPE(InGamePowerGrindEndPopupUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Events.InGamePowerGrindEndPopupUI");
    type.Field("collectedText", &InGamePowerGrindEndPopupUI::collectedText);
}

}  // namespace game::events
