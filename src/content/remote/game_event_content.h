#pragma once

#include <string>
#include <vector>

namespace game::events {

class AGameEvent;

/// What the race downloads ask of a game event, answered by the events feature, which owns the
/// event model and registers its answers from its own source while the program starts:
///
///     QUORVANE_GAME_EVENT_CONTENT(&RaceIdsOfLevels, &ThemeOfEvent);
///
/// A second registration stops the program with an error. Until one is made an event has no
/// races to download and no theme.
class GameEventContent {
public:
    using RaceIds = std::vector<std::string> (*)(const AGameEvent& gameEvent);
    using Theme = std::string (*)(const AGameEvent& gameEvent);

    static bool Register(RaceIds raceIds, Theme theme);

    /// The race ids of the event's levels, in level order.
    static std::vector<std::string> RaceIdsOf(const AGameEvent& gameEvent);
    /// The name of the graphic theme the event's popups take.
    static std::string ThemeOf(const AGameEvent& gameEvent);
};

#define QUORVANE_GAME_EVENT_CONTENT(raceIds, theme)         \
    [[maybe_unused]] static const bool qvGameEventContent = \
        ::game::events::GameEventContent::Register(raceIds, theme)

}  // namespace game::events
