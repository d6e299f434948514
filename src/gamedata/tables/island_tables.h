#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace engine {
class SubtractiveRandom;
}

namespace game::gamedata {

/// An ISLANDS row: an island and the gadget pool it features. Shared by reference.
struct SerializedIslandItem {
    std::string ISLAND_ID;
    std::string GADGET_POOL_ID;
    const std::string& IslandID() const { return ISLAND_ID; }
    const std::string& GadgetPoolID() const { return GADGET_POOL_ID; }
};

/// The islands as read, and by id (a later row of an id wins).
struct IslandConfig {
    SharedList<SerializedIslandItem> IslandItems = MakeList<SerializedIslandItem>();
    SharedTextMap<SerializedIslandItem> Islands = std::make_shared<TextMap<SerializedIslandItem>>();
};

/// An ISLANDS_GADGET_POOL row: one gadget of an island's pool.
struct SerializedIslandGadgetPoolItem {
    std::string GADGET_POOL_ID;
    std::string GADGET_ID;
    const std::string& GadgetPoolId() const { return GADGET_POOL_ID; }
    const std::string& GadgetId() const { return GADGET_ID; }
};

struct IslandGadgetPoolConfig {
    SharedList<SerializedIslandGadgetPoolItem> GadgetPoolItems =
        MakeList<SerializedIslandGadgetPoolItem>();
    SharedTextMap<std::vector<SerializedIslandGadgetPoolItem>> IslandGadgetPools =
        std::make_shared<TextMap<std::vector<SerializedIslandGadgetPoolItem>>>();
};

/// An ENDLESS_CYCLE_REWARDS row: the reward and length of one prestige of the endless cycle.
struct SerializedEndlessCycleReward {
    int32_t ITERATION_NB = 0;
    int32_t REWARD_QUANTITY = 0;
    std::string REWARD_ID;
    int32_t ISLAND_PER_CYCLE = 0;
    int32_t Iteraion() const { return ITERATION_NB; }
    int32_t ReardQuantity() const { return REWARD_QUANTITY; }
    const std::string& RewardID() const { return REWARD_ID; }
    int32_t IslandPerCycle() const { return ISLAND_PER_CYCLE; }
};

/// The cycle rewards by prestige; a later row of a number wins.
struct EndlessCycleRewardConfig {
    std::shared_ptr<engine::OrderedMap<int32_t, SerializedEndlessCycleReward>>
        SerializedEndlessCycleRewards =
            std::make_shared<engine::OrderedMap<int32_t, SerializedEndlessCycleReward>>();
};

/// An ENDLESS_ISLANDS_LEVELS row: one level of an island of the endless cycle.
struct SerializedIslandCycleLevelItem {
    int32_t INDEX = 0;
    std::string ISLAND_ID;
    int32_t NUMBER = 0;
    std::string REGION_ID;
    std::string BIOME_ID;
    std::string RACE_POOL_ID;
    std::string TR_COSMETIC_PROPS;
    int32_t NB_PLAYERS = 0;
    int32_t TROPHIES = 0;
    std::string AI_PROFILE_ID;
    int32_t REWARD_QUANTITY = 0;
    std::string REWARD_ID;
    std::string REWARD_DISPLAY_TYPE;

    int32_t Index() const { return INDEX; }
    const std::string& Island() const { return ISLAND_ID; }
    int32_t Number() const { return NUMBER; }
    const std::string& Region() const { return REGION_ID; }
    const std::string& Biome() const { return BIOME_ID; }
    const std::string& RacePool() const { return RACE_POOL_ID; }
    const std::string& TrCosmeticProps() const { return TR_COSMETIC_PROPS; }
    int32_t NbPlayers() const { return NB_PLAYERS; }
    /// 100 when the column is 0.
    int32_t Trophies() const { return TROPHIES == 0 ? 100 : TROPHIES; }
    const std::string& AIProfile() const { return AI_PROFILE_ID; }
    int32_t RewardQuantity() const { return REWARD_QUANTITY; }
    const std::string& RewardId() const { return REWARD_ID; }
    const std::string& RewardDisplayType() const { return REWARD_DISPLAY_TYPE; }
};

using IslandLevels = std::vector<SerializedIslandCycleLevelItem>;

/// The endless cycle's levels by island and by prestige, and the cycles already put together.
class TrophyRoadIslandCycleConfig {
public:
    TrophyRoadIslandCycleConfig() = default;
    explicit TrophyRoadIslandCycleConfig(const IslandLevels& rows);

