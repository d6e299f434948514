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
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class Equipment;
class ResourceAssetCenter;

/// The text panel of a gadget: name, rarity in its colour, description and first tag.
class EquipmentDescriptionUi : public engine::Behaviour {
public:
    /// A description's written "\n" pairs become line breaks.
    void SetInfo(const std::shared_ptr<Equipment>& gadget);

    engine::Ref<ResourceAssetCenter> resourceAssetCenter;
    engine::Ref<engine::ui::Text> _itemNameLabel;
    engine::Ref<engine::ui::Text> _levelRarityLabel;
    engine::Ref<engine::ui::Text> _itemDescriptionLabel;
    engine::Ref<engine::ui::Image> _itemTagImage;
    engine::Ref<engine::ui::Text> _itemTagLabel;

private:
    REFLECT(EquipmentDescriptionUi);
};

/// The info and upgrade buttons of a gadget: the upgrade one with its gold price, in the price
/// colour while the gold suffices and the other colour when it does not.
class InfoBttnsUi : public engine::Behaviour {
public:
    void SetInfo(const Equipment& gadget, bool upgradable, bool buyable);
    void SetPrice(int32_t price);
    void SetIsUpgradable(bool upgradable);
    void SetIsBuyable(bool buyable);

    engine::Ref<engine::SceneObject> _infoBttn;
    engine::Ref<engine::SceneObject> _upgradeBttn;
    engine::Ref<engine::ui::Text> _currentPrice;
    /// Entry 0 while the gold suffices, entry 1 when it does not.
    std::vector<engine::render::Color> _priceColors;

private:
    REFLECT(InfoBttnsUi);
};

}  // namespace game
