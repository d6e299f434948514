#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/time/date_time.h"
#include "engine/time/random.h"
#include "gamedata/tables/race_tables.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "progression/trophyroad/trophy_road_level.h"

namespace game {

class TrophyRoadManager;

/// The four tables the weekly generation reads, as the game data held them at start.
struct PoolConfigs {
    gamedata::TrophyRoadConfig trophyRoadConfig;
    gamedata::TrophyRoadRotationConfig trophyRoadRotationConfig;
    gamedata::RacesPoolConfig racesPoolConfig;
    gamedata::ModifiersPoolConfig modifiersPoolConfig;
    gamedata::LevelRotationOverrideConfig levelRotationOverrideConfig;
};

/// Builds the week's master-league levels: for every road row above the master league's start
/// it draws a rotation, a race of the rotation's pool and a modifier of its pool, from three
/// sources seeded by the local Monday of the week, so that every device draws the same races
/// in the same calendar week. A week's override, a catalogue race named by the row, or a level
/// the player saw earlier in the week takes the place of the drawn one; all three draws are
/// made for every row whatever is used. Main thread only.
class WeeklyRaceGenerator {
public:
    static constexpr const char* FALLBACK_TROPHY_ROAD_ROTATION_ID = "fallback";
    static constexpr const char* LOG_EMITTER = "WeeklyRaceGenerator";
    static constexpr int32_t CURRENT_WEEK = std::numeric_limits<int32_t>::min();

    /// The levels saved around the player: previous, current, next.
    class SavedLevels {
    public:
        explicit SavedLevels(std::vector<TrophyRoadLevelPtr> levels) : _levels(std::move(levels)) {}
        /// The first saved level ending at `trophies` whose race the catalogue still has.
        bool TryGetSavedLevel(int32_t trophies, TrophyRoadLevelPtr& level) const;
        const std::vector<TrophyRoadLevelPtr>& Levels() const { return _levels; }

    private:
        std::vector<TrophyRoadLevelPtr> _levels;
    };

    explicit WeeklyRaceGenerator(int32_t masterMilestone) : _masterMilestone(masterMilestone) {}

    /// Fills `masterLevels`. Sources left null are seeded from the local Monday (seed, seed + 1,
    /// seed + 2); a week of `CURRENT_WEEK` takes the overrides of Monday's ISO week.
    void GenerateWeeklyRaces(const PoolConfigs& pools,
                             std::vector<TrophyRoadLevelPtr>& masterLevels,
                             engine::SubtractiveRandom* trophyRandom = nullptr,
                             engine::SubtractiveRandom* racePoolRandom = nullptr,
                             engine::SubtractiveRandom* modifierRandom = nullptr,
                             int32_t weekOverride = CURRENT_WEEK);

    SavedLevels GetSavedLevels() const;
    gamedata::SerializedTrophyRoadRotationItem GetTrophyRoadRotationItem(
        const gamedata::SerializedTrophyRoadLevelItem& row,
        const gamedata::TrophyRoadRotationConfig& rotations, engine::SubtractiveRandom& random);
    /// The rotations of the id whose requirement holds, computed once per generation.
    const std::vector<gamedata::SerializedTrophyRoadRotationItem>& GetValidRotationItems(
        const std::vector<gamedata::SerializedTrophyRoadRotationItem>& rotations,
        const std::string& rotationId);
    void ClearCachedValidRotationItems() { _cachedRaceIdToValidRotationItems.clear(); }
    /// Starts an override level where the last built master level, or the last fixed level
    /// below the master league, ends.
    static void OverrideTrophyForLevel(const std::vector<TrophyRoadLevelPtr>& masterLevels,
                                       TrophyRoadLevel& level, TrophyRoadManager* road);

    /// The seed of the week that holds `localNow`: the low 32 bits of its Monday's ticks.
    static int32_t SeedOfWeek(engine::DateTime localNow);
    static engine::DateTime MondayOf(engine::DateTime localNow);

private:
    gamedata::SerializedTrophyRoadRotationItem _rotationFallback;
    int32_t _masterMilestone = 0;
    std::unordered_map<std::string, std::vector<gamedata::SerializedTrophyRoadRotationItem>>
        _cachedRaceIdToValidRotationItems;
};

/// The static steps of the weekly generation.
class WeeklyRaceGeneratorHelper {
public:
    static constexpr const char* FALLBACK_TROPHY_ROAD_LEVEL_ID = "Race35_M_Meadow";

    /// The first "fallback" rotation; a built-in one, logged, when the table has none.
    static gamedata::SerializedTrophyRoadRotationItem GetRotationFallback(
        const gamedata::TrophyRoadRotationConfig& rotations);
    /// A weighted race of the rotation's pool, never the race of the last level built unless
    /// the pool holds nothing else. A missing or empty pool gives "Race35_M_Meadow".
    static std::string GetRaceId(const std::vector<TrophyRoadLevelPtr>& masterLevels,
                                 const gamedata::SerializedTrophyRoadRotationItem& rotation,
                                 const gamedata::RacesPoolConfig& racePools,
                                 engine::SubtractiveRandom& random);
    static std::vector<gamedata::SerializedRacesPoolItem> RemoveDuplicates(
        const std::vector<gamedata::SerializedRacesPoolItem>& pool,
        const std::vector<TrophyRoadLevelPtr>& masterLevels);
    /// A weighted modifier of the rotation's pool; no modifier for a missing pool.
    static std::string GetModifierId(const gamedata::SerializedTrophyRoadRotationItem& rotation,
                                     const gamedata::ModifiersPoolConfig& modifierPools,
                                     engine::SubtractiveRandom& random);
    static bool HasOverride(const gamedata::LevelRotationOverrideConfig& overrides, int32_t week,
                            int32_t trophies, TrophyRoadLevelPtr& level);
    /// A level of the row's own race and modifier, without feature unlock.
    static TrophyRoadLevelPtr GenerateTrophyRoadLevel(
        const gamedata::SerializedTrophyRoadLevelItem& row, int32_t fromTrophies);
    static TrophyRoadLevelPtr GenerateTrophyRoadLevel(
        const gamedata::SerializedTrophyRoadLevelItem& row, const std::string& raceId,
        const std::string& modifierId, int32_t fromTrophies);
    static TrophyRoadLevelPtr GenerateTempTrophyRoadLevel(
        const gamedata::SerializedLevelRotationOverrideItem& row);
};

}  // namespace game
