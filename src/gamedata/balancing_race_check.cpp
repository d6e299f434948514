#include "gamedata/balancing_race_check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

#include "engine/reflect/json.h"
#include "engine/text/unicode.h"

namespace game::gamedata {
namespace {

// A column that names a race modifier, a BONUS_ID of the gadgets' MODIFIERS. How the game reads
// it says what else it may name.
enum class ModifierName : uint8_t {
    // An event's level lowercases it, and draws from a pool of modifiers that it names instead;
    // the live operations' pools are merged into the game data's.
    OfAnEventLevel,
    // A road level, a week's override and a race take it as written; "none" is the modifier
    // table's own entry for no modifier.
    OfALevel,
    // A pool's entry is taken as written, and left empty for a draw of no modifier.
    OfAPool,
};

struct ModifierColumn {
    std::string_view table;
    std::string_view column;
    ModifierName name;
};

constexpr ModifierColumn MODIFIER_COLUMNS[] = {
    {"game_data/EVENTS_LEVELS", "MODIFIER_ID", ModifierName::OfAnEventLevel},
    {"game_data/DAILY_LEVELS", "MODIFIER_ID", ModifierName::OfAnEventLevel},
    {"live_ops/EVENTS_LEVELS", "MODIFIER_ID", ModifierName::OfAnEventLevel},
    {"live_ops/DAILY_LEVELS", "MODIFIER_ID", ModifierName::OfAnEventLevel},
    {"game_data/TROPHY_ROAD_LEVELS", "MODIFIER_ID", ModifierName::OfALevel},
    {"game_data/LEVEL_ROTATION_OVERRIDES", "MODIFIER_ID", ModifierName::OfALevel},
    {"game_data/RACES", "FORCED_MODIFIER_1", ModifierName::OfALevel},
    {"game_data/RACES", "FORCED_MODIFIER_2", ModifierName::OfALevel},
    {"game_data/RACES", "FORCED_MODIFIER_3", ModifierName::OfALevel},
    {"game_data/CUSTOM_RACES", "FORCED_MODIFIER_1", ModifierName::OfALevel},
    {"game_data/CUSTOM_RACES", "FORCED_MODIFIER_2", ModifierName::OfALevel},
    {"game_data/CUSTOM_RACES", "FORCED_MODIFIER_3", ModifierName::OfALevel},
    {"game_data/MODIFIERS_POOL", "MODIFIER_ID", ModifierName::OfAPool},
    {"live_ops/MODIFIERS_POOL", "MODIFIER_ID", ModifierName::OfAPool},
};

// What a ban list may ban from an event's races: a skin or an emoji that no racer may wear or
// send, a gadget that none may take, or every gadget of a pool of recommended gadgets. The live
// operations' skins and emojis are merged into the game data's.
constexpr std::pair<std::string_view, std::string_view> BANNABLE[] = {
    {"skins/SKIN", "SKIN_ID"},
    {"game_data/SKIN", "SKIN_ID"},
    {"live_ops/SKIN", "SKIN_ID"},
    {"game_data/EMOJI", "ITEM_ID"},
    {"live_ops/EMOJI", "ITEM_ID"},
    {"gadgets/GADGETS", "GADGET_ID"},
    {"game_data/RECOMMENDED_GADGET_POOL", "POOL_ID"},
};

// The kinds of restriction the event restrictions build, by their lowercased names, and what
// each reads its value as: a rarity, a gadget's tag, or the gadget level it compares with.
enum class RestrictionValue : uint8_t { Rarity, Tag, WholeNumber };
constexpr std::pair<std::string_view, RestrictionValue> RESTRICTION_KINDS[] = {
    {"rarity", RestrictionValue::Rarity},
    {"category", RestrictionValue::Tag},
    {"gadgetlevel", RestrictionValue::WholeNumber},
};

constexpr std::string_view MODIFIERS_TABLE = "gadgets/MODIFIERS";
constexpr std::string_view NO_MODIFIER = "none";

// A modifier that names nothing is raced without a word, as if the level had none.
void CheckModifiers(BalancingCells& cells, const ModifierColumn& modifier,
                    const engine::JsonValue& rows) {
    if (!cells.Table(MODIFIERS_TABLE)) return;
    const std::set<std::string>& modifiers = cells.CachedKeys(MODIFIERS_TABLE, "BONUS_ID");
    const bool ofAnEventLevel = modifier.name == ModifierName::OfAnEventLevel;
    std::set<std::string> pools;
    if (ofAnEventLevel) {
        for (std::string_view section : {"game_data/MODIFIERS_POOL", "live_ops/MODIFIERS_POOL"}) {
            const std::set<std::string>& listed = cells.CachedKeys(section, "MODIFIER_POOL_ID");
            pools.insert(listed.begin(), listed.end());
        }
    }
    for (size_t index = 0; index < rows.Size(); ++index) {
        const engine::JsonValue* cell =
            rows[index].IsObject() ? rows[index].Find(modifier.column) : nullptr;
        if (!cell || !cell->IsString() || cell->Text().empty()) continue;
        const std::string id = ofAnEventLevel ? engine::ToLower(cell->Text()) : cell->Text();
        if (modifiers.contains(id) || pools.contains(id)) continue;
        if (id == NO_MODIFIER && modifier.name != ModifierName::OfAPool) continue;
        cells.Refuse(std::string(modifier.table), index, std::string(modifier.column), *cell,
                     ofAnEventLevel ? "names no modifier of gadgets/MODIFIERS and no pool of "
                                      "game_data/MODIFIERS_POOL or live_ops/MODIFIERS_POOL"
                                    : "names no modifier of gadgets/MODIFIERS");
    }
}

// An item that names nothing bans nothing, and the event is raced with it allowed.
void CheckBannedItems(BalancingCells& cells, const std::string& table,
                      const engine::JsonValue& rows) {
    std::set<std::string> bannable;
    for (const auto& [listing, column] : BANNABLE) {
        const std::set<std::string>& listed = cells.CachedKeys(listing, column);
        bannable.insert(listed.begin(), listed.end());
    }
    for (size_t index = 0; index < rows.Size(); ++index) {
        const engine::JsonValue* cell =
            rows[index].IsObject() ? rows[index].Find("BAN_ITEM") : nullptr;
        if (!cell || !cell->IsString() || cell->Text().empty()) continue;
        if (bannable.contains(cell->Text())) continue;
        cells.Refuse(table, index, "BAN_ITEM", *cell,
                     "names no skin, emoji, gadget or pool of recommended gadgets");
    }
}

// The game cannot load a restriction of an unknown kind, of a rarity it does not hold or of a
// gadget level that is no whole number.
void CheckRestrictions(BalancingCells& cells, const std::string& table,
                       const engine::JsonValue& rows) {
    for (size_t index = 0; index < rows.Size(); ++index) {
        const engine::JsonValue& row = rows[index];
        const engine::JsonValue* kind = row.IsObject() ? row.Find("RESTRICTION_TYPE") : nullptr;
        if (!kind || !kind->IsString()) continue;
        const std::string name = engine::ToLower(kind->Text());
        const auto known = std::find_if(std::begin(RESTRICTION_KINDS), std::end(RESTRICTION_KINDS),
                                        [&](const auto& listed) { return listed.first == name; });
        if (known == std::end(RESTRICTION_KINDS)) {
            cells.Refuse(table, index, "RESTRICTION_TYPE", *kind,
                         "is not a kind of restriction the game knows (rarity, category, "
                         "gadgetlevel)");
            continue;
        }
        const engine::JsonValue* value = row.Find("RESTRICTION_VALUE");
        if (!value || !value->IsString()) continue;
        const std::string& text = value->Text();
        if (known->second == RestrictionValue::Rarity && cells.Table("gadgets/GADGET_RARITIES") &&
            !cells.IsRarity(text)) {
            cells.Refuse(table, index, "RESTRICTION_VALUE", *value,
                         "names no rarity of gadgets/GADGET_RARITIES");
        } else if (known->second == RestrictionValue::WholeNumber) {
            int32_t level = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, level);
            if (text.empty() || error != std::errc() || stop != end)
                cells.Refuse(table, index, "RESTRICTION_VALUE", *value,
                             "is not a whole gadget level");
        }
    }
}

// A modifier of the kind Category applies to the gadgets whose tag is its value: one of a tag
// that no gadget has never applies.
void CheckModifierCategories(BalancingCells& cells, const std::string& table,
                             const engine::JsonValue& rows) {
    if (!cells.Table("gadgets/GADGETS")) return;
    const std::set<std::string>& tags = cells.CachedKeys("gadgets/GADGETS", "TAG_ID");
    for (size_t index = 0; index < rows.Size(); ++index) {
        const engine::JsonValue& row = rows[index];
        const engine::JsonValue* kind = row.IsObject() ? row.Find("TYPE") : nullptr;
        if (!kind || !kind->IsString() || kind->Text() != "Category") continue;
        const engine::JsonValue* value = row.Find("RESTRICTION_VALUE");
        if (!value || !value->IsString() || tags.contains(value->Text())) continue;
        cells.Refuse(table, index, "RESTRICTION_VALUE", *value,
                     "names no tag of gadgets/GADGETS: the modifier would apply to no gadget");
    }
}

// A week overrides the level of a trophy count once: the game cannot load a second row for
// it.
void CheckWeekOverrides(BalancingCells& cells, const std::string& table,
                        const engine::JsonValue& rows) {
    std::set<std::pair<double, double>> overridden;
    for (size_t index = 0; index < rows.Size(); ++index) {
        if (!rows[index].IsObject()) continue;
        const engine::JsonValue* week = rows[index].Find("WEEK");
        const engine::JsonValue* trophies = rows[index].Find("TROPHIES");
        if (!week || !trophies || !week->IsNumber() || !trophies->IsNumber()) continue;
        const std::optional<double> weekNumber = week->AsDouble();
        const std::optional<double> trophyCount = trophies->AsDouble();
        if (!weekNumber || !trophyCount) continue;
        if (overridden.insert({*weekNumber, *trophyCount}).second) continue;
        cells.Refuse(table, index, "WEEK", *week,
                     "overrides the level of " + trophies->Text() +
                         " trophies that an earlier row of the week overrides");
    }
}

// The race catalogue takes the races made by hand before the generated ones, and keeps the
// first race of an id: a generated race of the same id is never raced.
void CheckHandmadeRaces(BalancingCells& cells, const std::string& table,
                        const engine::JsonValue& rows) {
    const std::set<std::string>& generated = cells.CachedKeys("game_data/RACES", "RACE_ID");
    for (size_t index = 0; index < rows.Size(); ++index) {
        const engine::JsonValue* cell =
            rows[index].IsObject() ? rows[index].Find("RACE_ID") : nullptr;
        if (!cell || !cell->IsString() || !generated.contains(cell->Text())) continue;
        cells.Refuse(table, index, "RACE_ID", *cell,
                     "is the id of a race of game_data/RACES: the catalogue keeps only the one "
                     "made by hand");
    }
}

}  // namespace

