#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/rewards/reward_model.h"

namespace game::gamedata {

/// Opens a chest of the chest table: each draw group makes its draws, each kept draw picks a
/// row by weight, and a reward row draws from its loot pool through the selector.
class ChestPicker {
public:
    using OnReward = std::function<void(const SerializedLootPoolItem& row)>;

    explicit ChestPicker(std::shared_ptr<LootPoolItemSelector> selector)
        : _selector(std::move(selector)) {}

    /// Opens one unit of `chest` (a chest or a training pack, looked up by its id). False, with
    /// an empty result, for an id that no chest has. `onReward` receives each row drawn for the
    /// chest's main content, in draw order.
    bool PickFromChest(const ResourcePtr& chest, ChestResult& result, const OnReward& onReward);
    /// The chest's draw groups rebuilt from the rows whose requirement holds now, so that a
    /// group's draws, chance and total weight come from its kept rows; a group that keeps no row
    /// stays, empty.
    static std::vector<ChestContent> GenerateValidGroupContent(const ChestData& chest);

private:
    std::shared_ptr<LootPoolItemSelector> _selector;
};

}  // namespace game::gamedata