    /// The levels of a cycle of that prestige: each island from the highest number not above
    /// the prestige that defines it, until `islandCount` islands are in. Kept per prestige.
    const IslandLevels& GetSortedTrophyRoadCycleLevels(int32_t prestige, int32_t islandCount) const;

    const TextMap<IslandLevels>& SortedTrophyRoadIslandCycleLevels() const { return *_byIsland; }
    const engine::OrderedMap<int32_t, TextMap<IslandLevels>>&
    SortedByPrestigeTrophyRoadIslandCycleLevels() const {
        return *_byPrestige;
    }
    /// The cycles put together so far, by prestige.
    const engine::OrderedMap<int32_t, IslandLevels>& SortedByPrestigeTrophyRoadCycleLevels() const {
        return *_cycles;
    }

private:
    SharedTextMap<IslandLevels> _byIsland = std::make_shared<TextMap<IslandLevels>>();
    std::shared_ptr<engine::OrderedMap<int32_t, TextMap<IslandLevels>>> _byPrestige =
        std::make_shared<engine::OrderedMap<int32_t, TextMap<IslandLevels>>>();
    std::shared_ptr<engine::OrderedMap<int32_t, IslandLevels>> _cycles =
        std::make_shared<engine::OrderedMap<int32_t, IslandLevels>>();
};

/// A BIOME_POOLS row: one weighted biome of a pool.
struct SerializedBiomePoolItem {
    SerializedBiomePoolItem() = default;
    SerializedBiomePoolItem(std::string pool, std::string biome, int32_t weight)
        : BIOME_POOL_ID(std::move(pool)), BIOME_ID(std::move(biome)), WEIGHT(weight) {}
    std::string BIOME_POOL_ID;
    std::string BIOME_ID;
    int32_t WEIGHT = 0;
    const std::string& BiomePoolID() const { return BIOME_POOL_ID; }
    const std::string& BiomeID() const { return BIOME_ID; }
    int32_t Weight() const { return WEIGHT; }
};

/// The biome pools by id.
class BiomePoolConfig {
public:
    static constexpr const char* DEFAULT_BIOME = "Meadow";

    BiomePoolConfig() = default;
    explicit BiomePoolConfig(const std::vector<SerializedBiomePoolItem>& rows);

    /// A weighted draw of the pool's biomes; false and "Meadow" for an unknown or empty pool.
    /// Without a seeded source the draw takes the engine's own randomness.
    bool TryGetBiomeFromPool(const std::string& poolId, std::string& biome,
                             engine::SubtractiveRandom* random = nullptr) const;
    const TextMap<std::vector<SerializedBiomePoolItem>>& BiomePoolItems() const { return *_pools; }

private:
    SharedTextMap<std::vector<SerializedBiomePoolItem>> _pools =
        std::make_shared<TextMap<std::vector<SerializedBiomePoolItem>>>();
};

/// A BAN_POOL row: one banned skin, gadget, gadget pool or emoji of a list.
struct SerializedBanListItem {
    std::string BAN_POOL_ID;
    std::string BAN_ITEM;
    const std::string& BanPoolID() const { return BAN_POOL_ID; }
    const std::string& BanItem() const { return BAN_ITEM; }
};

/// The ban lists by id, their items in table order.
struct BanListConfig {
    SharedTextMap<std::vector<std::string>> BanLists =
        std::make_shared<TextMap<std::vector<std::string>>>();
};

}  // namespace game::gamedata
