#pragma once

#include <cstdint>
#include <string>

namespace game::events {
class AGameEvent;
}

namespace game {

/// Gives the coming race a name that stays the same each time the same situation comes back, so
/// that data kept for it (the online players' snapshots, the end-of-race analytics) can be found
/// again. The A/B test suffix of the game configuration, when set, is appended after "_".
class RaceIdUtilities {
public:
    /// "trophy_road_{upper trophy bound of the level}_{race id}".
    static std::string GetUniqueRaceIdFromLeague(int32_t levelToTrophies,
                                                 const std::string& raceId);
    /// The same id written into `out`, in the room it has: a text rewritten for every race's
    /// end takes no new room once it has had its longest.
    static void WriteUniqueRaceIdFromLeague(std::string& out, int32_t levelToTrophies,
                                            const std::string& raceId);
    /// "event_{event}_{league}_{level}_{race id}" for events played level by level (levels,
    /// battle royal and daily events), "event_{event}_{league}_{race id}" for the others. The
    /// league is the player's current sub-league when the game configuration says
    /// `UseSubLeaguesForOnlineProfiles`, else the current league; empty without a trophy road.
    /// Defined with the game events (src/events/game).
    static std::string GetUniqueRaceIdFromEvent(const events::AGameEvent& gameEvent,
                                                int32_t levelId, const std::string& raceId);
    /// The id of the race that the open lobby leads to; empty when there is none to tell.
    static std::string GetCurrentRaceUniqueId();

private:
    static std::string WithSuffix(std::string id);
    static void AppendSuffix(std::string& id);
    /// The player's league or sub-league, as the event ids name it.
    static std::string CurrentLeaguePart();
};

}  // namespace game
