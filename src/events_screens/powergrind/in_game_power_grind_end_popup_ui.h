#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Text;
}

namespace game::events {

/// The popup over a finished power-grind race: what the run collected. Closing it goes on with
/// the end of the race, which takes the player back to the lobby to fill the training's gauge.
class InGamePowerGrindEndPopupUI : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::InGamePowerGrindEndPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<engine::ui::Text> collectedText;

private:
    REFLECT(InGamePowerGrindEndPopupUI);
};

}  // namespace game::events
