#include "race/opponents/race_id_utilities.h"

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "progression/trophyroad/trophy_road_manager.h"

namespace game {

std::string RaceIdUtilities::WithSuffix(std::string id) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return id;
    const std::string& suffix = data->GeneralConfig().CurrentAbTestingRaceIdSuffix();
    return suffix.empty() ? id : id + "_" + suffix;
}

std::string RaceIdUtilities::GetUniqueRaceIdFromLeague(int32_t levelToTrophies,
                                                       const std::string& raceId) {
    return WithSuffix(fmt::format("trophy_road_{}_{}", levelToTrophies, raceId));
}

std::string RaceIdUtilities::GetUniqueRaceIdFromEvent(const std::string& eventId,
                                                      bool playedByLevel,
                                                      const std::string& leaguePart,
                                                      int32_t levelId, const std::string& raceId) {
    if (playedByLevel) {
        return WithSuffix(fmt::format("event_{}_{}_{}_{}", eventId, leaguePart, levelId, raceId));
    }
    return WithSuffix(fmt::format("event_{}_{}_{}", eventId, leaguePart, raceId));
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
    // TODO(events): the current game event, its progress type and current level, with the
    // player's league or sub-league.
    return std::string();
}

}  // namespace game
