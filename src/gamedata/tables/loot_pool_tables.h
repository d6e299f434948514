#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A LOOT_POOLS row: one reward of a pool, with its weight and the price it is sold at. Draws
/// copy the row, so changing a drawn row leaves the table alone.
struct SerializedLootPoolItem {
    std::optional<std::string> POOL_ID;
    int32_t QUANTITY = 0;
    int32_t WEIGHT = 0;
    std::optional<std::string> PRICE_ID;
    float DISPLAYED_DISCOUNT = 0;
    int32_t FINAL_QUANTITY = 0;
    std::optional<std::string> REWARD_ID;
    std::optional<std::string> FALLBACK_POOL;
    bool BONUS_REWARDED = false;
    std::optional<std::string> REQUIREMENT_ID;
    /// The factor on both quantities; not a column.
    float multiplier = 1;

    void OnAfterDeserialize();

    /// QUANTITY times the multiplier, rounded up.
    int32_t Quantity() const;
    /// FINAL_QUANTITY times the multiplier, rounded up.
    int32_t FinalPrice() const;
    /// The displayed discount as a whole percentage, cut toward zero.
    int32_t Discount() const;
    float Multiplier() const { return multiplier; }
    void SetMultiplierValue(float value) { multiplier = value; }
    /// Never below 1: a league factor under 1 leaves the row as it is.
    void SetMultiplier(float value) { multiplier = value > 1 ? value : 1; }
    SerializedLootPoolItem GetWithNewRewardId(std::string rewardId) const;
    void SetFallBackPool(std::optional<std::string> pool) { FALLBACK_POOL = std::move(pool); }

    const std::string& PoolID() const { return KeyOf(POOL_ID); }
    int32_t Weight() const { return WEIGHT; }
    const std::string& PriceId() const { return KeyOf(PRICE_ID); }
    const std::string& RewardId() const { return KeyOf(REWARD_ID); }
    const std::string& FallbackPoolID() const { return KeyOf(FALLBACK_POOL); }
    const std::string& RequirementId() const { return KeyOf(REQUIREMENT_ID); }
    bool BonusRewarded() const { return BONUS_REWARDED; }
    /// "[pool] : rewardxquantity for pricexprice (multiplier=m)".
    std::string ToString() const;

    auto Identity() const {
        return std::tie(POOL_ID, QUANTITY, WEIGHT, PRICE_ID, DISPLAYED_DISCOUNT, FINAL_QUANTITY,
                        REWARD_ID, FALLBACK_POOL, BONUS_REWARDED, REQUIREMENT_ID, multiplier);
    }
};

/// A POOLS_LIST row: the fallback pool of a pool.
struct SerializedLootPoolList {
    std::optional<std::string> POOL_ID;
    std::optional<std::string> FALLBACK_POOL;

    const std::string& PoolID() const { return KeyOf(POOL_ID); }
    const std::string& FallbackPoolID() const { return KeyOf(FALLBACK_POOL); }
};

using LootPoolDictionary = TextMap<std::vector<SerializedLootPoolItem>>;

/// The loot pools by id. Copies share the pools, so rows added through a copy reach everyone.
class LootPoolConfig {
public:
    LootPoolConfig();
    LootPoolConfig(const std::vector<SerializedLootPoolList>& lootPoolList,
                   const std::vector<SerializedLootPoolItem>& rows);

    /// Adds rows to their pools, taking each row's fallback from the first entry of `lootPoolList`
    /// for its pool. With `mergeItems`, a row equal to one of its pool is not added again.
    void AddLootPools(const std::vector<SerializedLootPoolList>& lootPoolList,
                      const std::vector<SerializedLootPoolItem>& rows, bool mergeItems);

    const LootPoolDictionary& LootPools() const { return *_lootPools; }
    void SetLootPools(LootPoolDictionary pools) { *_lootPools = std::move(pools); }
    /// The rows added to a pool, oldest first; only for looking at.
    const std::vector<SerializedLootPoolItem>& EditorDebugOnly() const { return *_editorDebugOnly; }

private:
    std::shared_ptr<LootPoolDictionary> _lootPools;
    SharedList<SerializedLootPoolItem> _editorDebugOnly;
};

}  // namespace game::gamedata
