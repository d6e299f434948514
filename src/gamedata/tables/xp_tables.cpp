/*
 * Turns the XP level and XP point rows into lookup structures and answers queries on them. The
 * XpConfig constructor sorts the levels once and files each point row through AddPoints, which
 * uses SplitRewardId and IsRarityWide to tell an upgrade level, a whole rarity of items and a
 * single item apart. The level queries share the binary search in GetLevelIndex and depend on that
 * sort. The item query looks for a directly filed row first and turns to the skin catalogue only
 * when there is none.
 */
#include "gamedata/tables/xp_tables.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_parse.h"
#include "engine/text/unicode.h"
#include "gamedata/balancing_check.h"
#include "gamedata/loot/collectible_kinds.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedXpLevelsItem) {
    using R = SerializedXpLevelsItem;
    type.Field("LEVEL_XP", &R::LEVEL_XP).Field("REWARD_ID", &R::REWARD_ID);
    type.Field("REWARD_QUANTITY", &R::REWARD_QUANTITY);
}

REGISTER_TYPE(SerializedXpPointsItem) {
    type.Field("REWARD_ID", &SerializedXpPointsItem::REWARD_ID);
    type.Field("XP_POINTS", &SerializedXpPointsItem::XP_POINTS);
}

REGISTER_TYPE(SerializedTemporaryCurrency) {
    using R = SerializedTemporaryCurrency;
    DeclareColumn<R>("ID", ColumnMeaning::TemporaryCurrency);
    type.Field("ID", &R::ID)
        .Field("EVENT_ID", &R::EVENT_ID)
        .Field("CONVERSION_RATE", &R::CONVERSION_RATE);
    type.Field("CONVERSION_ITEM_ID", &R::CONVERSION_ITEM_ID);
}

namespace {

constexpr const char* kEmitter = "XpConfig";
constexpr std::string_view kRarities[] = {"common", "rare", "epic", "legendary"};

bool IsRarityName(std::string_view text) {
    return std::find(std::begin(kRarities), std::end(kRarities), text) != std::end(kRarities);
}

// Cuts an id at each underscore, so "upgrade_rare_4" gives {"upgrade", "rare", "4"}. Of the ids
// without an underscore only the four listed ones are accepted; they get an empty second part so
// that callers may read parts[1]. Other such ids give an empty list, which the callers' size
// checks reject.
std::vector<std::string> SplitRewardId(const std::string& id) {
    if (id.find('_') == std::string::npos) {
        if (id == "newgadget" || id == "newskin" || id == "newemoji" || id == "newcoachicon")
            return {id, ""};
        return {};
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t cut = id.find('_'); cut != std::string::npos; cut = id.find('_', start)) {
        parts.push_back(id.substr(start, cut - start));
        start = cut + 1;
    }
    parts.push_back(id.substr(start));
    return parts;
}

// Needs at least two parts, so callers check the size first. The rarity must match in lower case
// exactly; the empty second part of a bare "newgadget" is no rarity, so that id is filed as a
// single item.
bool IsRarityWide(const std::vector<std::string>& parts) {
    const std::string& kind = parts[0];
    return (kind == "gadget" || kind == "newgadget" || kind == "skin" || kind == "emoji" ||
            kind == "training") &&
           IsRarityName(parts[1]);
}

}  // namespace

bool XpConfig::CountsForMoreThanAnItem(const std::string& rewardId) {
    const auto parts = SplitRewardId(rewardId);
    if (parts.size() != 2 && parts.size() != 3) return false;
    return parts[0] == "upgrade" || IsRarityWide(parts);
}

XpConfig::XpConfig(const std::vector<SerializedXpLevelsItem>& levelRows,
                   const std::vector<SerializedXpPointsItem>& points, const EmojiConfig& emojis,
                   const std::vector<deterministic::SerializedGadgetItem>& gadgets)
    : levels(levelRows) {
    // GetLevelIndex bisects this list and needs ascending LEVEL_XP. The stable sort keeps levels
    // of equal XP in row order.
    engine::StableSort(levels,
                       [](const auto& a, const auto& b) { return a.LEVEL_XP < b.LEVEL_XP; });
    for (const auto& row : points) AddPoints(row, emojis, gadgets);
}

