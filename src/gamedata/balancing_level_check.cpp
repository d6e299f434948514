/*
 * Cross-checks a balancing document's upgrade rewards and level prices against its gadget
 * rarities. Two passes append to one list of refused cells and leave the document unchanged. The
 * first splits a reward id into rarity and level and compares the level with the range from
 * RarityLevels, which counts curve points. The second gathers the curves that rarities name and
 * looks for negative prices among their points. Tables are looked up through BalancingTable, and a
 * missing table is not itself refused.
 */
#include "gamedata/balancing_level_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string>

#include "engine/reflect/json.h"
#include "engine/text/unicode.h"

namespace game::gamedata {
namespace {

constexpr std::string_view RARITIES = "gadgets/GADGET_RARITIES";
constexpr std::string_view CURVES = "game_curves/GAME_CURVES";
constexpr std::string_view UPGRADES = "game_data/XP_POINTS";
// RarityLevels reads these by position, 0 and 1, while CheckLevelCurves loops over them all: a
// third entry would have its prices checked but would not extend a rarity's range.
constexpr const char* LEVEL_CURVE_COLUMNS[] = {"LEVEL_COST_CURVE_ID", "LEVEL_TOKEN_CURVE_ID"};

// A curve takes one row per point, so its length is the number of rows bearing its id, matched
// with case. A missing table or curve name counts as 0 points.
int32_t CurvePoints(const engine::JsonValue& document, const engine::JsonValue& rarity,
                    std::string_view column) {
    const engine::JsonValue* curve = rarity.Find(column);
    const engine::JsonValue* points = BalancingTable(document, CURVES);
    if (!curve || !curve->IsString() || !points) return 0;
    int32_t count = 0;
    for (const engine::JsonValue& point : points->Items()) {
        const engine::JsonValue* id = point.IsObject() ? point.Find("CURVE_ID") : nullptr;
        count += id && id->IsString() && id->Text() == curve->Text();
    }
    return count;
}

RefusedCell Refused(std::string_view table, size_t index, const char* column,
                    const engine::JsonValue& value, std::string reason) {
    // Rows are reported counting from 1, so index 0 becomes row 1.
    return {std::string(table), index + 1, column, value.Text(), std::move(reason)};
}

// An upgrade row ("upgrade_rare_4") reaches a level that its rarity's steps must hold: above the
// starting level and at most the last level of the steps.
void CheckUpgradeLevels(const engine::JsonValue& document, std::vector<RefusedCell>& refused) {
    const engine::JsonValue* rows = BalancingTable(document, UPGRADES);
    // Without the rarity table every upgrade would be refused as naming no rarity, so the pass
    // stops here.
    if (!rows || !BalancingTable(document, RARITIES)) return;
    for (size_t index = 0; index < rows->Size(); ++index) {
        const engine::JsonValue* cell =
            (*rows)[index].IsObject() ? (*rows)[index].Find("REWARD_ID") : nullptr;
        if (!cell || !cell->IsString()) continue;
        const std::string& id = cell->Text();
        const size_t first = id.find('_');
        const size_t last = id.rfind('_');
        // Equal positions mean one underscore or none, which leaves no room for both a rarity and
        // a level. Splitting at the first and last underscore lets a rarity contain some itself:
        // "upgrade_very_rare_4" gives "very_rare" and 4.
        if (id.substr(0, first) != "upgrade" || first == last) continue;
        int32_t level = 0;
        const char* end = id.data() + id.size();
        // Text after the digits makes the row something other than an upgrade, and it is skipped.
        // Only the stop position is tested, so a number too large for int32_t leaves level at 0
        // and goes on to the range check.
        if (std::from_chars(id.data() + last + 1, end, level).ptr != end) continue;
        const std::string rarity = engine::ToLower(id.substr(first + 1, last - first - 1));
        const auto range = RarityLevels(document, rarity);
        if (!range) {
            refused.push_back(Refused(UPGRADES, index, "REWARD_ID", *cell, "names no rarity"));
        } else if (range->second > range->first &&  // a rarity without steps holds none
                   (level <= range->first || level > range->second)) {
            // With a range of 1 to 6, levels 2 to 6 pass; 1 is refused because a gadget starts
            // there, hence the + 1 in the message.
            refused.push_back(Refused(UPGRADES, index, "REWARD_ID", *cell,
                                      "reaches a level outside its rarity's range (" +
                                          std::to_string(range->first + 1) + " to " +
                                          std::to_string(range->second) + ")"));
        }
    }
}

// The points of a rarity's level curves are what each level step costs in gold and in cards;
// the curves' table holds signed values (speeds, offsets), these are not.
void CheckLevelCurves(const engine::JsonValue& document, std::vector<RefusedCell>& refused) {
    const engine::JsonValue* rarities = BalancingTable(document, RARITIES);
    const engine::JsonValue* points = BalancingTable(document, CURVES);
    if (!rarities || !points) return;
    // A set, so a curve shared by several rarities has each bad point refused once.
    std::set<std::string> levelCurves;
    for (const engine::JsonValue& rarity : rarities->Items()) {
        for (const char* column : LEVEL_CURVE_COLUMNS) {
            const engine::JsonValue* curve = rarity.IsObject() ? rarity.Find(column) : nullptr;
            if (curve && curve->IsString() && !curve->Text().empty())
                levelCurves.insert(curve->Text());
        }
    }
    for (size_t index = 0; index < points->Size(); ++index) {
        const engine::JsonValue& point = (*points)[index];
        const engine::JsonValue* id = point.IsObject() ? point.Find("CURVE_ID") : nullptr;
        if (!id || !id->IsString() || !levelCurves.contains(id->Text())) continue;
        const engine::JsonValue* y = point.Find("Y_AXIS");
        const std::optional<double> value = y && y->IsNumber() ? y->AsDouble() : std::nullopt;
        // A price of 0 is accepted, and a missing or non-numeric Y_AXIS is passed over here.
        if (value && std::isfinite(*value) && *value < 0)
            refused.push_back(
                Refused(CURVES, index, "Y_AXIS", *y,
                        "is below 0: it is a level step's price of the curve " + id->Text()));
    }
}

}  // namespace

const engine::JsonValue* BalancingTable(const engine::JsonValue& document, std::string_view name) {
    // The name needs its slash: without one, the whole name would serve as both section and table.
    const size_t slash = name.find('/');
    const engine::JsonValue* section = document.Find(name.substr(0, slash));
    const engine::JsonValue* table =
        section && section->IsObject() ? section->Find(name.substr(slash + 1)) : nullptr;
    return table && table->IsArray() ? table : nullptr;
}

std::optional<std::pair<int32_t, int32_t>> RarityLevels(const engine::JsonValue& document,
                                                        std::string_view rarity) {
    const engine::JsonValue* rows = BalancingTable(document, RARITIES);
    if (!rows) return std::nullopt;
    for (const engine::JsonValue& row : rows->Items()) {
        const engine::JsonValue* id = row.IsObject() ? row.Find("RARITY_ID") : nullptr;
        // Only the row's id is lowercased, so the caller must pass a lowercased rarity. The first
        // matching row wins.
        if (!id || !id->IsString() || engine::ToLower(id->Text()) != rarity) continue;
        const engine::JsonValue* start = row.Find("STARTING_LEVEL");
        const int32_t first = start ? int32_t(start->AsInt64().value_or(0)) : 0;
        // The longer curve decides: a start of 1 with 5 cost points and 4 token points gives 1 to
        // 6.
        const int32_t steps = std::max(CurvePoints(document, row, LEVEL_CURVE_COLUMNS[0]),
                                       CurvePoints(document, row, LEVEL_CURVE_COLUMNS[1]));
        return std::pair{first, first + steps};
    }
    return std::nullopt;
}

bool RarityLevelsCheckColumn(std::string_view table, std::string_view column) {
    if (table == RARITIES)
        return column == "RARITY_ID" || column == LEVEL_CURVE_COLUMNS[0] ||
               column == LEVEL_CURVE_COLUMNS[1];
    // Only the id column counts here; Y_AXIS gives false although CheckLevelCurves reads it.
    return table == CURVES && column == "CURVE_ID";
}

std::vector<RefusedCell> CheckRarityLevels(const engine::JsonValue& document) {
    std::vector<RefusedCell> refused;
    CheckUpgradeLevels(document, refused);
    CheckLevelCurves(document, refused);
    return refused;
}

}  // namespace game::gamedata
