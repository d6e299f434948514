#pragma once

#include <string>
#include <string_view>

#include "gamedata/balancing_race_check.h"

namespace engine {
class JsonValue;
class TypeInfo;
}  // namespace engine

namespace game::gamedata {

/// The live operations' table of the same name as a game data one ("game_data/SHOP" gives
/// "live_ops/SHOP"); empty for a table of another section.
std::string LiveOpsCopy(std::string_view table);

/// The live operations' copy of a game data table that the game merges into it; empty for any
/// other table.
std::string MergedCopy(std::string_view table);

/// Checks the cells of `table`, whose rows are of type `rowType`, that name what the looks, the
/// hall of fame and the events hold (a cosmetic of a pool, a frame's gallery, an event's gauge,
/// slot, popup, rules, notifications and banner, the event of a level or a gift, a chest, where
/// a redirection leads, the island of an endless level, the screens of a squad event), each as
/// the game finds it: among the rows of the live operations' tables that it merges in,
/// lower-cased where it lower-cases, with the suffixes that its row declares
/// (`DeclareColumnSuffixes`).
void CheckNamedRows(BalancingCells& cells, const std::string& table,
                    const engine::TypeInfo& rowType, const engine::JsonValue& rows);

/// Whether `CheckNamedRows` reads the column of `table` as a name, or as the ids that names are
/// found among.
bool NameCheckReadsColumn(std::string_view table, std::string_view column);

}  // namespace game::gamedata
