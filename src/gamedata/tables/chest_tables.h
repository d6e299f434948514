#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// How a chest content row acts when it is picked.
enum class DrawContent : int32_t { REWARD = 0, BONUS = 1, CHOOSABLE_REWARD = 2 };

/// A CHEST row: a chest's id (its resource id), name, theme and pictures.
struct SerializedChest {
    std::optional<std::string> ITEM_ID;
    std::string DISPLAY_NAME;
    std::string THEME;
    std::string LEGAL;
    int32_t LEGAL_NB_DRAW = 0;
    std::string CHEST_SPRITE_2D_SMALL;
    std::string CHEST_SPRITE_2D_BIG;
    std::string CHEST_SPRITE_3D;

    const std::string& ChestId() const { return KeyOf(ITEM_ID); }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    const std::string& Theme() const { return THEME; }
    const std::string& Legal() const { return LEGAL; }
    int32_t LegalNbDraw() const { return LEGAL_NB_DRAW; }
    const std::string& ChestSprite2DSmall() const { return CHEST_SPRITE_2D_SMALL; }
    const std::string& ChestSprite2DBig() const { return CHEST_SPRITE_2D_BIG; }
    const std::string& ChestSprite3D() const { return CHEST_SPRITE_3D; }
};

/// A CHEST_CONTENT row: one entry of a chest's draw group.
struct SerializedChestContent {
    std::optional<std::string> ITEM_ID;
    std::optional<std::string> DRAW_ID;
    int32_t DRAWS = 0;
    std::string TYPE;
    std::string LOOT_POOL;
    int32_t WEIGHT = 0;
    float PROBABILITY = 0;
    std::string REQUIREMENT_ID;
    DrawContent DrawType = DrawContent::REWARD;

    /// TYPE sets the draw type: "Reward", "Bonus Reward" or "Choosable Reward".
    void OnAfterDeserialize();

    const std::string& ChestId() const { return KeyOf(ITEM_ID); }
    const std::string& DrawId() const { return KeyOf(DRAW_ID); }
    int32_t DrawsCount() const { return DRAWS; }
    const std::string& LootPoolId() const { return LOOT_POOL; }
    int32_t Weight() const { return WEIGHT; }
    float Probability() const { return PROBABILITY; }
    const std::string& RequirementId() const { return REQUIREMENT_ID; }
    /// "draws TYPE draws from pool (weight)".
    std::string ToString() const;
};

/// One draw group of a chest: its rows, their total weight, and the draws and chance of its
/// first row.
struct ChestContent {
    ChestContent() = default;
    ChestContent(std::string groupId, std::vector<SerializedChestContent> rows);

    const std::string& Id() const { return id; }
    int32_t Draws() const { return draws; }
    float Probability() const { return probability; }
    int32_t TotalWeight() const { return totalWeight; }
    const std::vector<SerializedChestContent>& Content() const { return content; }

    std::string id;
    std::vector<SerializedChestContent> content;
    int32_t totalWeight = 0;
    int32_t draws = 0;
    float probability = 0;
};

/// A CHEST_INFO_CONTENT row: one line of a chest's information panel.
struct SerializedChestInfoContentItem {
    std::string CHEST_ID;
    std::string CONTAINER;
    std::string TYPE;
    std::string ITEM_ID;
    std::string TEXT;
    int32_t VALUE = 0;
    std::string REQUIREMENT_ID;

    const std::string& ChestId() const { return CHEST_ID; }
    const std::string& ContainerId() const { return CONTAINER; }
    const std::string& ItemType() const { return TYPE; }
    const std::string& ItemId() const { return ITEM_ID; }
    int32_t ItemValue() const { return VALUE; }
    const std::string& AdditionalText() const { return TEXT; }
    const std::string& RequirementId() const { return REQUIREMENT_ID; }
};

/// A legal text of a chest; no table holds these rows.
struct SerializedChestLegalItem {
    std::string CHEST_ID;
    std::string TEXT;
    const std::string& ChestId() const { return CHEST_ID; }
    const std::string& LegalText() const { return TEXT; }
};

/// One chest: its row, its content rows in table order and its draw groups. Copies share the
/// two lists.
struct ChestData {
    ChestData() = default;
    ChestData(SerializedChest chest, std::vector<SerializedChestContent> contents);

    SerializedChest SerializedChest;
    SharedList<SerializedChestContent> SerializedChestContents = MakeList<SerializedChestContent>();
    SharedList<ChestContent> ChestGroupContents = MakeList<ChestContent>();

    /// "CHEST ID : id" and one line per content row.
    std::string ToString() const;
};

/// The chests by id, in the order they were added. Copies share both.
class ChestConfig {
public:
    ChestConfig();
    ChestConfig(const std::vector<struct SerializedChest>& chests,
                const std::vector<SerializedChestContent>& contents);

    /// Live chests: a chest with live content rows is added, or keeps its content and gains the
    /// live rows under the live chest row; one without is ignored.
    void AddChests(const std::vector<struct SerializedChest>& chests,
                   const std::vector<SerializedChestContent>& contents);

    const std::vector<std::string>& ChestIds() const { return *_chestIds; }
    const TextMap<ChestData>& ChestDatas() const { return *_chestData; }
    bool TryGetChestData(const std::string& chestId, ChestData& data) const;

private:
    SharedList<std::string> _chestIds;
    SharedTextMap<ChestData> _chestData;
};

/// The chest information lines, as read.
struct ChestInfoConfig {
    SharedList<SerializedChestInfoContentItem> InfoContentItems =
        MakeList<SerializedChestInfoContentItem>();
};

}  // namespace game::gamedata
