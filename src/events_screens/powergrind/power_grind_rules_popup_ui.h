#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events/powergrind/power_grind_event.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
}
}  // namespace engine
namespace game::liveevents {
class TimerDisplayer;
}

namespace game::events {

/// The power-grind event's rules with its countdown. Opened by the home page once per run, with
/// a button that leads to the event; opened from the lobby, without it.
class PowerGrindRulesPopupUI : public uiflow::AUIFlowBehaviour {
public:
    using OpenParam = PowerGrindRulesPopupOpenParam;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PowerGrindRulesPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    /// Opens the events page on the power-grind event.
    void OnClickGoButton();

    engine::Ref<engine::SceneObject> footerButtonHolder;
    engine::Ref<engine::ui::Button> goButton;
    engine::Ref<liveevents::TimerDisplayer> timerDisplayer;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PowerGrindRulesPopupUI);
};

}  // namespace game::events
