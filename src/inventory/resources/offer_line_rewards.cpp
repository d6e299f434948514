// The inventory resources that the offer tables' lines give.
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/tables/offer_tables.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"

namespace game {
namespace {

using gamedata::SerializedSpecialOfferContentItem;

bool TryGetReward(const SerializedSpecialOfferContentItem& line,
                  std::shared_ptr<IInventoryResource>& reward) {
    reward = nullptr;
    if (!line.IsLootPoolReward()) {
        reward = InventoryResourceFactory::ResourceFromResourceId(line.REWARD_ID, line.QUANTITY);
        return reward != nullptr;
    }
    // The line shows the same reward on every showing, with its own quantity, until it is reset.
    if (auto cached = InventoryResourceFactory::GetCachedResource(line.cacheKey());
        cached && !dynamic_cast<const DefaultInventoryResource*>(cached.get())) {
        // The line's present quantity replaces the one saved with the pick. A stored pick that
        // parses to DefaultInventoryResource is not reused, and the pool is drawn again.
        cached->SetQuantity(line.QUANTITY);
        reward = std::move(cached);
        return true;
    }
    const auto selector = gamedata::LootPoolItemSelector::Create();
    gamedata::SerializedLootPoolItem row;
    if (!selector->TryPickLootFromPool(gamedata::GameDataLoader::GetGameData()->LootPoolConfig(),
                                       line.REWARD_ID, row, gamedata::AvailabilitySource::Offer,
                                       true)) {
        // Nothing is stored on failure, so the next call draws again.
        return false;
    }
    reward = InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), line.QUANTITY);
    if (!reward) return false;
    InventoryResourceFactory::SetCachedResource(line.cacheKey(), reward);
    return true;
}

// Falls back in steps so that it does not return null: the line's reward, then its id read as a
// resource even when it names a pool, then a plain resource under the raw id. An id such as
// "bonus", with no separator, gets to the last step.
std::shared_ptr<IInventoryResource> Reward(const SerializedSpecialOfferContentItem& line) {
    std::shared_ptr<IInventoryResource> reward;
    if (TryGetReward(line, reward)) return reward;
    if (auto named =
            InventoryResourceFactory::ResourceFromResourceId(line.REWARD_ID, line.QUANTITY))
        return named;
    return std::make_shared<DefaultInventoryResource>(line.REWARD_ID, line.QUANTITY);
}

// After this, the next TryGetReward for a pool line draws anew; a line with a fixed reward does
// not read the cache.
void ClearReward(const SerializedSpecialOfferContentItem& line) {
    InventoryResourceFactory::DeleteCachedResource(line.cacheKey());
}

std::shared_ptr<IInventoryResource> ResourceOf(const std::string& rewardId, int32_t quantity) {
    return InventoryResourceFactory::ResourceFromResourceId(rewardId, quantity);
}

}  // namespace

// The initialiser runs during static initialisation and hands these functions to gamedata as
// pointers; the bool exists just to trigger the call.
[[maybe_unused]] static const bool qvOfferRewards =
    gamedata::OfferRewards::Install({&TryGetReward, &Reward, &ClearReward, &ResourceOf});

}  // namespace game
