#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "race/simulation/permaboost/permaboost_nodes.h"
#include "race/simulation/permaboost/permaboost_tables.h"

namespace game::deterministic {

struct PermaBoostUtility {
    /// Start gives start, End gives end; anything else throws std::out_of_range naming "mode".
    static PermaBoostTypes Cast(PermaBoostBonusMode mode);
};

/// One entry of the player's perma-boost list: the boost at the player's level.
struct PermaBoostInventoryItem {
    std::shared_ptr<PermaBoostItemData> PermaBoostItem;
    friend bool operator==(const PermaBoostInventoryItem& a, const PermaBoostInventoryItem& b) {
        return a.PermaBoostItem == b.PermaBoostItem;
    }
};

/// The player's level in every perma-boost of the tables: the larger of the inventory quantity
/// and the hall-of-fame quantity of its id.
class PermaBoostInventoryManager {
public:
    static constexpr char PERMA_BOOST_SEPARATOR = ';';
    static constexpr const char* PERMA_BOOST_ANALYTICS_KEY = "perma_boosts";
    static constexpr const char* TOTAL_PERMABOOSTS_COUNT = "total_permaboosts_count";
    static constexpr const char* ABILITIES_AVAILABLE = "abilities_available";
    static constexpr const char* TOTAL_ABILITIES_AVAILABLE_COUNT =
        "total_abilities_available_count";

    using Quantity = std::function<int32_t(const std::string& resourceId)>;

    PermaBoostInventoryManager(std::shared_ptr<const PermaBoostDataGenerator> generator,
                               Quantity inventory, Quantity hallOfFame);

    void OnStart();
    /// Rebuilds one boost at the player's level after its quantity changed.
    void OnInventoryItemChange(const std::string& resourceId);
    std::shared_ptr<PermaBoostLeveledItemData> GetPlayerPermaBoostLeveledItemData(
        const PermaBoostItemData& item) const;
    int32_t GetPermaBoostInventoryQuantity(const PermaBoostItemData& item) const;
    bool TryGetPermaBoostFromResourceId(const std::string& id,
                                        std::shared_ptr<PermaBoostItemData>& item) const;
    std::vector<PermaBoostInventoryItem> GetPermaBoostInventoryItemsFromType(
        PermaBoostTypes type) const;
    bool Own(const std::string& resourceId) const;
    /// Level-1 boosts named in a recorded player's text; level suffixes are dropped.
    std::vector<std::shared_ptr<PermaBoostItemData>> GetPermaBoostItemsFromString(
        std::string text) const;
    /// The player's level in `item`, 0 (locked) to the highest.
    int32_t GetPlayerLevel(const PermaBoostItemData& item) const;
    /// "a_run_1;b_swim_2": the owned boosts and levels, sorted.
    std::string GeneratePermaBoostEndRaceAnalytics() const;
    /// The same text into `text`, in its room and in room this list keeps for the parts: once
    /// each has had its longest, a race's end writes it without taking any.
    void WritePermaBoostEndRaceAnalytics(std::string& text) const;
    engine::OrderedMap<std::string, std::string>& AddOpenParametersAnalytics(
        engine::OrderedMap<std::string, std::string>& parameters) const;

    const std::vector<PermaBoostInventoryItem>& PermaBoostInventoryItems() const { return _items; }
    const engine::OrderedMap<std::string, std::shared_ptr<PermaBoostLeveledItemData>>&
    AllPermaBoostItemData() const {
        return _all;
    }

private:
    void TryParsePermaBoostInventoryItem(const PermaBoostItemData& item);

    std::shared_ptr<const PermaBoostDataGenerator> _generator;
    Quantity _inventory;
    Quantity _hallOfFame;
    std::vector<PermaBoostInventoryItem> _items;
    engine::OrderedMap<std::string, std::shared_ptr<PermaBoostLeveledItemData>> _all;
    /// The owned boosts' "id_level" parts of the text last written, kept for their room.
    mutable std::vector<std::string> _analyticsParts;
};

/// Draws computer opponents' perma-boosts from their trophies.
class PermaBoostAIManager {
public:
    using LevelFromTrophies = std::function<int32_t(float trophies)>;

    /// The AI manager hands over its level draw on the opponents' ladder and the player's
    /// trophies.
    PermaBoostAIManager(std::shared_ptr<const PermaBoostDataGenerator> generator,
                        LevelFromTrophies levelFromTrophies, std::function<float()> playerTrophies);

    /// A new list of the opponent's boosts; true when it holds one at least.
    bool TryGetPermaBoostItems(
        float opponentTrophies,
        std::vector<std::shared_ptr<PermaBoostLeveledItemData>>& items) const;
    /// The draw: per boost, a level from the opponent list's range, else from its own curves.
    /// Unseeded: two calls may differ.
    bool TryGetPermaBoostsFromAis(
        float opponentTrophies,
        std::vector<std::shared_ptr<PermaBoostLeveledItemData>>& items) const;

private:
    std::shared_ptr<const PermaBoostDataGenerator> _generator;
    LevelFromTrophies _levelFromTrophies;
    std::function<float()> _playerTrophies;
};

/// Gives each racer its perma-boost list before a race.
struct PermaBoostFactory {
    /// The player's list holds every boost of the tables at the player's levels, locked ones too.
    static std::vector<std::shared_ptr<PermaBoostItemData>> BuildPermaBoostData(
        bool isPlayer, float opponentTrophies, const PermaBoostInventoryManager* inventory,
        const PermaBoostAIManager* ai);
};

/// A racer's start and end boosts as simulation data: each boost of type start or end whose
/// distance is above 0 gives its terrain's element. Of two boosts on one terrain and moment the
/// first is kept.
std::shared_ptr<PermaBoostStateMachineData> BuildPermaBoostStateMachineData(
    const std::vector<std::shared_ptr<PermaBoostItemData>>& boosts);

}  // namespace game::deterministic
