#pragma once

#include <string>
#include <string_view>

#include "gamedata/balancing_race_check.h"

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// Checks the ids by which the game keeps the rows of `table`, or finds the row that something
/// names: every row gives its id, read as the game reads it (a wheel's slot without id is its
/// wheel's and number's), and no two rows of the table give the same one. A second row of an id
/// would hide the first or be drawn beside it, and a row without one is found by nothing.
void CheckOwnIds(BalancingCells& cells, const std::string& table, const engine::JsonValue& rows);

/// Whether `CheckOwnIds` reads the column of `table` as its rows' own ids.
bool OwnIdCheckReadsColumn(std::string_view table, std::string_view column);

/// Whether every row of `table` must give its id in the column, even where the row's type reads
/// it as optional: the game reads no other id in its place (a league's step without one is its
/// league's).
bool OwnIdMustBeGiven(std::string_view table, std::string_view column);

}  // namespace game::gamedata
