/*
 * Holds the rows of the perma-boost tables and the config that owns them. Rows are filled column
 * by column, then OnAfterDeserialize completes the boost and scaling rows, and the finished lists
 * are moved into PermaBoostConfig.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game::deterministic {

/// A PERMA_BOOSTS row.
struct SerializedPermaBoostItem {
    static constexpr float DEFAULT_CAST_TIME = 0.33f;

    std::string ITEM_ID;
    std::string TYPE;
    std::string CURRENT_TERRAIN;
    std::string PREVIOUS_TERRAIN;
    std::string DISTANCE_CURVE;
    std::string SPEED_BOOST_RATIO_CURVE;
    std::string LOC_NAME;
    std::string LOC_DESCRIPTION;
    std::string ADDRESSABLE;
    float CAST_TIME = 0;

    void OnAfterDeserialize();
    // Compares the id, type and terrains alone: two rows that differ just in curves, texts or
    // CAST_TIME count as equal.
    friend bool operator==(const SerializedPermaBoostItem& a, const SerializedPermaBoostItem& b) {
        return a.ITEM_ID == b.ITEM_ID && a.TYPE == b.TYPE &&
               a.CURRENT_TERRAIN == b.CURRENT_TERRAIN && a.PREVIOUS_TERRAIN == b.PREVIOUS_TERRAIN;
    }
};

/// A PERMA_BOOSTS_AI_SCALING row: an opponent's chance of each level at a trophy count.
struct SerializedPermaBoostAiScaling {
    std::string PERMA_BOOST_ID;
    int32_t TROPHIES = 0;
    float LEVEL_1 = 0, LEVEL_2 = 0, LEVEL_3 = 0, LEVEL_4 = 0, LEVEL_5 = 0;
    // Indexed from zero, so Levels[0] is LEVEL_1 and Levels[4] is LEVEL_5. It stays empty until
    // OnAfterDeserialize has run.
    std::vector<float> Levels;

    // Assigns the whole list instead of appending, so a second run still leaves five entries.
    void OnAfterDeserialize() { Levels = {LEVEL_1, LEVEL_2, LEVEL_3, LEVEL_4, LEVEL_5}; }
};

/// A PERMA_BOOSTS_AI_HANDMADE row: one boost of a hand-made opponent pool.
struct SerializedPermaBoostAiHandMade {
    std::string POOL_ID;
    std::string PERMA_BOOST_ID;
    friend bool operator==(const SerializedPermaBoostAiHandMade& a,
                           const SerializedPermaBoostAiHandMade& b) {
        return a.POOL_ID == b.POOL_ID && a.PERMA_BOOST_ID == b.PERMA_BOOST_ID;
    }
};

/// The three perma-boost tables of the game data.
struct PermaBoostConfig {
    PermaBoostConfig() = default;
    // The lists are taken by value and moved in, so a caller that passes temporaries or moved
    // lists avoids copying the rows.
    PermaBoostConfig(std::vector<SerializedPermaBoostItem> items,
                     std::vector<SerializedPermaBoostAiScaling> ai,
                     std::vector<SerializedPermaBoostAiHandMade> handMade)
        : PermaBoostItems(std::move(items)),
          PermaBoostAiItems(std::move(ai)),
          PermaBoostAiHandMadeItems(std::move(handMade)) {}

    std::vector<SerializedPermaBoostItem> PermaBoostItems;
    std::vector<SerializedPermaBoostAiScaling> PermaBoostAiItems;
    std::vector<SerializedPermaBoostAiHandMade> PermaBoostAiHandMadeItems;
};

}  // namespace game::deterministic
