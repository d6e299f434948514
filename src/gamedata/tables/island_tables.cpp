/*
 * Binds the island, biome and ban columns by name, puts together the endless cycle's levels and
 * draws biomes from weighted pools. Cycle levels are indexed by island and by prestige number at
 * construction; a cycle is assembled on its first request and then served from the stored result.
 */
#include "gamedata/tables/island_tables.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "extensions/random/weighted_randomizer.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedIslandItem) {
    type.Field("ISLAND_ID", &SerializedIslandItem::ISLAND_ID);
    type.Field("GADGET_POOL_ID", &SerializedIslandItem::GADGET_POOL_ID);
}

REGISTER_TYPE(SerializedIslandGadgetPoolItem) {
    type.Field("GADGET_POOL_ID", &SerializedIslandGadgetPoolItem::GADGET_POOL_ID);
    type.Field("GADGET_ID", &SerializedIslandGadgetPoolItem::GADGET_ID);
}

REGISTER_TYPE(SerializedEndlessCycleReward) {
    using R = SerializedEndlessCycleReward;
    type.Field("ITERATION_NB", &R::ITERATION_NB).Field("REWARD_QUANTITY", &R::REWARD_QUANTITY);
    type.Field("REWARD_ID", &R::REWARD_ID).Field("ISLAND_PER_CYCLE", &R::ISLAND_PER_CYCLE);
}

REGISTER_TYPE(SerializedIslandCycleLevelItem) {
    using R = SerializedIslandCycleLevelItem;
    type.Field("INDEX", &R::INDEX).Field("ISLAND_ID", &R::ISLAND_ID).Field("NUMBER", &R::NUMBER);
    type.Field("REGION_ID", &R::REGION_ID).Field("BIOME_ID", &R::BIOME_ID);
    type.Field("RACE_POOL_ID", &R::RACE_POOL_ID).Field("TR_COSMETIC_PROPS", &R::TR_COSMETIC_PROPS);
    type.Field("NB_PLAYERS", &R::NB_PLAYERS).Field("TROPHIES", &R::TROPHIES);
    type.Field("AI_PROFILE_ID", &R::AI_PROFILE_ID).Field("REWARD_QUANTITY", &R::REWARD_QUANTITY);
    type.Field("REWARD_ID", &R::REWARD_ID).Field("REWARD_DISPLAY_TYPE", &R::REWARD_DISPLAY_TYPE);
}

REGISTER_TYPE(SerializedBiomePoolItem) {
    using R = SerializedBiomePoolItem;
    type.Field("BIOME_POOL_ID", &R::BIOME_POOL_ID).Field("BIOME_ID", &R::BIOME_ID);
    type.Field("WEIGHT", &R::WEIGHT);
}

REGISTER_TYPE(SerializedBanListItem) {
    type.Field("BAN_POOL_ID", &SerializedBanListItem::BAN_POOL_ID);
    type.Field("BAN_ITEM", &SerializedBanListItem::BAN_ITEM);
}

TrophyRoadIslandCycleConfig::TrophyRoadIslandCycleConfig(const IslandLevels& rows) {
    for (const auto& row : rows) (*_byIsland)[row.ISLAND_ID].push_back(row);
    // A second index over the same rows, by number and then island, so that a cycle can take an
    // island's levels of one number as a block.
    for (const auto& row : rows) (*_byPrestige)[row.NUMBER][row.ISLAND_ID].push_back(row);
}

const IslandLevels& TrophyRoadIslandCycleConfig::GetSortedTrophyRoadCycleLevels(
    int32_t prestige, int32_t islandCount) const {
    // The stored result is returned by reference, which spares walking the numbers and copying the
    // levels again.
    if (const auto cached = _cycles->find(prestige); cached != _cycles->end())
        return cached->second;
    IslandLevels result;
    std::vector<std::string> collected;
    // Counts down so that the newest definition of an island is met first. With island A at
    // numbers 0 and 2 and prestige 3, number 3 has no rows and is passed over, and A's levels come
    // from 2. A negative prestige yields an empty cycle.
    for (int32_t number = prestige; number >= 0; --number) {
        // Tested once per number, so the islands of one number go in together.
        if (int32_t(collected.size()) >= islandCount) break;
        const auto islands = _byPrestige->find(number);
        if (islands == _byPrestige->end()) continue;
        for (const auto& [island, levels] : islands->second) {
            // An island already collected came from a higher number, so its older levels must not
            // be added again.
            if (std::find(collected.begin(), collected.end(), island) != collected.end()) continue;
            collected.push_back(island);
            result.insert(result.end(), levels.begin(), levels.end());
        }
    }
    // Returns a reference to the stored entry, not to the local list, which ends with this call.
    return (*_cycles)[prestige] = std::move(result);
}

BiomePoolConfig::BiomePoolConfig(const std::vector<SerializedBiomePoolItem>& rows) {
    *_pools = GroupRows(rows, [](const auto& row) { return row.BIOME_POOL_ID; });
}

bool BiomePoolConfig::TryGetBiomeFromPool(const std::string& poolId, std::string& biome,
                                          engine::SubtractiveRandom* random) const {
    // Set before any check, so the caller has a usable biome even when the result is false.
    biome = DEFAULT_BIOME;
    const auto pool = _pools->find(poolId);
    // An unknown or empty id is an ordinary outcome and is not logged, unlike a pool that exists
    // but cannot supply a biome.
    if (poolId.empty() || pool == _pools->end()) return false;
    if (pool->second.empty()) {
        engine::Log::Error("Biome pool with id: " + poolId + " is empty");
        return false;
    }
    pellwick::extensions::WeightedRandomizer<std::string> picker;
    // The picker is rebuilt from the rows on each call, so no state carries over from one draw to
    // the next except in the random source.
    for (const auto& row : pool->second) picker.Add(row.WEIGHT, row.BIOME_ID);
    try {
        // Without a seeded source the draw takes the engine's own randomness.
        biome = picker.RandomElement(random);
    } catch (const std::exception&) {
        // Every weight at 0 or below: the pool cannot choose, so the default biome stands.
        engine::Log::Error("Biome pool with id: " + poolId + " has no positive weight",
                           "BiomePoolConfig");
        biome = DEFAULT_BIOME;
        return false;
    }
    return true;
}

}  // namespace game::gamedata
