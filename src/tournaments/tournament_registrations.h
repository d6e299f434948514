#pragma once

#include <cstdint>

namespace game {
struct EndOfRace;
}

namespace game::tournaments {

/// The crowns each finishing place of a race pays while a tournament runs.
inline constexpr const char* CROWNS_PER_POSITION_LEADERBOARD_ID =
    "leaderboard_tournament_endgame_crowns";
/// The extra crowns of a race that reaches a new level of the trophy road.
inline constexpr const char* NEW_LEVEL_CROWNS_EXTRA_REWARD_ID = "trophy_road_newlevel_crowns";

/// The crowns a race wins: only a race of the trophy road while a tournament runs, by the
/// player's place (multiplied in a win streak), and the extra crowns of a new road level.
int32_t CrownsForRace(const EndOfRace& race);
/// The end of a race's settling step: adds those crowns to the race's.
void AddTournamentCrowns(EndOfRace& race);
/// The end of a race's step after the grant: sends each running tournament's score.
void SubmitTournamentScores(EndOfRace& race);

}  // namespace game::tournaments
