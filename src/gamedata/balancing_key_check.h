#pragma once

#include <string>
#include <string_view>

#include "gamedata/balancing_race_check.h"

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// Checks the ids by which the game keeps the rows of `table`, or finds the row that something
/// names: every row gives its id, and no two rows of the table give the same one. A second row
/// of an id would hide the first or be drawn beside it, and a row without one is found by
/// nothing.
void CheckOwnIds(BalancingCells& cells, const std::string& table, const engine::JsonValue& rows);

/// Whether `CheckOwnIds` reads the column of `table` as its rows' own ids.
bool OwnIdCheckReadsColumn(std::string_view table, std::string_view column);

}  // namespace game::gamedata
