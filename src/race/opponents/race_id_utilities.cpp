/*
 * Builds the text keys under which a race's data is kept. GetCurrentRaceUniqueId chooses by lobby
 * type: a league lobby composes the id here from the road's current level, while an event lobby
 * asks the current event. League ids get the configured suffix last, so changing that suffix gives
 * the same race a different key.
 */
#include "race/opponents/race_id_utilities.h"

#include <fmt/format.h>

#include <iterator>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"

namespace game {

// Leaves the id untouched without game data or with an empty suffix, so no stray underscore ends
// it. With suffix "b", "trophy_road_300_r1" becomes "trophy_road_300_r1_b".
void RaceIdUtilities::AppendSuffix(std::string& id) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return;
    const std::string& suffix = data->GeneralConfig().CurrentAbTestingRaceIdSuffix();
    if (suffix.empty()) return;
    id += '_';
    id += suffix;
}

std::string RaceIdUtilities::WithSuffix(std::string id) {
    AppendSuffix(id);
    return id;
}

std::string RaceIdUtilities::GetUniqueRaceIdFromLeague(int32_t levelToTrophies,
                                                       const std::string& raceId) {
    std::string id;
    WriteUniqueRaceIdFromLeague(id, levelToTrophies, raceId);
    return id;
}

void RaceIdUtilities::WriteUniqueRaceIdFromLeague(std::string& out, int32_t levelToTrophies,
                                                  const std::string& raceId) {
    // format_to appends, so the old text must go first. For the same reason raceId must not refer
    // to out: it would be emptied before being read.
    out.clear();
    fmt::format_to(std::back_inserter(out), "trophy_road_{}_{}", levelToTrophies, raceId);
    AppendSuffix(out);
}

std::string RaceIdUtilities::CurrentLeaguePart() {
    auto* road = RunningManager<TrophyRoadManager>();
    if (!road) return std::string();
    const auto data = gamedata::GameDataLoader::GetGameData();
    // Absent from the configuration, the setting reads as set.
    const bool subLeagues = !data || data->GeneralConfig().UseSubLeaguesForOnlineProfiles();
    const LeaguePtr league = subLeagues ? road->GetCurrentSubLeague() : road->GetCurrentLeague();
    if (!league) return std::string();
    // The flag that chose the league also chooses which of its ids is read; the two choices must
    // stay in step.
    return subLeagues ? league->SubLeagueId() : league->LeagueId();
}

std::string RaceIdUtilities::GetCurrentRaceUniqueId() {
    const GameManager* gameManager = GameManager::Instance();
    if (!gameManager) return std::string();
    if (gameManager->CurrentLobbyType() == LobbyType::League) {
        auto* road = gameManager->GetManager<TrophyRoadManager>();
        const auto level = road ? road->GetCurrentTrophyRoadLevel() : nullptr;
        return level ? GetUniqueRaceIdFromLeague(level->ToTrophies(), level->RaceId())
                     : std::string();
    }
    // Lobbies that are neither league nor event have no race to name.
    if (gameManager->CurrentLobbyType() != LobbyType::Event) return std::string();
    const auto gameEvent = events::CurrentGameEvent::Get();
    return gameEvent ? gameEvent->CurrentRaceUniqueId() : std::string();
}

}  // namespace game
