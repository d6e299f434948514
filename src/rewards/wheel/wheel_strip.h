#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "rewards/wheel/random_wheel.h"
#include "ui/widgets/random_item_selector.h"

namespace engine::ui {
class Image;
}

namespace game::rewards {

class ResourceDisplayer;

/// One tile of the horizontal wheel: a resource displayer on a background.
class WheelItemReward : public engine::Behaviour {
public:
    ResourceDisplayer* GetResourceDisplayer() const { return resourceDisplayer.Get(); }

    engine::Ref<ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::Image> background;

private:
    REFLECT(WheelItemReward);
};

/// A reward of the horizontal wheel as the strip shows it.
class RandomWheelInitItem : public randomitemselector::ui::AGenericInitItem<WheelItemReward> {
public:
    static constexpr const char* QUANTITY_SEPARATOR = "x";

    RandomWheelInitItem(WheelElementPtr element, engine::Ref<engine::ui::RectTransform> tile);
    /// The reward id without its blanks, "x" and the quantity.
    std::string Id() const override;
    bool hasGoldTile() const { return _element && _element->hasGoldTile; }
    const WheelElementPtr& Element() const { return _element; }

    void OnBecameVisible(randomitemselector::ui::UIRandomItem& cell, WheelItemReward& tile,
                         int index) override;
    void OnSelected(randomitemselector::ui::UIRandomItem& cell, WheelItemReward& tile) override;

private:
    WheelElementPtr _element;
};

/// The strip of the horizontal wheel, which can also keep two gold tiles apart.
class WheelUIRandomItemSelector : public randomitemselector::ui::AUIRandomItemSelector {
protected:
    std::vector<Validator> GetShuffleValidators() const override;

private:
    REFLECT(WheelUIRandomItemSelector);
};

/// The strip's tiles and the one it stops on: the reward's last tile, or the last tile taken
/// over by the reward when no tile shows it. No reward, no tile to stop on.
struct WheelStripLayout {
    std::vector<WheelElementPtr> tiles;
    WheelElementPtr reward;
    int selectedTile = -1;
};
WheelStripLayout StripLayout(RandomWheel& wheel);

}  // namespace game::rewards
