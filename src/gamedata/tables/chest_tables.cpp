/*
 * Binds the chest tables to their row structs and builds from them the chests that the game looks
 * up by id. Content rows are matched to a chest by ITEM_ID, then grouped by draw id, and each
 * group works out its total weight, draw count and probability. The config keeps the ids in order
 * beside a map of the chest data, and both must change together. Rows added later are appended to
 * a known chest's contents, and its groups are then built anew.
 */
#include "gamedata/tables/chest_tables.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

// These names are the enumerators' own spelling. The TYPE column uses other texts, such as "Bonus
// Reward", which OnAfterDeserialize translates.
REGISTER_TYPE(DrawContent) {
    type.Value("REWARD", DrawContent::REWARD).Value("BONUS", DrawContent::BONUS);
    type.Value("CHOOSABLE_REWARD", DrawContent::CHOOSABLE_REWARD);
}

REGISTER_TYPE(SerializedChest) {
    using R = SerializedChest;
    type.Field("ITEM_ID", &R::ITEM_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("THEME", &R::THEME).Field("LEGAL", &R::LEGAL);
    type.Field("LEGAL_NB_DRAW", &R::LEGAL_NB_DRAW);
    type.Field("CHEST_SPRITE_2D_SMALL", &R::CHEST_SPRITE_2D_SMALL);
    type.Field("CHEST_SPRITE_2D_BIG", &R::CHEST_SPRITE_2D_BIG);
    type.Field("CHEST_SPRITE_3D", &R::CHEST_SPRITE_3D);
}

REGISTER_TYPE(SerializedChestContent) {
    using R = SerializedChestContent;
    type.Field("ITEM_ID", &R::ITEM_ID).Field("DRAW_ID", &R::DRAW_ID).Field("DRAWS", &R::DRAWS);
    type.Field("TYPE", &R::TYPE).Field("LOOT_POOL", &R::LOOT_POOL).Field("WEIGHT", &R::WEIGHT);
    type.Field("PROBABILITY", &R::PROBABILITY).Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
    // DrawType is no column: the hook derives it from TYPE once the fields are read, so rows built
    // by hand must call it or set DrawType themselves.
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedChestInfoContentItem) {
    using R = SerializedChestInfoContentItem;
    type.Field("CHEST_ID", &R::CHEST_ID).Field("CONTAINER", &R::CONTAINER).Field("TYPE", &R::TYPE);
    type.Field("ITEM_ID", &R::ITEM_ID).Field("TEXT", &R::TEXT).Field("VALUE", &R::VALUE);
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
}

REGISTER_TYPE(SerializedChestLegalItem) {
    type.Field("CHEST_ID", &SerializedChestLegalItem::CHEST_ID);
    type.Field("TEXT", &SerializedChestLegalItem::TEXT);
}

namespace {

const char* DrawContentName(DrawContent type) {
    switch (type) {
        case DrawContent::BONUS:
            return "BONUS";
        case DrawContent::CHOOSABLE_REWARD:
            return "CHOOSABLE_REWARD";
        default:
            return "REWARD";
    }
}

// Copies the chest's rows in table order. A row without an ITEM_ID belongs to no chest, not even
// to one whose id is empty.
std::vector<SerializedChestContent> ContentsOf(const std::string& chestId,
                                               const std::vector<SerializedChestContent>& rows) {
    std::vector<SerializedChestContent> contents;
    for (const auto& row : rows) {
        if (row.ITEM_ID && *row.ITEM_ID == chestId) contents.push_back(row);
    }
    return contents;
}

}  // namespace

// The match is exact, including case and spaces. Any other text leaves DrawType as it was.
void SerializedChestContent::OnAfterDeserialize() {
    if (TYPE == "Reward")
        DrawType = DrawContent::REWARD;
    else if (TYPE == "Bonus Reward")
        DrawType = DrawContent::BONUS;
    else if (TYPE == "Choosable Reward")
        DrawType = DrawContent::CHOOSABLE_REWARD;
}

// For example, 3 draws of a bonus from pool P with weight 10 give "3 BONUS draws from P (10)".
std::string SerializedChestContent::ToString() const {
    return fmt::format("{} {} draws from {} ({})", DRAWS, DrawContentName(DrawType), LOOT_POOL,
                       WEIGHT);
}

ChestContent::ChestContent(std::string groupId, std::vector<SerializedChestContent> rows)
    : id(std::move(groupId)), content(std::move(rows)) {
    // Reads the member, because the parameter has already been moved from. Only the sum is
    // floored: weights 5 and -8 give -3, which becomes 0, while 5 and -2 give 3.
    for (const auto& row : content) totalWeight += row.WEIGHT;
    totalWeight = std::max(totalWeight, 0);
    // The draw count and probability come from the group's first row, and those of its other rows
    // are ignored. A probability of 1.5 becomes 1, and a negative draw count becomes 0.
    if (!content.empty()) {
        draws = std::max(content.front().DRAWS, 0);
        probability = std::clamp(content.front().PROBABILITY, 0.0f, 1.0f);
    }
}

// The word "struct" is needed because the class has a member of the same name. The contents are
// not moved into the list, since the body still reads them.
ChestData::ChestData(struct SerializedChest chest, std::vector<SerializedChestContent> contents)
    : SerializedChest(std::move(chest)), SerializedChestContents(MakeList(contents)) {
    // Distinct draw ids in the order they first appear, which sets the order of the groups.
    std::vector<std::string> drawIds;
    for (const auto& row : contents) {
        if (std::find(drawIds.begin(), drawIds.end(), row.DrawId()) == drawIds.end())
            drawIds.push_back(row.DrawId());
    }
    for (const std::string& drawId : drawIds) {
        if (!drawId.empty()) {
            std::vector<SerializedChestContent> group;
            for (const auto& row : contents) {
                if (row.DrawId() == drawId) group.push_back(row);
            }
            ChestGroupContents->emplace_back(drawId, std::move(group));
            continue;
        }
        // Rows without a draw id are not pooled: each becomes a group of its own, placed where the
        // first of them stood. Draw ids A, none, B, none, A give the groups A with two rows, two
        // single-row groups, then B.
        for (const auto& row : contents) {
            if (row.DrawId().empty()) ChestGroupContents->emplace_back("", std::vector{row});
        }
    }
}

std::string ChestData::ToString() const {
    std::string text = "CHEST ID : " + SerializedChest.ChestId() + "\r\n";
    for (const auto& row : *SerializedChestContents) text += "\t> " + row.ToString() + "\r\n";
    return text;
}

ChestConfig::ChestConfig()
    : _chestIds(MakeList<std::string>()), _chestData(std::make_shared<TextMap<ChestData>>()) {}

// Delegates first, so that the list and the map exist before the loop fills them.
ChestConfig::ChestConfig(const std::vector<struct SerializedChest>& chests,
                         const std::vector<SerializedChestContent>& contents)
    : ChestConfig() {
    for (const auto& chest : chests) {
        auto chestContents = ContentsOf(chest.ChestId(), contents);
        // A chest without contents is left out, and of two chest rows with one id the first is
        // kept.
        if (chestContents.empty() || _chestData->contains(chest.ChestId())) continue;
        _chestIds->push_back(chest.ChestId());
        _chestData->insert({chest.ChestId(), ChestData(chest, std::move(chestContents))});
    }
}

// Unlike the constructor, a repeated id is merged here: the new chest row replaces the old one,
// while its contents join those already held. Adding the same rows twice therefore lists them
// twice and doubles their weight.
void ChestConfig::AddChests(const std::vector<struct SerializedChest>& chests,
                            const std::vector<SerializedChestContent>& contents) {
    for (const auto& chest : chests) {
        auto liveContents = ContentsOf(chest.ChestId(), contents);
        if (liveContents.empty()) continue;
        const std::string& id = chest.ChestId();
        if (std::find(_chestIds->begin(), _chestIds->end(), id) == _chestIds->end())
            _chestIds->push_back(id);
        auto known = _chestData->find(id);
        if (known == _chestData->end()) {
            _chestData->insert({id, ChestData(chest, std::move(liveContents))});
            continue;
        }
        // The chest is rebuilt from old and new rows together, so that groups and totals match the
        // whole list. A new row of weight 5 in a draw that held weight 10 gives one group of 15,
        // whose draw count still comes from the older first row.
        std::vector<SerializedChestContent> all = *known->second.SerializedChestContents;
        all.insert(all.end(), liveContents.begin(), liveContents.end());
        known.value() = ChestData(chest, std::move(all));
    }
}

// Assigns a copy of the chest's data on success. For an unknown id, the caller's object is left
// untouched.
bool ChestConfig::TryGetChestData(const std::string& chestId, ChestData& data) const {
    const auto found = _chestData->find(chestId);
    if (found == _chestData->end()) return false;
    data = found->second;
    return true;
}

}  // namespace game::gamedata
