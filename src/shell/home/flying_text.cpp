/*
 * Turns a button's click into a flying text event on the event bus. The message is translated
 * ahead of time, at Awake and in both setters, and a click only sends the stored result.
 */
#include "shell/home/flying_text.h"

#include "core/events/event_bus_scriptable.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/localization/localize.h"

namespace game {

void ButtonFlyingTextTrigger::Awake() {
    // The button beside it when the scene names none.
    if (!button) button = GetComponent<engine::ui::Button>();
    if (button) button->onClick.Add(this, &ButtonFlyingTextTrigger::OnClick);
    Refresh();
}

void ButtonFlyingTextTrigger::OnDestroy() {
    // Undoes the subscription made in Awake, so the button holds no handler to a destroyed object.
    if (button) button->onClick.Remove(this, &ButtonFlyingTextTrigger::OnClick);
}

void ButtonFlyingTextTrigger::SetLocalizationKey(std::string key) {
    localizationKey = std::move(key);
    Refresh();
}

void ButtonFlyingTextTrigger::SetLocalizationParam(std::string param) {
    localizationParam = std::move(param);
    Refresh();
}

// An empty parameter selects the plain translation. Writing the public fields directly does not
// come through here, so the old message stays until a setter is called.
void ButtonFlyingTextTrigger::Refresh() {
    _localizedText = localizationParam.empty() ? uiflow::Localize::Translate(localizationKey)
                                               : uiflow::Localize::TranslateSingleXParam(
                                                     localizationKey, localizationParam);
}

void ButtonFlyingTextTrigger::OnClick() {
    // Without a bus the click does nothing.
    if (!eventBusScriptable) return;
    eventBusScriptable->GetEventBus().DispatchEvent(FlyingTextEvent{_localizedText, {}}, false);
}

REGISTER_TYPE(ButtonFlyingTextTrigger, engine::Behaviour) {
    type.FullName("Game.ButtonFlyingTextTrigger");
    type.Field("button", &ButtonFlyingTextTrigger::button, engine::Optional);
    type.Field("localizationKey", &ButtonFlyingTextTrigger::localizationKey);
    type.Field("localizationParam", &ButtonFlyingTextTrigger::localizationParam, engine::Optional);
    type.Field("eventBusScriptable", &ButtonFlyingTextTrigger::eventBusScriptable);
}

}  // namespace game
