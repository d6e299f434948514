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
        // TODO(events): the unique index of the event's current level stands for `levelId` when
        // the event has a current level.
        return WithSuffix(
            fmt::format("event_{}_{}_{}_{}", gameEvent.Id(), leaguePart, levelId, raceId));
    }
    return WithSuffix(fmt::format("event_{}_{}_{}", gameEvent.Id(), leaguePart, raceId));
}

}  // namespace game
