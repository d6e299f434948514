#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/text/spare_texts.h"
#include "inventory/rewards/reward_model.h"

namespace game {

namespace gamedata {
class LootPoolItemSelector;
struct SerializedLootPoolItem;
enum class AvailabilitySource : int32_t;
}  // namespace gamedata

/// Whether the reward page lists this resource. Currencies show only when their asset asks
/// for it, unless `allowAllCurrencies`; every other kind of reward is always listed.
bool ShouldAddRewardToRewardDisplay(const ResourcePtr& resource, bool allowAllCurrencies);

/// Turns the resources of a grant into what is written, what is shown and the chests opened.
/// It writes nothing itself. One per loot-pool item selector; main thread only, not re-entrant.
class RewardsModelFactory {
public:
    explicit RewardsModelFactory(std::shared_ptr<gamedata::LootPoolItemSelector> selector);

    /// A new model for `resources`, which are read, not changed. An entry that cannot be
    /// resolved (an unknown chest or pack, a draw that names no resource) is logged and
    /// skipped; the rest of the grant goes on.
    std::shared_ptr<RewardModel> GenerateRewards(const std::vector<ResourcePtr>& resources,
                                                 bool allowAllCurrencies);

    /// One item drawn inside a chest: its league-multiplied quantity rounded half to even, a
    /// duplicate's compensation before it. Answers what the reward page shows of it: the
    /// compensation, then the item as drawn (a training card unconverted).
    static std::vector<ResourcePtr> ProcessChestReward(RewardModel& model,
                                                       const std::string& rewardId,
                                                       int32_t quantity);

    /// One row drawn from the named pool of the loaded game data, nothing banned; false when the
    /// pool is empty, unknown or yields no valid row.
    bool TryGenerateReward(const std::string& lootPool, gamedata::SerializedLootPoolItem& row,
                           gamedata::AvailabilitySource availabilitySource, bool includeMultiplier);
    /// The pair of choosable rows of a pool, multiplier included.
    bool TryGenerateChoosableRewards(const std::string& poolId,
                                     std::vector<gamedata::SerializedLootPoolItem>& rows,
                                     gamedata::AvailabilitySource availabilitySource);

    const std::shared_ptr<gamedata::LootPoolItemSelector>& Selector() const { return _selector; }
    /// Makes now the room of the next model: its lists, its map of origins with texts for its
    /// keys, and the selector's list of the ids being granted, so that a grant of a few
    /// resources makes its model without an allocation. The end of race calls it as the race
    /// loads, before the grant of its finish; the model made in it goes to that grant alone.
    void KeepRoomForNext();

private:
    void AddPassThrough(RewardModel& model, const ResourcePtr& resource, bool allowAllCurrencies);
    void OpenChest(RewardModel& model, const ResourcePtr& initial, const ResourcePtr& unit);
    /// Files a chest's item models, summed by resource id in first-seen order, as coming from
    /// the chest (or the spent training pack) as granted.
    void GenerateRewardToInitialResourceFromChests(RewardModel& model,
                                                   const std::vector<ResourcePtr>& itemModels,
                                                   const ResourcePtr& initial);
    void DrawMystery(RewardModel& model, const ResourcePtr& mystery, bool allowAllCurrencies);
    /// Files `generated` as coming from `initial`, under its unique id.
    void Map(RewardModel& model, const ResourcePtr& generated, const ResourcePtr& initial);

    std::shared_ptr<gamedata::LootPoolItemSelector> _selector;
    /// The next model, made ahead by `KeepRoomForNext`; null once a grant has taken it.
    std::shared_ptr<RewardModel> _nextModel;
    /// Room for the keys of the models' maps of origins.
    engine::SpareTexts _spareKeys;
};

}  // namespace game
