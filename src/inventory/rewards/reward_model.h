#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "inventory/resources/inventory_resource.h"

namespace game {

/// One opened chest or training pack: the chest row's id, the loot-pool rows drawn and the
/// choosable rewards it added.
struct ChestResult {
    std::string chestId;
    std::vector<std::string> mainContentRewardIds;
    /// What this chest alone gave, in draw order, as drawn (a training card stays a card): each
    /// drawn item with its league-multiplied quantity, a duplicate's compensation right before
    /// it. The reward page shows a chest's cards from this list, never from the whole grant's.
    std::vector<ResourcePtr> drawnResources;
    std::vector<ResourcePtr> choosableAdditionalResources;
    std::optional<std::string> bonusRewardLootPool;
    bool hasBonusReward = false;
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
