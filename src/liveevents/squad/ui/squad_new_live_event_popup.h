#pragma once

#include <memory>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::render {
class ParticleSystem;
}
namespace engine::ui {
class Button;
}
namespace game::ui {
class BumpBehaviour;
}

namespace game::liveevents {

class ALiveEvent;

/// Announces that a squad run has started, with a bump and confetti; its go button leads to
/// the event's page, or its locked page, once online.
class SquadNewLiveEventPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupNewSquadEvent; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnClickGoButton();

    engine::Ref<ui::BumpBehaviour> bumpBehaviour;
    std::vector<engine::Ref<engine::render::ParticleSystem>> confettisParticles;
    engine::Ref<engine::ui::Button> goButton;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadNewLiveEventPopup);

    std::shared_ptr<ALiveEvent> _liveEvent;
};

}  // namespace game::liveevents
