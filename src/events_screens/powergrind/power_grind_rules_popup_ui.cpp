/*
 * Keeps the go button's listener for the life of the popup and fills the content afresh at each
 * opening. OnOpen asks the event manager for the current event every time, so nothing about the
 * event is stored between openings. The payload decides only whether the footer is visible. A
 * click closes this popup first and then opens the events page with the event as its payload.
 */
#include "events_screens/powergrind/power_grind_rules_popup_ui.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "events/powergrind/power_grind_event.h"
#include "liveevents/core/timer_displayer.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {

void PowerGrindRulesPopupUI::Awake() {
    AUIFlowBehaviour::Awake();
    if (goButton) goButton->onClick.Add(this, &PowerGrindRulesPopupUI::OnClickGoButton);
}

void PowerGrindRulesPopupUI::OnDestroy() {
    if (goButton) goButton->onClick.Remove(this, &PowerGrindRulesPopupUI::OnClickGoButton);
    AUIFlowBehaviour::OnDestroy();
}

void PowerGrindRulesPopupUI::OnOpen(const uiflow::Payload& payload) {
    auto* manager = PowerGrindEventManager::Instance();
    const auto& gameEvent = manager ? manager->PowerGrindGameEvent() : nullptr;
    if (timerDisplayer) {
        // A missing manager, event or timer all end as a null timer, which hides the displayer and
        // stops its countdown.
        RollingTimer* timer = gameEvent ? gameEvent->Timer() : nullptr;
        // An event without its timer yet has no end to count down to.
        timerDisplayer->GetSceneObject().SetActive(timer != nullptr);
        if (timer) timerDisplayer->StartTimer(timer);
        else timerDisplayer->StopTimer();
    }
    const auto* param = payload ? payload.TryAs<OpenParam>() : nullptr;
    // An empty payload, or one of another type, hides the footer just as goButtonEnable set to
    // false does.
    if (footerButtonHolder) footerButtonHolder->SetActive(param && param->goButtonEnable);
}

void PowerGrindRulesPopupUI::OnClickGoButton() {
    auto* manager = PowerGrindEventManager::Instance();
    // Declared as the base AGameEvent, so the payload below is made from that type and not from
    // the power-grind one.
    std::shared_ptr<AGameEvent> gameEvent = manager ? manager->PowerGrindGameEvent() : nullptr;
    uiflow::UIFlowManager::CloseElement(Id());
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::EventsPage,
                                       gameEvent ? uiflow::Payload::Of(gameEvent) : uiflow::Payload{},
                                       uiflow::OpenType::DEFAULT);
}

REGISTER_TYPE(PowerGrindRulesPopupUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Events.PowerGrindRulesPopupUI");
    type.Field("footerButtonHolder", &PowerGrindRulesPopupUI::footerButtonHolder);
    type.Field("goButton", &PowerGrindRulesPopupUI::goButton);
    type.Field("timerDisplayer", &PowerGrindRulesPopupUI::timerDisplayer, engine::Optional);
}

}  // namespace game::events
