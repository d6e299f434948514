#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/tables/chest_tables.h"
#include "gamedata/tables/loot_pool_tables.h"
#include "inventory/resources/inventory_resource.h"

namespace game {

/// One opened chest or training pack: the chest's row, the loot-pool rows drawn, the choosable
/// rewards and the bonus pool it added, and what it gave as the reward page shows it.
struct ChestResult {
    ChestResult() = default;
    ChestResult(gamedata::SerializedChest chest, ResourcePtr chestResource)
        : SerializedChest(std::move(chest)), chestResource(std::move(chestResource)) {}
    /// The result of a chest of that id, before any draw.
    explicit ChestResult(const std::string& chestId) { SerializedChest.ITEM_ID = chestId; }

    /// The chest row's id; empty for a chest the table lacks.
    const std::string& ChestId() const { return SerializedChest.ChestId(); }
    /// Where the bonus reward is drawn from when the inventory draws it.
    static gamedata::AvailabilitySource AvailabilitySource() {
        return gamedata::AvailabilitySource::Default;
    }

    void AddMainContent(gamedata::SerializedLootPoolItem row) {
        MainContent.push_back(std::move(row));
    }
    void AddChoosableAdditionalResource(ResourcePtr choosable) {
        ChoosableAdditionalResource.push_back(std::move(choosable));
    }
    /// A later bonus replaces the earlier one: a chest carries at most one.
    void AddBonusReward(std::string lootPool) {
        BonusRewardLootPool = std::move(lootPool);
        HasBonusReward = true;
    }

    /// What the chest gives, as the grant's map of origins records it: each drawn row's resource
    /// with its league-multiplied quantity cut toward zero, an owned skin or emoji preceded by
    /// its gems, then the choosable rewards. Reads ownership from the inventory, which the draw
    /// has not changed yet, and records each owned one as a duplicate there.
    std::vector<ResourcePtr> GetAllItemModels() const;

    gamedata::SerializedChest SerializedChest;
    std::vector<gamedata::SerializedLootPoolItem> MainContent;
    std::vector<ResourcePtr> ChoosableAdditionalResource;
    std::optional<std::string> BonusRewardLootPool;
    bool HasBonusReward = false;
    ResourcePtr chestResource;
    /// What this chest alone gave, in draw order, as drawn (a training card stays a card): each
    /// drawn item with its granted quantity, a duplicate's compensation right before it. The
    /// reward page shows a chest's cards from this list, never from the whole grant's.
    std::vector<ResourcePtr> chestInventoryResources;
};

/// The outcome of one grant: what is written, the chests opened, what the reward page shows,
/// and from which granted resource each written one came (by `GetUniqueId`).
class RewardModel {
public:
    std::vector<ResourcePtr> ServerResources;
    std::vector<ChestResult> Chests;
    std::vector<ResourcePtr> Products;
    engine::OrderedMap<std::string, ResourcePtr> GeneratedResourceToInitialResource;
    /// The grant is a store purchase (it carried the store-purchase marker).
    bool IsFromIAP = false;
};

}  // namespace game
