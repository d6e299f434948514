#pragma once

#include <memory>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class Currency;
class Equipment;
class EquipmentEvent;
class TransactionEvent;

/// The token count before an upgrade and the milestone the upgrade spent.
struct EquipmentUpgradeInfo {
    int32_t prevTokenCount = 0;
    int32_t prevMileStone = 0;
};

/// The upgrade button of a gadget's detail popup: shows the gold cost and whether the tokens
/// suffice, and on a tap upgrades the gadget in one grant (gold, upgrade count, level, tokens)
/// and opens the upgrade popup; with too few tokens it only says so, with too little gold it
/// hands over to the not-enough-gold popup. Main thread only.
class EquipmentUpgradeButtonUI : public engine::Behaviour {
public:
    static constexpr const char* ANALYTICS_LOCATION = "gadget_redirection_popup";
    static constexpr const char* ANALYTICS_SOURCE = "gadget_upgrade";

    void SetEquipment(std::shared_ptr<Equipment> equipment);
    void FillEquipmentInfo(const std::shared_ptr<Equipment>& equipment);
    void OnUpgradeItem(std::shared_ptr<Equipment> equipment);
    void OnClickUpgrade();
    /// The upgrade itself; every check is made before it is called. It needs no button, so the
    /// not-enough-gold popup can still run it once the screen that held the button was rebuilt.
    static void ConfirmPurchase(std::shared_ptr<Equipment> equipment);
    void TriggerCantBuy(std::shared_ptr<Equipment> equipment);

    engine::Ref<engine::ui::Button> upgradeButton;
    std::vector<engine::Ref<engine::SceneObject>> upgradableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> notUpgradableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> notMaxLevelSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> maxLevelSceneObjects;
    engine::Ref<engine::ui::Text> upgradeCostLabel;
    /// Entry 0 the usual colour of the cost, entry 1 when the tokens suffice but the gold not.
    std::vector<engine::render::Color> priceColors;
    engine::Ref<Currency> gold;
    engine::Ref<EquipmentEvent> onUpgradeItemEvent;
    /// The not-enough-gold event, answered by the popup that buys the missing gold.
    engine::Ref<TransactionEvent> cantBuyEvent;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(EquipmentUpgradeButtonUI);

    std::shared_ptr<Equipment> _equipment;
};

}  // namespace game