bool RaceTableChecksColumn(std::string_view table, std::string_view column) {
    for (const ModifierColumn& modifier : MODIFIER_COLUMNS) {
        if (modifier.table == table && modifier.column == column) return true;
    }
    if (table == MODIFIERS_TABLE && (column == "BONUS_ID" || column == "RESTRICTION_VALUE"))
        return true;
    if (column == "MODIFIER_POOL_ID" &&
        (table == "game_data/MODIFIERS_POOL" || table == "live_ops/MODIFIERS_POOL"))
        return true;
    for (const auto& [bannable, id] : BANNABLE) {
        if (bannable == table && id == column) return true;
    }
    if (table == "game_data/BAN_POOL" && column == "BAN_ITEM") return true;
    if (table == "game_data/CUSTOM_RACES" && column == "RACE_ID") return true;
    if (table == "game_data/RESTRICTIONS" || table == "live_ops/RESTRICTIONS")
        return column == "RESTRICTION_TYPE" || column == "RESTRICTION_VALUE";
    return false;
}

void CheckRaceTable(BalancingCells& cells, const std::string& table,
                    const engine::JsonValue& rows) {
    for (const ModifierColumn& modifier : MODIFIER_COLUMNS) {
        if (modifier.table == table) CheckModifiers(cells, modifier, rows);
    }
    if (table == "game_data/BAN_POOL") CheckBannedItems(cells, table, rows);
    if (table == "game_data/RESTRICTIONS" || table == "live_ops/RESTRICTIONS")
        CheckRestrictions(cells, table, rows);
    if (table == MODIFIERS_TABLE) CheckModifierCategories(cells, table, rows);
    if (table == "game_data/LEVEL_ROTATION_OVERRIDES") CheckWeekOverrides(cells, table, rows);
    if (table == "game_data/CUSTOM_RACES") CheckHandmadeRaces(cells, table, rows);
}

}  // namespace game::gamedata
