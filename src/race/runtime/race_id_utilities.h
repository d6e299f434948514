#pragma once

#include <cstdint>
#include <string>

namespace game {

/// Names the race the player is about to run, so that data recorded for that very situation
/// (the online players' snapshots, the end-of-race analytics) can be found again. The A/B test
/// suffix of the game configuration, when set, is appended after "_".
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
    /// The unique id of the race the current lobby would run; empty when it cannot tell.
    static std::string GetCurrentRaceUniqueId();

private:
    static std::string WithSuffix(std::string id);
};

}  // namespace game
