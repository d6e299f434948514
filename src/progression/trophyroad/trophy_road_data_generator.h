#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "inventory/resources/inventory_resource.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_level.h"

namespace game::gamedata {
struct TrophyRoadConfig;
}

namespace game {


/// Builds the fixed trophy road and the leagues from the TROPHY_ROAD_LEVELS and LEAGUES tables
/// of the loaded balancing. Each level's lower bound is the upper bound of the row before it,
/// so the table is expected in ascending order. Lives as long as the game data. Main thread only.
class TrophyRoadDataGenerator : public gamedata::DataClassGenerator {
public:
    /// From the game data of the loaded document. Throws for an empty road.
    void Initialize() override;
    /// The same from given tables.
    void Initialize(const gamedata::TrophyRoadConfig& config, bool subLeagueIcons);

    /// Ordered by upper bound.
    const std::vector<TrophyRoadLevelPtr>& TrophyRoadLevelsList() const {
        return _trophyRoadLevelsList;
    }
    /// Levels of the fixed road that reward a skin or a league; at start a player who went past
    /// one without owning its reward receives it again.
    const std::vector<TrophyRoadLevelPtr>& RetroactiveTrophyRoadLevels() const {
        return _retroactiveTrophyRoadLevels;
    }
    /// One parent league per league id.
    const engine::OrderedMap<std::string, LeaguePtr>& LeaguesDictionary() const {
        return _leaguesDictionary;
    }
    /// The parent league once per table row, ordered by start trophies: a league of three rows
    /// stands three times, so positions jump (0, 3, ...).
    const std::vector<LeaguePtr>& Leagues() const { return _leagues; }
    /// The trophy count at which the fixed road gives way to the champion league's islands.
    int32_t MaxTrophiesValue() const { return _maxTrophiesValue; }
    int32_t MaxTrophiesValueForEventUnlock() const { return _maxTrophiesValueForEventUnlock; }
    int32_t NumberOfLevels() const { return _numberOfLevels; }
    int32_t NumberOfLeagues() const { return _numberOfLeagues; }
    bool IsInitialized() const { return _initialized; }
    /// A skin reward, or a league of the table: what the player holds under the reward's id.
    bool IsRetroactiveReward(const TrophyRoadLevel& level) const;
    /// Asks again which game event each level unlocks, once the events are known: the levels
    /// are built with the balancing, which may come before the events have started.
    void ResolveEventUnlocks();

private:
    std::vector<TrophyRoadLevelPtr> _retroactiveTrophyRoadLevels;
    std::vector<TrophyRoadLevelPtr> _trophyRoadLevelsList;
    engine::OrderedMap<std::string, LeaguePtr> _leaguesDictionary;
    std::vector<LeaguePtr> _leagues;
    int32_t _numberOfLevels = 0;
    int32_t _maxTrophiesValue = 0;
    int32_t _maxTrophiesValueForEventUnlock = 0;
    int32_t _numberOfLeagues = 0;
    bool _initialized = false;
};

/// What the road's rewards are made of, for the manager, the end of race and the screens.
class TrophyRoadHelper {
public:
    static constexpr const char* BRONZE_LEAGUE_ID = "league_bronze";

    /// The level's reward, when the player holds none of it; else nothing.
    static std::vector<ResourcePtr> GetRewardFromTrophyRoadLevel(const TrophyRoadLevel& level);
    /// An availability of each gadget of the league's pool that the player lacks, in pool order.
    static std::vector<ResourcePtr> GetItemAvailabilitiesFromLeague(const League& league);
    /// The league's factor for a reward kind ("softcurrency", "gadget" or "new gadget",
    /// "training"; trimmed, any case); 1 for any other kind.
    static float GetMultiplierByType(const League& league, const std::string& type);
    /// Whether one of the levels rewards the league (its reward id contains the id).
    static bool ContainsLeague(const std::vector<TrophyRoadLevelPtr>& levels,
                               const std::string& leagueId);
    /// The string ids of a pool's gadgets, in pool order; empty while the gadget pools are not
    /// built.
    static std::vector<std::string> GadgetIdsOfPool(const std::string& poolId);
};

}  // namespace game
