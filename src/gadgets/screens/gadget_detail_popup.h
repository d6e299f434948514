#pragma once

#include <memory>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class Equipment;
class EquipmentSlotUI;
class EquipmentUpgradeButtonUI;
class StatsLayoutUi;

/// The detail popup of one gadget, opened from a collection slot with the gadget as payload:
/// its card, name, rarity and level, its description, its statistics with what the next level
/// adds, and for an owned gadget the upgrade button. Main thread only.
class GadgetDetailPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::RedirectionPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    void SetEquipment(std::shared_ptr<Equipment> equipment);
    void OnCloseClick();
    const std::shared_ptr<Equipment>& CurrentEquipment() const { return _equipment; }

    engine::Ref<EquipmentSlotUI> slot;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> rarityText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<EquipmentUpgradeButtonUI> upgradeButton;
    engine::Ref<engine::SceneObject> lockedInfo;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<StatsLayoutUi> stats;

protected:
    void Awake() override;

private:
    REFLECT(GadgetDetailPopup);

    std::shared_ptr<Equipment> _equipment;
};

}  // namespace game
