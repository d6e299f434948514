#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "liveevents/live_event_manager.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::ui {
class Button;
}  // namespace engine::ui
namespace game {
class RemainingTime;
}

namespace game::liveevents {

/// The page shown before a squad run starts: it counts down to the start while it is open and
/// its info button opens the squad rules. Its open parameter names the coming event; without
/// one the count stays empty and the info button does nothing.
class SocialEventTeasingPage : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::SocialPreHalloweenEvent; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void InitTimer(const std::optional<SocialEventTeasingOpenParam>& param);
    void OnClickInfoButton();
    /// The screen's element, which the loader hands over.
    void AssignUIFlowElement(engine::Ref<engine::SceneObject> element) {
        uiFlowElement = std::move(element);
    }

    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<RemainingTime> remainingTime;
    engine::Ref<engine::SceneObject> uiFlowElement;

protected:
    void OnDestroy() override;

private:
    REFLECT(SocialEventTeasingPage);

    static engine::Routine TimerRoutine(SocialEventTeasingPage* page,
                                        SocialEventTeasingOpenParam param);

    std::optional<SocialEventTeasingOpenParam> _openParam;
    engine::Routine _timerRoutine;
};

}  // namespace game::liveevents
