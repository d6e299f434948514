#pragma once

#include <optional>
#include <string_view>

namespace game::gamedata {

/// What a column of a balancing table names when it names a curve: the table its curve is read
/// from, and whether the game has nothing to fall back on without one. Elsewhere an empty text
/// names no curve, and the row's own value stands.
struct CurveColumn {
    std::string_view curves;  // "game_curves/GAME_CURVES"
    bool required = false;
};

/// The curve a column of `table` ("section/TABLE") names, known by the column's name:
/// "BONUS_SPEED_CURVE", "BONUS_SPEED_CURVE_2", "BOOST_SPEED_CURVE1", "VARIANCE_CURVE_ID". None
/// for other columns, for a curve table's own CURVE_ID, and for a rarity's level curves: a
/// rarity whose curve is missing has no steps, and plays on at its starting level.
std::optional<CurveColumn> CurveColumnOf(std::string_view table, std::string_view column);

/// Whether `table` is one that curve columns name curves of, by its CURVE_ID.
bool HoldsCurves(std::string_view table);

}  // namespace game::gamedata
