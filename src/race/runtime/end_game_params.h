#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game::training {
class TrainingPackData;
}
namespace game::events {
class IGameEvent;
class IGameEventLevel;
}  // namespace game::events

namespace game {

/// The race result handed to every result screen, and what their closing passes back.
struct EndGameOpenParam {
    bool isMainLeague = true;
    std::string uiTheme;
    bool hasWon = false;
    int32_t playerPosition = 0;
    int32_t leaderboardTrophiesToDisplay = 0;
    int32_t crownsToAdd = 0;
    bool receivedTrainingCard = false;
    /// The event raced and the level played; none for the trophy road, and none when the
    /// fortune wheel reopens itself outside a race's result.
    std::shared_ptr<events::IGameEvent> currentGameEvent;
    std::shared_ptr<events::IGameEventLevel> currentGameEventLevel;
    /// The training bag in force after the race, for the race counter; none without one.
    std::shared_ptr<const training::TrainingPackData> trainingPackData;
    int32_t previousEventGaugeValue = 0;
    int32_t nextEventGaugeValue = 0;
    int32_t wheelSpinCount = 0;
    bool endOfWheel = false;
};
struct EndGameCloseParam {
    bool skipInterstitial = false;
};
struct EndGameRedirectParam {
    bool setPlayerActive = false;
};

}  // namespace game
