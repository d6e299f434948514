// The loot pool selectors that the game data makes are handed to the inventory, whose grants
// then draw through the latest.
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/inventory_manager.h"

namespace game {
namespace {

// Before the inventory has started there is nobody to hand a selector to.
void HandToTheInventory(std::shared_ptr<gamedata::LootPoolItemSelector> selector) {
    if (auto* inventory = InventoryManager::Instance())
        inventory->InitLootPoolItemSelector(std::move(selector));
}

}  // namespace

[[maybe_unused]] static const bool qvSelectorHandOver =
    gamedata::LootPoolItemSelector::InstallHandOver(&HandToTheInventory);

}  // namespace game
