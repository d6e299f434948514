#include "gamedata/balancing_curve_columns.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace game::gamedata {
namespace {

// The game's curves, and the live operations' long ones that a community event's progress
// follows.
constexpr std::string_view GAME_CURVES = "game_curves/GAME_CURVES";
constexpr std::string_view LONG_GAME_CURVES = "live_ops/LONG_GAME_CURVES";
constexpr std::string_view LONG_CURVE_COLUMN = "PROGRESSION_CURVE";

constexpr std::string_view LEVEL_CURVES_TABLE = "gadgets/GADGET_RARITIES";

// The curves that the game reads without a column to fall back on: a gadget's speeds and stacks
// (without them the gadget is not built) and a tournament player's start of session.
constexpr std::pair<std::string_view, std::string_view> REQUIRED_CURVES[] = {
    {"gadgets/GADGET_BONUS_MALUS", "BONUS_SPEED_CURVE"},
    {"gadgets/GADGET_BOOST", "BONUS_SPEED_CURVE_1"},
    {"gadgets/GADGET_BOOST", "BONUS_SPEED_CURVE_2"},
    {"gadgets/GADGET_BOOST", "BONUS_SPEED_CURVE_3"},
    {"gadgets/GADGET_LOADING", "BONUS_SPEED_CURVE"},
    {"gadgets/GADGET_LOAD_UNLOAD", "BONUS_SPEED_CURVE"},
    {"gadgets/GADGET_TERRAIN_SWITCH", "BONUS_SPEED_CURVE"},
    {"gadgets/GADGET_EVOLUTIVE_DISTANCE", "BONUS_SPEED_CURVE"},
    {"gadgets/GADGET_STACK", "BONUS_SPEED_CURVE"},
    {"gadgets/GADGET_STACK", "BONUS_STACK_CURVE"},
    {"game_data/TOURNAMENT_AI_PROFILE", "SESSION_START_PROBABILITY_CURVE_ID"},
};

// "CURVE" as a word of the name, between "_", with nothing after it but a number.
bool NamesACurve(std::string_view column) {
    constexpr std::string_view CURVE = "CURVE";
    for (size_t at = column.find(CURVE); at != std::string_view::npos;
         at = column.find(CURVE, at + 1)) {
        if (at > 0 && column[at - 1] != '_') continue;
        size_t end = at + CURVE.size();
        while (end < column.size() && column[end] >= '0' && column[end] <= '9') ++end;
        if (end == column.size() || column[end] == '_') return true;
    }
    return false;
}

}  // namespace

std::optional<CurveColumn> CurveColumnOf(std::string_view table, std::string_view column) {
    if (column == "CURVE_ID" || table == LEVEL_CURVES_TABLE || !NamesACurve(column))
        return std::nullopt;
    const std::pair cell{table, column};
    const bool required = std::find(std::begin(REQUIRED_CURVES), std::end(REQUIRED_CURVES), cell) !=
                          std::end(REQUIRED_CURVES);
    return CurveColumn{column == LONG_CURVE_COLUMN ? LONG_GAME_CURVES : GAME_CURVES, required};
}

bool HoldsCurves(std::string_view table) {
    return table == GAME_CURVES || table == LONG_GAME_CURVES;
}

}  // namespace game::gamedata
