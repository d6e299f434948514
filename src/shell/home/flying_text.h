#pragma once

#include <string>
#include <string_view>

#include "core/events/event_bus.h"
#include "ui/flow/flying_text/flying_text.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Button;
}

namespace game {

namespace events {
class EventBusScriptable;
}  // namespace events

/// Makes its button say something short instead of acting: a click sends the translated term
/// as a flying text.
class ButtonFlyingTextTrigger : public engine::Behaviour {
public:
    const std::string& LocalizationKey() const { return localizationKey; }
    void SetLocalizationKey(std::string key);
    const std::string& LocalizationParam() const { return localizationParam; }
    void SetLocalizationParam(std::string param);
    const std::string& Message() const { return _localizedText; }

    engine::Ref<engine::ui::Button> button;
    std::string localizationKey;
    std::string localizationParam;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(ButtonFlyingTextTrigger);
    void Refresh();
    void OnClick();

    std::string _localizedText;
};

}  // namespace game
