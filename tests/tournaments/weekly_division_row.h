#pragma once

#include <cstdint>
#include <string>

#include "gamedata/tables/tournament_tables.h"

namespace game::tournaments::testing {

/// A division of the "weekly" tournament: 20 players, the first 5 promoted.
inline gamedata::SerializedTournamentDivisionItem WeeklyDivisionRow(std::string id, int32_t order) {
    gamedata::SerializedTournamentDivisionItem row;
    row.TOURNAMENT_DIVISION_ID = std::move(id);
    row.TOURNAMENT_DIVISION_ORDER = order;
    row.LINKED_TOURNAMENT_ID = "weekly";
    row.TOTAL_PLAYERS = 20;
    row.PROMOTED_PLAYERS = 5;
    return row;
}

}  // namespace game::tournaments::testing
