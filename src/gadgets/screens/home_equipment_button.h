#pragma once

#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gadgets/equipment_manager.h"

namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class Equipment;
class EquipmentEvent;
struct AfterInventoryAddEvent;

/// On the home page, the button of the gadget in use, showing its name, icon and level over its
/// rarity's background, with "Unlocked" once any gadget is owned, and "New" when the dearest
/// upgrade whose tokens are owned is affordable in gold as well. Listens to the upgrade and pick
/// events from `OnStart` until it is destroyed. Main thread only.
class HomeEquipmentButton : public engine::Behaviour {
public:
    /// Subscribes and shows the gadget in use; bound on the home page.
    void OnStart();
    /// The gadget in use, when there is one.
    void SetInfos();
    void SetInfos(const std::shared_ptr<Equipment>& equipment);
    /// Lights "New" for the most expensive upgrade that has its tokens, when it is affordable.
    void SetNotification();
    void OnUpgradeItem(std::shared_ptr<Equipment> equipment);
    void OnPickItem(std::shared_ptr<Equipment> equipment);
    void SetIsUnlocked(bool unlocked);
    /// Opens the gadget collection.
    void OnClick();

    const std::shared_ptr<Equipment>& CurrentEquipment() const { return _currentEquipment; }
    int32_t MaxCost() const { return maxCost; }

    engine::Ref<EquipmentEvent> OnUpgradeItemEvent;
    engine::Ref<EquipmentEvent> OnPickItemEvent;
    engine::Ref<engine::ui::Text> _equipmentName;
    engine::Ref<engine::ui::Text> _equipmentLevel;
    engine::Ref<engine::ui::Image> _equipmentIcon;
    engine::Ref<engine::ui::Image> _bgImg;
    engine::Ref<engine::animation::Animator> _animator;
    std::string _equipmentLevelPrefix = "Level";

protected:
    void Start() override { OnStart(); }
    /// The home page shows again: the gadget and its badge may have changed meanwhile.
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(HomeEquipmentButton);

    EquipmentManager* Equipments() const { return EquipmentManager::Instance(); }
    void Unsubscribe();
    /// Tokens are counted after the pick: a grant that unlocks the first gadget shows once done.
    void OnAfterInventoryAdd(AfterInventoryAddEvent event);

    std::string _localizedEquipmentLevelPrefix;
    std::shared_ptr<Equipment> _currentEquipment;
    EquipmentManager::EquipmentList equipments;
    int32_t maxCost = 0;
    bool _subscribed = false;
};

}  // namespace game
