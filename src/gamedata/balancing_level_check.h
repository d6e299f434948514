#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "gamedata/balancing_check.h"

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// The table "section/TABLE" of a balancing document; none when the document leaves it out.
const engine::JsonValue* BalancingTable(const engine::JsonValue& document, std::string_view name);

/// The levels of the gadget rarity `rarity` (lowercased, "rare"): its starting level, and the
/// last level its steps reach, the starting level plus the larger point count of its two level
/// curves. None when the document lists no such rarity.
std::optional<std::pair<int32_t, int32_t>> RarityLevels(const engine::JsonValue& document,
                                                        std::string_view rarity);

/// The cells of a document's gadget levels that the balancing check refuses: an upgrade row
/// ("upgrade_rare_4") that reaches a level outside its rarity's steps, and a level step priced
/// below 0.
std::vector<RefusedCell> CheckRarityLevels(const engine::JsonValue& document);

/// Whether `CheckRarityLevels` reads the column of `table`: a rarity's id and the level curves
/// whose points are its steps, and the ids of the curves they name. The upgrade rows' reward ids
/// are read only where they name an upgrade.
bool RarityLevelsCheckColumn(std::string_view table, std::string_view column);

}  // namespace game::gamedata
