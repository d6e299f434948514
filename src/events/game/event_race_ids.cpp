#include "events/game/game_events.h"

#include <fmt/format.h>

#include "race/opponents/race_id_utilities.h"

// The race ids of game events live with the events, which the race's own folder does not include.
namespace game {

std::string RaceIdUtilities::GetUniqueRaceIdFromEvent(const events::AGameEvent& gameEvent,
                                                      int32_t levelId, const std::string& raceId) {
    using events::GameEventProgressType;
    const GameEventProgressType type = gameEvent.ProgressType();
    const std::string leaguePart = CurrentLeaguePart();
    if (type == GameEventProgressType::Levels || type == GameEventProgressType::BattleRoyal ||
        type == GameEventProgressType::Daily) {
        // The level the event plays now names the race, when it has one; reading it settles a
        // daily event's level of the day, so the event is read as the model it is.
        auto& playing = const_cast<events::AGameEvent&>(gameEvent);
        if (const auto level = playing.CurrentEventLevel())
            levelId = playing.GetUniqueLevelIndex(level);
        return WithSuffix(
            fmt::format("event_{}_{}_{}_{}", gameEvent.Id(), leaguePart, levelId, raceId));
    }
    return WithSuffix(fmt::format("event_{}_{}_{}", gameEvent.Id(), leaguePart, raceId));
}

}  // namespace game