void XpConfig::AddPoints(const SerializedXpPointsItem& row, const EmojiConfig& emojis,
                         const std::vector<deterministic::SerializedGadgetItem>& gadgets) {
    const auto parts = SplitRewardId(row.REWARD_ID);
    // Ids with no usable parts, or with more than three, are passed over without a log entry.
    if (parts.size() != 2 && parts.size() != 3) return;
    const std::string& kind = parts[0];
    if (kind == "upgrade") {
        // An upgrade row names a rarity and a level; one that cannot be filed is refused.
        const std::string rarity = engine::ToLower(parts[1]);
        if (parts.size() != 3 || !IsRarityName(rarity)) {
            engine::Log::Error(
                "[XpConfig] An upgrade row needs a known rarity and a level: " + row.REWARD_ID,
                kEmitter);
            return;
        }
        const auto level = engine::TryParseNumber<int32_t>(parts[2]);
        if (!level) {
            engine::Log::Error("Could not parse level for SerializedXpPointsItem : " +
                               row.REWARD_ID);
            return;
        }
        // The key is the lower-cased rarity, so "upgrade_Rare_4" is filed under "rare" and 4. A
        // later row for the same pair replaces the earlier one.
        upgradeToPoints[rarity][*level] = row;
        return;
    }
    if (!IsRarityWide(parts)) {
        // Assignment lets an item's own row replace a rarity-wide one filed before it, while
        // try_emplace below never replaces anything. An own row therefore wins in either order;
        // among rarity-wide rows the first wins.
        itemToPoints[row.REWARD_ID] = row;
        return;
    }
    if (kind == "gadget") {
        for (const auto& gadget : gadgets) {
            if (engine::EqualsIgnoreCase(gadget.RARITY, parts[1]))
                itemToPoints.try_emplace(gadget.ITEM_ID, row);
        }
    } else if (kind == "emoji") {
        for (const auto& emoji : *emojis.EmojiItems) {
            if (engine::EqualsIgnoreCase(emoji.RARITY, parts[1]))
                itemToPoints.try_emplace(emoji.ITEM_ID, row);
        }
    }
    if (kind == "skin") skinRarityPoints.emplace_back(parts[1], row);
}

// The row handed back may be a rarity-wide one, whose REWARD_ID is then "skin_rare" or the like
// and not the id asked for. On false, `row` is left untouched.
bool XpConfig::TryGetXpPointsItem(const std::string& rewardId, SerializedXpPointsItem& row) const {
    const auto found = itemToPoints.find(rewardId);
    if (found != itemToPoints.end()) {
        row = found->second;
        return true;
    }
    if (skinRarityPoints.empty() || !rewardId.starts_with("skin_")) return false;
    const auto skin = CollectibleKinds::Find("skin", rewardId);
    // The rarity is used only if the catalogue's entry carries exactly the id asked for.
    if (!skin || skin->resourceId != rewardId) return false;
    for (const auto& [rarity, points] : skinRarityPoints) {
        if (!engine::EqualsIgnoreCase(rarity, skin->rarity)) continue;
        row = points;
        return true;
    }
    return false;
}

bool XpConfig::TryGetXpPointsUpgrade(const std::string& rarity, int32_t level,
                                     SerializedXpPointsItem& row) const {
    const auto byRarity = upgradeToPoints.find(engine::ToLower(rarity));
    if (byRarity == upgradeToPoints.end()) return false;
    const auto found = byRarity->second.find(level);
    if (found == byRarity->second.end()) return false;
    row = found->second;
    return true;
}

// Both bounds are inclusive, and a range outside the list gives 0. With levels at 0, 100 and 250,
// xp 99 gives index 1 and xp 100 gives index 2, since a level equal to xp counts as reached. As
// mid stays below end, the entry at end is never compared.
int32_t XpConfig::GetLevelIndex(int32_t xp, int32_t start, int32_t end) const {
    if (levels.empty() || start < 0 || end >= int32_t(levels.size()) || start > end) return 0;
    while (start != end) {
        const int32_t mid = (start + end) / 2;
        if (xp < levels[mid].LEVEL_XP)
            end = mid;
        else
            start = mid + 1;
    }
    return start;
}

bool XpConfig::TryGetLevel(int32_t xp, SerializedXpLevelsItem& level) const {
    if (levels.empty()) return false;
    const int32_t index = GetLevelIndex(xp, 0, int32_t(levels.size()) - 1);
    // The search also ends on the last index when no level lies above xp, so that level is checked
    // here: with a last level of 250, xp 250 still finds it and xp 251 finds nothing.
    if (levels[index].LEVEL_XP < xp) return false;
    level = levels[index];
    return true;
}

bool XpConfig::TryGetPreviousLevel(int32_t xp, SerializedXpLevelsItem& level) const {
    if (levels.empty()) return false;
    // With levels at 0, 100 and 250, xp 120 gives index 2 and so the level at 100. An xp below the
    // first level gives -1, hence the check that follows.
    const int32_t index = GetLevelIndex(xp, 0, int32_t(levels.size()) - 1) - 1;
    if (index < 0) return false;
    level = levels[index];
    return true;
}

}  // namespace game::gamedata
