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
namespace game::uiflow {
class GraphicUITheme;
}

namespace game::rewards {

class ResourceDisplayer;

/// One tile of the horizontal wheel: a resource displayer on a background.
class WheelItemReward : public engine::Behaviour {
public:
    ResourceDisplayer* GetResourceDisplayer() const { return resourceDisplayer.Get(); }

    engine::Ref<ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::Image> background;
    /// The clip played when the strip stops on this tile.
    std::string highlightClip;

private:
    REFLECT(WheelItemReward);
};

/// A reward of the horizontal wheel as the strip shows it: its tile takes the theme's gold
/// sprite, or the odd or even one by its place on the strip.
class RandomWheelInitItem : public randomitemselector::ui::AGenericInitItem<WheelItemReward> {
public:
    static constexpr const char* QUANTITY_SEPARATOR = "x";
    static constexpr const char* HIGHLIGHT_CLIP = "HorizontalHighlight";

    RandomWheelInitItem(WheelElementPtr element, engine::Ref<engine::ui::RectTransform> tile,
                        engine::Ref<uiflow::GraphicUITheme> theme = {}, int evenItemsSpriteId = 0,
                        int oddItemsSpriteId = 1, int goldTileSpriteId = 2,
                        bool hasGoldTile = false);
    /// The reward id without its blanks, "x" and the quantity.
    std::string Id() const override;
    std::string GetItemId() const { return Id(); }
    bool hasGoldTile() const { return _hasGoldTile; }
    const WheelElementPtr& Element() const { return _item; }

    void OnBecameVisible(randomitemselector::ui::UIRandomItem& cell, WheelItemReward& tile,
                         int index) override;
    void OnSelected(randomitemselector::ui::UIRandomItem& cell, WheelItemReward& tile) override;

private:
    engine::Ref<uiflow::GraphicUITheme> _currentTheme;
    int _evenItemsSpriteId = 0;
    int _oddItemsSpriteId = 1;
    int _goldTileSpriteId = 2;
    bool _hasGoldTile = false;
    WheelElementPtr _item;
};

/// The strip of the horizontal wheel, which can also keep two gold tiles apart.
class WheelUIRandomItemSelector : public randomitemselector::ui::AUIRandomItemSelector {
public:
    /// The config as the wheel's own kind, or null when it is of another kind; found on first
    /// use and kept.
    const randomitemselector::ui::WheelUIRandomItemSelectorConfig* WheelSpecificConfig() const;

protected:
    std::vector<Validator> GetShuffleValidators() const override;

private:
    REFLECT(WheelUIRandomItemSelector);

    mutable bool _didConvertConfig = false;
    mutable engine::Ref<randomitemselector::ui::WheelUIRandomItemSelectorConfig>
        _wheelSpecificConfig;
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
