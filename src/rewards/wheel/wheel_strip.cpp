/*
 * Turns a wheel's weighted elements into the tiles of a horizontal strip and dresses each tile as
 * it comes into view. StripLayout picks the tiles and the index to stop on, and
 * RandomWheelInitItem carries one element together with the sprite ids and theme its tile needs.
 * The selector adds a rule to the base shuffle that depends on the wheel's own config. Tiles are
 * drawn with theme sprites where these exist and with flat colors otherwise.
 */
#include "rewards/wheel/wheel_strip.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/render/color.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/flow/themes/graphic_ui_theme.h"

namespace game::rewards {

using randomitemselector::ui::AInitItem;
using randomitemselector::ui::UIRandomItem;
using randomitemselector::ui::WheelUIRandomItemSelectorConfig;

RandomWheelInitItem::RandomWheelInitItem(WheelElementPtr element,
                                         engine::Ref<engine::ui::RectTransform> tile,
                                         engine::Ref<uiflow::GraphicUITheme> theme,
                                         int evenItemsSpriteId, int oddItemsSpriteId,
                                         int goldTileSpriteId, bool hasGoldTile)
    : _currentTheme(std::move(theme)),
      _evenItemsSpriteId(evenItemsSpriteId),
      _oddItemsSpriteId(oddItemsSpriteId),
      _goldTileSpriteId(goldTileSpriteId),
      _hasGoldTile(hasGoldTile),
      _item(std::move(element)) {
    template_ = std::move(tile);
}

// Blanks are removed from the resource id only: "Gold Coin" with quantity 50 gives "GoldCoinx50".
// An item without an element has an empty id.
std::string RandomWheelInitItem::Id() const {
    if (!_item) return {};
    std::string id = _item->resourceId;
    std::erase(id, ' ');
    return id + QUANTITY_SEPARATOR + std::to_string(_item->resourceQuantity);
}

void RandomWheelInitItem::OnBecameVisible(UIRandomItem&, WheelItemReward& tile, int index) {
    if (ResourceDisplayer* displayer = tile.GetResourceDisplayer())
        displayer->Set(_item->resourceId, _item->resourceQuantity);
    engine::ui::Image* background = tile.background.Get();
    // A tile with no background assigned falls back to the first image found among its children.
    if (!background) background = tile.GetSceneObject().GetComponentInChildren<engine::ui::Image>();
    if (!background) return;
    // Gold wins over position. Otherwise the index decides, so tile 3 takes the odd sprite and
    // tile 4 the even one.
    const int spriteId = _hasGoldTile ? _goldTileSpriteId
                         : index % 2  ? _oddItemsSpriteId
                                      : _evenItemsSpriteId;
    if (uiflow::GraphicUITheme* theme = _currentTheme.Get()) {
        const std::string sprite = theme->GetSprite(spriteId);
        if (!sprite.empty()) {
            background->SetSprite(sprite);
            // Puts the default color back, because the fallback below tints this same background.
            background->SetColor(engine::render::Color{});
            return;
        }
    }
    // Without a theme the tiles still read apart: gold stands out and the others alternate.
    const uint32_t rgb = _hasGoldTile ? 0xFFD84D : (index % 2 ? 0xFFF8EC : 0xD7ECFF);
    background->SetColor(engine::render::Color::Rgb(rgb));
}

void RandomWheelInitItem::OnSelected(UIRandomItem&, WheelItemReward& tile) {
    if (tile.highlightClip.empty()) return;
    if (engine::animation::ClipPlayer* player =
            tile.GetSceneObject().GetComponentInChildren<engine::animation::ClipPlayer>())
        player->Play(tile.highlightClip);
}

const WheelUIRandomItemSelectorConfig* WheelUIRandomItemSelector::WheelSpecificConfig() const {
    // The flag is kept apart from the reference because null is a valid result: a config of
    // another kind is cast once and not tried again. A config assigned after the first call is
    // therefore not noticed.
    if (!_didConvertConfig) {
        _wheelSpecificConfig = engine::Ref<WheelUIRandomItemSelectorConfig>(
            dynamic_cast<WheelUIRandomItemSelectorConfig*>(config.Get()));
        _didConvertConfig = true;
    }
    return _wheelSpecificConfig.Get();
}

std::vector<WheelUIRandomItemSelector::Validator> WheelUIRandomItemSelector::GetShuffleValidators()
    const {
    std::vector<Validator> validators = AUIRandomItemSelector::GetShuffleValidators();
    const auto* wheelConfig = WheelSpecificConfig();
    if (!wheelConfig || wheelConfig->AllowSideBySideBestRewards()) return validators;
    // Rejects a pair only when both items are wheel items with gold tiles; an item of another type
    // passes. The lambda captures nothing, so it does not depend on the selector's lifetime.
    validators.push_back([](const AInitItem& candidate, const AInitItem& previous) {
        const auto* a = dynamic_cast<const RandomWheelInitItem*>(&candidate);
        const auto* b = dynamic_cast<const RandomWheelInitItem*>(&previous);
        return !(a && b && a->hasGoldTile() && b->hasGoldTile());
    });
    return validators;
}

WheelStripLayout StripLayout(RandomWheel& wheel) {
    WheelStripLayout layout;
    layout.tiles = wheel.GenerateDisplayWeightedList();
    layout.reward = wheel.GetRandomWheelElement();
    // The tiles stay filled here while selectedTile stays -1, so callers must check it before
    // indexing.
    if (!layout.reward) return layout;
    const auto last = std::find(layout.tiles.rbegin(), layout.tiles.rend(), layout.reward);
    if (last != layout.tiles.rend()) {
        // A reverse iterator's distance to rend is its forward index plus one. With five tiles and
        // the reward at 1 and 3, the distance is 4 and the selected tile is 3.
        layout.selectedTile = int(layout.tiles.rend() - last) - 1;
    } else if (layout.tiles.empty()) {
        layout.tiles.push_back(layout.reward);
        layout.selectedTile = 0;
    } else {
        // Overwriting the last tile instead of appending keeps the strip at its generated length.
        layout.tiles.back() = layout.reward;
        layout.selectedTile = int(layout.tiles.size()) - 1;
    }
    return layout;
}

REGISTER_TYPE(WheelItemReward, engine::Behaviour) {
    type.FullName("Game.Rewards.WheelItemReward");
    type.Field("resourceDisplayer", &WheelItemReward::resourceDisplayer);
    type.Field("background", &WheelItemReward::background, engine::Optional);
    type.Field("highlightClip", &WheelItemReward::highlightClip, engine::Optional);
}

REGISTER_TYPE(WheelUIRandomItemSelector, randomitemselector::ui::AUIRandomItemSelector) {
    type.FullName("Game.Rewards.WheelUIRandomItemSelector");
}

}  // namespace game::rewards
