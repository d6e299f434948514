#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/tables/collection_tables.h"
#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// An XP_LEVELS row: the total XP at which a level is reached and its reward.
struct SerializedXpLevelsItem {
    int32_t LEVEL_XP = 0;
    std::string REWARD_ID;
    int32_t REWARD_QUANTITY = 0;
    int32_t LevelXp() const { return LEVEL_XP; }
    const std::string& RewardId() const { return REWARD_ID; }
    int32_t RewardQuantity() const { return REWARD_QUANTITY; }
};

/// An XP_POINTS row: the XP that an item, a kind and rarity of items, or an upgrade level is
/// worth.
struct SerializedXpPointsItem {
    std::string REWARD_ID;
    int32_t XP_POINTS = 0;
    const std::string& RewardId() const { return REWARD_ID; }
    int32_t XpPoints() const { return XP_POINTS; }
};

/// A TEMPORARY_CURRENCIES row: an event's own currency and what it turns into afterwards.
struct SerializedTemporaryCurrency {
    std::string ID;
    std::string EVENT_ID;
    float CONVERSION_RATE = 0;
    std::string CONVERSION_ITEM_ID;
    const std::string& Id() const { return ID; }
    const std::string& EventId() const { return EVENT_ID; }
    float ConversionRate() const { return CONVERSION_RATE; }
    const std::string& ConversionItemId() const { return CONVERSION_ITEM_ID; }
};

/// The XP levels in ascending order and the XP points of items and upgrades.
class XpConfig {
public:
    XpConfig() = default;
    /// `gadgets` are the gadget rows of the gadgets section, whose rarities rarity-wide rows use.
    XpConfig(const std::vector<SerializedXpLevelsItem>& levels,
             const std::vector<SerializedXpPointsItem>& points, const EmojiConfig& emojis,
             const std::vector<deterministic::SerializedGadgetItem>& gadgets);

    /// A skin without a row of its own takes the first rarity-wide skin row of its rarity, as
    /// the skin catalogue gives it when asked (the catalogue comes after the game data).
    bool TryGetXpPointsItem(const std::string& rewardId, SerializedXpPointsItem& row) const;
    /// `rarity` is a rarity name in any letter case.
    bool TryGetXpPointsUpgrade(const std::string& rarity, int32_t level,
                               SerializedXpPointsItem& row) const;
    /// The index of the first level above xp, or the last index; 0 without levels.
    int32_t GetLevelIndex(int32_t xp, int32_t startIndex, int32_t endIndex) const;
    /// The next level to reach with xp; none above the last level or without levels.
    bool TryGetLevel(int32_t xp, SerializedXpLevelsItem& level) const;
    /// The level before the one TryGetLevel finds; none at the first, or without levels.
    bool TryGetPreviousLevel(int32_t xp, SerializedXpLevelsItem& level) const;

    const std::vector<SerializedXpLevelsItem>& Levels() const { return levels; }

    /// Whether a points row's REWARD_ID counts for more than the one item it would name: for
    /// every item of a kind and rarity ("gadget_rare"), or for a level of a rarity's upgrades
    /// ("upgrade_rare_4").
    static bool CountsForMoreThanAnItem(const std::string& rewardId);

private:
    void AddPoints(const SerializedXpPointsItem& row, const EmojiConfig& emojis,
                   const std::vector<deterministic::SerializedGadgetItem>& gadgets);

    std::vector<SerializedXpLevelsItem> levels;
    TextMap<SerializedXpPointsItem> itemToPoints;
    /// By lower-case rarity name, then by level.
    TextMap<engine::OrderedMap<int32_t, SerializedXpPointsItem>> upgradeToPoints;
    /// The rarity-wide skin rows in document order, under their rarity names.
    std::vector<std::pair<std::string, SerializedXpPointsItem>> skinRarityPoints;
};

/// The temporary currencies; there is no list until the live operations give one.
class CurrenciesConfig {
public:
    const std::optional<std::vector<SerializedTemporaryCurrency>>& TemporaryCurrencies() const {
        return _temporaryCurrencies;
    }
    void AddTemporaryCurrencies(const std::vector<SerializedTemporaryCurrency>& rows) {
        _temporaryCurrencies = rows;
    }

private:
    std::optional<std::vector<SerializedTemporaryCurrency>> _temporaryCurrencies;
};

}  // namespace game::gamedata
