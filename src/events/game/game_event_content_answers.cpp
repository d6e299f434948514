// The game event's answers to the race downloads of remote content.
#include "content/remote/game_event_content.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_events.h"

namespace game::events {
namespace {

std::vector<std::string> RaceIdsOfLevels(const AGameEvent& gameEvent) {
    std::vector<std::string> ids;
    // A daily event downloads the race of its day only.
    if (auto* daily = dynamic_cast<const DailyGameEvent*>(&gameEvent)) {
        if (const auto level = const_cast<DailyGameEvent*>(daily)->CurrentEventLevel())
            ids.push_back(level->AssociatedRaceId());
        return ids;
    }
    for (const auto& level : gameEvent.EventLevels()) {
        if (level) ids.push_back(level->AssociatedRaceId());
    }
    return ids;
}

std::string ThemeOfEvent(const AGameEvent& gameEvent) { return gameEvent.Row().Theme(); }

}  // namespace

QUORVANE_GAME_EVENT_CONTENT(&RaceIdsOfLevels, &ThemeOfEvent);

}  // namespace game::events
