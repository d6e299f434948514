#pragma once

#include <memory>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class Equipment;
class ResourceAssetCenter;
class StatsLayoutUi;

/// In the race lobby, the panel of the chosen gadget: its name and description, rarity and tag,
/// its statistics beside what the next level would add, and an upgrade or an info button. Main thread only.
class EquipmentDescriptionLobbyUi : public engine::Behaviour {
public:
    static constexpr const char* PREFIX = "modifier_card_";

    /// Fills the panel; the statistics follow the screen open on the page layer.
    void SetEquipment(std::shared_ptr<Equipment> gadget);
    /// The upgrade mark, and the upgrade button in place of the info button.
    void SetIsUpgradable(bool upgradable);
    void HideUpgradeAndInfo(bool hide);

    engine::Ref<ResourceAssetCenter> _resourceAssetCenter;
    engine::Ref<engine::ui::Text> _equipmentName;
    engine::Ref<engine::ui::Text> _equipmentDescription;
    engine::Ref<engine::ui::Text> _equipmentCategoryTagLabel;
    engine::Ref<engine::ui::Text> _equipmentRarityTagLabel;
    /// Carries the sprite of the gadget's rarity card.
    engine::Ref<engine::ui::Image> _equipmentCategoryTagImage;
    /// Carries the sprite of the gadget's tag.
    engine::Ref<engine::ui::Image> _equipmentRarityTagImage;
    engine::Ref<engine::SceneObject> _equipmentUpgradeImage;
    engine::Ref<StatsLayoutUi> _statsLayoutUi;
    engine::Ref<engine::SceneObject> _infoButton;
    engine::Ref<engine::SceneObject> _upgradeButton;

private:
    REFLECT(EquipmentDescriptionLobbyUi);

    void SetSprite(engine::ui::Image* image, const std::string& resourceId) const;
};

}  // namespace game
