#pragma once

#include <cstdint>

#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
}

namespace game::tournaments {

class DivisionContainer;
class StepsContainer;

/// Every division of a tournament as a card, the player's marked as current and those left
/// behind as unlocked, with the steps strip and the rules behind the info button. The cards
/// bump in and the strip and column titles grow only at the popup's first opening.
class DivisionUIPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTournament_DivisionList; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    int32_t NbOpenings() const { return nbOpenings; }

    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<DivisionContainer> divisionContainer;
    engine::Ref<StepsContainer> stepsContainer;
    engine::Ref<engine::Transform> divisionTitle;
    engine::Ref<engine::Transform> rewardTitle;

private:
    REFLECT(DivisionUIPopup);

    void OnInfoButton();

    int32_t nbOpenings = 0;
    engine::animation::Sequence _introSequence;
};

}  // namespace game::tournaments
