/*
 * Binds the loot pool columns, computes scaled quantities and prices, and groups rows into pools
 * by id. AddLootPools normalises a copy of each row before comparing or storing it, and records
 * each stored row in a second list as well. Both containers sit behind shared pointers, so copies
 * of a LootPoolConfig see the same additions.
 */
#include "gamedata/tables/loot_pool_tables.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedLootPoolItem) {
    using R = SerializedLootPoolItem;
    type.Field("POOL_ID", &R::POOL_ID).Field("QUANTITY", &R::QUANTITY).Field("WEIGHT", &R::WEIGHT);
    type.Field("PRICE_ID", &R::PRICE_ID).Field("DISPLAYED_DISCOUNT", &R::DISPLAYED_DISCOUNT);
    type.Field("FINAL_QUANTITY", &R::FINAL_QUANTITY).Field("REWARD_ID", &R::REWARD_ID);
    type.Field("FALLBACK_POOL", &R::FALLBACK_POOL).Field("BONUS_REWARDED", &R::BONUS_REWARDED);
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedLootPoolList) {
    type.Field("POOL_ID", &SerializedLootPoolList::POOL_ID);
    type.Field("FALLBACK_POOL", &SerializedLootPoolList::FALLBACK_POOL);
}

// The multiplier is not a column, so this runs after reading to turn a zero into 1; a zero would
// make both Quantity and FinalPrice 0.
void SerializedLootPoolItem::OnAfterDeserialize() {
    if (multiplier == 0) multiplier = 1;
}

int32_t SerializedLootPoolItem::Quantity() const {
    const float scaled = static_cast<float>(QUANTITY) * multiplier;
    // Rounding up keeps a fraction from being lost: 3 at a multiplier of 1.5 is 4.5 and gives 5.
    return static_cast<int32_t>(std::ceil(scaled));
}

int32_t SerializedLootPoolItem::FinalPrice() const {
    const float scaled = static_cast<float>(FINAL_QUANTITY) * multiplier;
    return static_cast<int32_t>(std::ceil(scaled));
}

int32_t SerializedLootPoolItem::Discount() const {
    const float percent = DISPLAYED_DISCOUNT * 100.0f;
    // The cast drops the fraction: 0.125 becomes 12.5 and gives 12.
    return static_cast<int32_t>(percent);
}

// Works on a copy, which keeps the multiplier and all other fields, so the row it is called on
// stays unchanged.
SerializedLootPoolItem SerializedLootPoolItem::GetWithNewRewardId(std::string rewardId) const {
    SerializedLootPoolItem copy = *this;
    copy.REWARD_ID = std::move(rewardId);
    return copy;
}

std::string SerializedLootPoolItem::ToString() const {
    return fmt::format("[{}] : {}x{} for {}x{} (multiplier={})", PoolID(), RewardId(), Quantity(),
                       PriceId(), FinalPrice(), multiplier);
}

LootPoolConfig::LootPoolConfig()
    : _lootPools(std::make_shared<LootPoolDictionary>()),
      _editorDebugOnly(MakeList<SerializedLootPoolItem>()) {}

LootPoolConfig::LootPoolConfig(const std::vector<SerializedLootPoolList>& lootPoolList,
                               const std::vector<SerializedLootPoolItem>& rows)
    : LootPoolConfig() {
    AddLootPools(lootPoolList, rows, false);
}

void LootPoolConfig::AddLootPools(const std::vector<SerializedLootPoolList>& lootPoolList,
                                  const std::vector<SerializedLootPoolItem>& rows,
                                  bool mergeItems) {
    for (SerializedLootPoolItem row : rows) {
        if (!row.POOL_ID) continue;
        // Set before the comparison below, because Identity includes the multiplier and a scaled
        // row would not match its stored twin.
        row.multiplier = 1;
        auto& pool = (*_lootPools)[*row.POOL_ID];
        for (const SerializedLootPoolList& entry : lootPoolList) {
            if (entry.POOL_ID != row.POOL_ID) continue;
            if (!entry.FallbackPoolID().empty()) row.FALLBACK_POOL = entry.FALLBACK_POOL;
            // Stops at the first entry for the pool even when its fallback is empty; the row then
            // keeps its own FALLBACK_POOL.
            break;
        }
        if (mergeItems) {
            bool held = false;
            // Compares against rows added earlier in this same call too, so duplicates within
            // `rows` also collapse into one. A row that differs in any column, such as WEIGHT, is
            // appended beside the old one.
            for (auto& existing : pool) {
                if (existing.Identity() != row.Identity()) continue;
                existing = row;
                held = true;
                break;
            }
            if (held) continue;
        }
        pool.push_back(row);
        _editorDebugOnly->push_back(row);
    }
}

}  // namespace game::gamedata
