#pragma once

#include <cstdint>
#include <string>

namespace game {

/// Gives the coming race a name that stays the same each time the same situation comes back, so
/// that data kept for it (the online players' snapshots, the end-of-race analytics) can be found
/// again. The A/B test suffix of the game configuration, when set, is appended after "_".
class RaceIdUtilities {
public:
    /// "trophy_road_{upper trophy bound of the level}_{race id}".
    static std::string GetUniqueRaceIdFromLeague(int32_t levelToTrophies,
                                                 const std::string& raceId);
    /// "event_{event}_{league}_{level}_{race id}" for events played level by level (levels,
    /// battle royal and daily events), "event_{event}_{league}_{race id}" for the others.
    static std::string GetUniqueRaceIdFromEvent(const std::string& eventId, bool playedByLevel,
                                                const std::string& leaguePart, int32_t levelId,
                                                const std::string& raceId);
    /// The id of the race that the open lobby leads to; empty when there is none to tell.
    static std::string GetCurrentRaceUniqueId();

private:
    static std::string WithSuffix(std::string id);
};

}  // namespace game
