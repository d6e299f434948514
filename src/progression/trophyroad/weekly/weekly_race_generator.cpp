/*
 * Builds the week's master levels, one for each table row above the master milestone, and appends
 * them to the caller's list in table order. Each row draws a rotation, then a race and a modifier
 * from the pools that rotation names; an override, a race fixed by the row or a saved level can
 * then take the place of the drawn one. The random streams are seeded from the week's Monday, so
 * the same week and the same inputs give the same draws. The fallback rotation and the cache of
 * valid rotations are shared by the methods and prepared before the first row.
 */
#include "progression/trophyroad/weekly/weekly_race_generator.h"

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/date_extensions.h"
#include "data/date/date_service.h"
#include "engine/base/numeric.h"
#include "engine/reflect/json.h"
#include "engine/time/clock.h"
#include "extensions/random/weighted_randomizer.h"
#include "gamedata/requirements/requirements_factory.h"
#include "progression/trophyroad/road_races.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {

namespace {

using pellwick::extensions::WeightedRandomizer;
using pellwick::logging::ZemLog;

/// Whether the race catalogue holds the race, as the race manager answers it.
bool CatalogueHasRace(const std::string& raceId) {
    return !raceId.empty() && RoadRaces::Contains(raceId);
}

TrophyRoadManager* Road() { return RunningManager<TrophyRoadManager>(); }

// The date service's clock comes first; the engine's local clock stands in when there is no such
// service.
engine::DateTime LocalNow() {
    auto* dates = pellwick::services::ServicesManager::Instance()
                      .GetService<pellwick::data::date::LocalDateService>(true);
    return dates ? dates->Now()
                 : engine::DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local);
}

TrophyRoadLevelPtr ParseSaved(const std::string& text) {
    auto level = std::make_shared<TrophyRoadLevel>();
    engine::FromJsonOverwrite(text, *level, "saved weekly race");
    return level;
}

}  // namespace

engine::DateTime WeeklyRaceGenerator::MondayOf(engine::DateTime localNow) {
    return DateExtensions::GetStartOfWeek(localNow, engine::DayOfWeek::Monday);
}

// Keeps the low 32 bits of the tick count, so the seed can be negative: 4294967301 ticks would
// give 5, and 4294967295 would give -1. Every moment of one week shares its Monday and so its
// seed.
int32_t WeeklyRaceGenerator::SeedOfWeek(engine::DateTime localNow) {
    return static_cast<int32_t>(static_cast<uint32_t>(MondayOf(localNow).Ticks()));
}

void WeeklyRaceGenerator::GenerateWeeklyRaces(const PoolConfigs& pools,
                                              std::vector<TrophyRoadLevelPtr>& masterLevels,
                                              engine::SubtractiveRandom* trophyRandom,
                                              engine::SubtractiveRandom* racePoolRandom,
                                              engine::SubtractiveRandom* modifierRandom,
                                              int32_t weekOverride) {
    // One clock reading serves both the seed and the week number, so they cannot fall on different
    // sides of a Monday midnight.
    const engine::DateTime now = LocalNow();
    const int32_t seed = SeedOfWeek(now);
    engine::SubtractiveRandom ownTrophy(seed);
    // Separate streams keep the number of draws for one purpose from shifting the others. The
    // additions wrap because the seed may be the largest int32.
    engine::SubtractiveRandom ownRace(engine::WrappingAdd(seed, 1));
    engine::SubtractiveRandom ownModifier(engine::WrappingAdd(seed, 2));
    // A generator passed by the caller replaces the seeded one and is advanced by the draws made
    // here.
    engine::SubtractiveRandom& trophies = trophyRandom ? *trophyRandom : ownTrophy;
    engine::SubtractiveRandom& races = racePoolRandom ? *racePoolRandom : ownRace;
    engine::SubtractiveRandom& modifiers = modifierRandom ? *modifierRandom : ownModifier;

    // Must be set before the loop, which falls back on it when a row has no usable rotation.
    _rotationFallback =
        WeeklyRaceGeneratorHelper::GetRotationFallback(pools.trophyRoadRotationConfig);
    // The number is taken from Monday, so it stays the same all week even when the year changes
    // midweek. An override of the week affects only the override table lookup; the seed still
    // follows the clock.
    const int32_t week =
        weekOverride == CURRENT_WEEK ? DateExtensions::GetWeekOfYear(MondayOf(now)) : weekOverride;
    const SavedLevels saved = GetSavedLevels();
    TrophyRoadManager* road = Road();
    // Requirements can answer differently from one run to the next, so lists filtered by an
    // earlier run must not be reused.
    ClearCachedValidRotationItems();

    int32_t previous = 0;
    for (const auto& row : *pools.trophyRoadConfig.TrophyRoadLevels) {
        // Rows up to the milestone produce no level but still move the lower bound. With rows 900,
        // 1000 and 1200 and a milestone of 1000, the first level made runs from 1000 to 1200. This
        // relies on rows in ascending order.
        if (row.Trophies() <= _masterMilestone) {
            previous = row.Trophies();
            continue;
        }
        // All three picks are made even when a branch below ignores them, so an override or a
        // saved level on one row does not take draws away from the rows after it.
        const auto rotation =
            GetTrophyRoadRotationItem(row, pools.trophyRoadRotationConfig, trophies);
        const std::string raceId = WeeklyRaceGeneratorHelper::GetRaceId(
            masterLevels, rotation, pools.racesPoolConfig, races);
        const std::string modifierId = WeeklyRaceGeneratorHelper::GetModifierId(
            rotation, pools.modifiersPoolConfig, modifiers);

        // The first match wins: the week's override, then a race the row itself names, then a
        // saved level whose race still exists, and last the drawn race and modifier.
        TrophyRoadLevelPtr level;
        if (WeeklyRaceGeneratorHelper::HasOverride(pools.levelRotationOverrideConfig, week,
                                                   row.Trophies(), level)) {
            OverrideTrophyForLevel(masterLevels, *level, road);
        } else if (CatalogueHasRace(row.RaceId())) {
            level = WeeklyRaceGeneratorHelper::GenerateTrophyRoadLevel(row, previous);
        } else if (!saved.TryGetSavedLevel(row.Trophies(), level)) {
            level = WeeklyRaceGeneratorHelper::GenerateTrophyRoadLevel(row, raceId, modifierId,
                                                                       previous);
        }
        // The level must be in the list before the next row is handled: the next race pick avoids
        // the race of the last entry, and an override takes its start from that entry's end.
        masterLevels.push_back(level);
        previous = row.Trophies();
    }
}

// Reads the three saved texts in the order previous, current, next, which is also the order in
// which they are later searched.
WeeklyRaceGenerator::SavedLevels WeeklyRaceGenerator::GetSavedLevels() const {
    auto& migration = GameServices::DataCacheLocalMigration();
    const std::string previous =
        migration.GetString(WeeklyThemeManager::SAVED_PREVIOUS_WEEKLY_RACE, "");
    const std::string current =
        migration.GetString(WeeklyThemeManager::SAVED_CURRENT_WEEKLY_RACE, "");
    const std::string next = migration.GetString(WeeklyThemeManager::SAVED_NEXT_WEEKLY_RACE, "");
    std::vector<TrophyRoadLevelPtr> levels;
    // One try covers the whole loop, so the first text that fails to parse ends it. If current is
    // broken, a level already read from previous is kept and next is not parsed.
    try {
        for (const std::string* text : {&previous, &current, &next}) {
            if (!text->empty()) levels.push_back(ParseSaved(*text));
        }
    } catch (const engine::JsonError&) {
        ZemLog::Error(LOG_EMITTER, "Failed to parse on of these strings " + current + ", " +
                                       previous + ", " + next);
    }
    return SavedLevels(std::move(levels));
}

bool WeeklyRaceGenerator::SavedLevels::TryGetSavedLevel(int32_t trophies,
                                                        TrophyRoadLevelPtr& level) const {
    for (const auto& saved : _levels) {
        if (saved->ToTrophies() != trophies) continue;
        // The first saved level ending at this count decides: if the catalogue lacks its race, the
        // search stops and the caller uses the drawn race. The output level is left untouched on
        // failure.
        if (!CatalogueHasRace(saved->RaceId())) return false;
        level = saved;
        return true;
    }
    return false;
}

gamedata::SerializedTrophyRoadRotationItem WeeklyRaceGenerator::GetTrophyRoadRotationItem(
    const gamedata::SerializedTrophyRoadLevelItem& row,
    const gamedata::TrophyRoadRotationConfig& rotations, engine::SubtractiveRandom& random) {
    WeightedRandomizer<gamedata::SerializedTrophyRoadRotationItem> pool;
    const auto& map = rotations.TrophyRoadRotations();
    // The row's race id column has two uses: it may name a race of the catalogue, or, as here, a
    // rotation to draw from.
    const auto found = map.find(row.RaceId());
    if (found == map.end()) {
        ZemLog::Error(LOG_EMITTER, "Could not find Trophy Road Rotation with id: " + row.RaceId());
    } else {
        for (const auto& rotation : GetValidRotationItems(found->second, row.RaceId()))
            pool.Add(rotation.Weight(), rotation);
    }
    // The pool is empty when the id is unknown, or when none of its rotations meets its
    // requirement; only the first case is logged. The fallback then keeps the draw from running on
    // an empty pool.
    if (pool.size() == 0) pool.Add(_rotationFallback.Weight(), _rotationFallback);
    return pool.RandomElement(&random);
}

const std::vector<gamedata::SerializedTrophyRoadRotationItem>&
WeeklyRaceGenerator::GetValidRotationItems(
    const std::vector<gamedata::SerializedTrophyRoadRotationItem>& rotations,
    const std::string& rotationId) {
    // Requirements are evaluated once per rotation id in a run, so rows sharing an id see the same
    // candidates. The returned reference points into the cache and must not be kept past its
    // clearing.
    if (const auto cached = _cachedRaceIdToValidRotationItems.find(rotationId);
        cached != _cachedRaceIdToValidRotationItems.end()) {
        return cached->second;
    }
    const auto requirements = gamedata::RequirementsFactory::Current();
    std::vector<gamedata::SerializedTrophyRoadRotationItem> valid;
    for (const auto& rotation : rotations) {
        // A rotation without a requirement is valid even when there is no requirements factory;
        // one with a requirement is then left out.
        const bool holds = rotation.RequirementID().empty() ||
                           (requirements && requirements->IsValid(rotation.RequirementID()));
        if (holds) valid.push_back(rotation);
    }
    // An empty result is cached too, since the lookup tests for the key and not for content.
    return _cachedRaceIdToValidRotationItems[rotationId] = std::move(valid);
}

// Gives an override level its lower bound, as its row carries only one trophy count. The bound is
// the end of the last level generated, or for the first one the end of the level just before the
// master league: with a first master index of 40, that is level 39. With neither at hand, the
// start is left as it was.
void WeeklyRaceGenerator::OverrideTrophyForLevel(
    const std::vector<TrophyRoadLevelPtr>& masterLevels, TrophyRoadLevel& level,
    TrophyRoadManager* road) {
    if (!masterLevels.empty()) {
        level.OverrideFromTrophies(masterLevels.back()->ToTrophies());
        return;
    }
    if (!road) return;
    const int32_t first = road->FirstMasterLevelIndex();
    if (first >= 1) level.OverrideFromTrophies(road->Levels()[first - 1]->ToTrophies());
}

// ---- WeeklyRaceGeneratorHelper ----

gamedata::SerializedTrophyRoadRotationItem WeeklyRaceGeneratorHelper::GetRotationFallback(
    const gamedata::TrophyRoadRotationConfig& rotations) {
    const auto& map = rotations.TrophyRoadRotations();
    const auto found = map.find(WeeklyRaceGenerator::FALLBACK_TROPHY_ROAD_ROTATION_ID);
    // Only the first entry counts, and its requirement is not checked.
    if (found != map.end() && !found->second.empty()) return found->second.front();
    ZemLog::Error(WeeklyRaceGenerator::LOG_EMITTER,
                  "Could not find fallback for trophy road rotation with id fallback. Please add "
                  "one.");
    // The built-in row names default pools and carries no requirement, so the caller gets a
    // rotation even from a table without a fallback.
    return {"fallback", "Default", 1, "pool_default", "modifier_pool_default", ""};
}

std::vector<gamedata::SerializedRacesPoolItem> WeeklyRaceGeneratorHelper::RemoveDuplicates(
    const std::vector<gamedata::SerializedRacesPoolItem>& pool,
    const std::vector<TrophyRoadLevelPtr>& masterLevels) {
    // Only the race of the last level is excluded, so A, B, A is possible while A, A is avoided.
    if (masterLevels.empty()) return pool;
    const std::string& last = masterLevels.back()->RaceId();
    std::vector<gamedata::SerializedRacesPoolItem> kept;
    for (const auto& entry : pool) {
        if (entry.RaceID() != last) kept.push_back(entry);
    }
    // When the last race is all the pool holds, the pool is returned whole: a repeat is accepted
    // rather than leaving nothing to draw. A pool of just A after a level with A gives A again.
    return kept.empty() ? pool : kept;
}

std::string WeeklyRaceGeneratorHelper::GetRaceId(
    const std::vector<TrophyRoadLevelPtr>& masterLevels,
    const gamedata::SerializedTrophyRoadRotationItem& rotation,
    const gamedata::RacesPoolConfig& racePools, engine::SubtractiveRandom& random) {
    const auto& map = racePools.RacesPool();
    const auto found = map.find(rotation.RacePoolID());
    std::vector<gamedata::SerializedRacesPoolItem> pool;
    if (found == map.end()) {
        ZemLog::Error(WeeklyRaceGenerator::LOG_EMITTER,
                      "Could not find race pool with id: " + rotation.RacePoolID() +
                          ", adding fallback: " + FALLBACK_TROPHY_ROAD_LEVEL_ID);
    } else {
        pool = found->second;
    }
    // A pool that exists but holds no race is taken as a missing one.
    if (pool.empty()) {
        // A missing pool was already logged above, so only an existing but empty one is reported
        // here.
        if (found != map.end()) {
            ZemLog::Error(WeeklyRaceGenerator::LOG_EMITTER,
                          "The race pool " + rotation.RacePoolID() +
                              " holds no race, adding fallback: " + FALLBACK_TROPHY_ROAD_LEVEL_ID);
        }
        pool.emplace_back("fallback", FALLBACK_TROPHY_ROAD_LEVEL_ID, 1.0f);
    }
    WeightedRandomizer<std::string> picker;
    for (const auto& entry : RemoveDuplicates(pool, masterLevels))
        picker.Add(entry.Weight(), entry.RaceID());
    return picker.RandomElement(&random);
}

std::string WeeklyRaceGeneratorHelper::GetModifierId(
    const gamedata::SerializedTrophyRoadRotationItem& rotation,
    const gamedata::ModifiersPoolConfig& modifierPools, engine::SubtractiveRandom& random) {
    const auto& map = modifierPools.ModifiersPool();
    const auto found = map.find(rotation.ModifierPoolID());
    WeightedRandomizer<std::string> picker;
    // With no modifiers to choose from, the single candidate is an empty id, so the level gets no
    // modifier. Only an unknown pool is logged; an empty one passes silently.
    if (found == map.end() || found->second.empty()) {
        if (found == map.end()) {
            ZemLog::Error(WeeklyRaceGenerator::LOG_EMITTER,
                          "Could not find modifier pool with id " + rotation.ModifierPoolID());
        }
        picker.Add(1, std::string());
    } else {
        for (const auto& entry : found->second) picker.Add(entry.Weight(), entry.ModifierId());
    }
    return picker.RandomElement(&random);
}

// Looks for a row matching both the week and the level's trophy count. The output level is set
// only when one is found.
bool WeeklyRaceGeneratorHelper::HasOverride(const gamedata::LevelRotationOverrideConfig& overrides,
                                            int32_t week, int32_t trophies,
                                            TrophyRoadLevelPtr& level) {
    gamedata::SerializedLevelRotationOverrideItem row;
    if (!overrides.LevelRotationContainer().TryGetLevelRotationOverrideItem(week, trophies, row))
        return false;
    level = GenerateTempTrophyRoadLevel(row);
    return true;
}

// Used for rows that name their race themselves: the row's own race and modifier are kept and the
// drawn ones ignored.
TrophyRoadLevelPtr WeeklyRaceGeneratorHelper::GenerateTrophyRoadLevel(
    const gamedata::SerializedTrophyRoadLevelItem& row, int32_t fromTrophies) {
    return std::make_shared<TrophyRoadLevel>(
        row.LeagueId(), fromTrophies, row.Trophies(), row.RaceId(), row.AiProfileId(),
        row.RewardId(), row.RewardQuantity(), row.LeaderBoardId(), row.ModifierId(),
        row.OverrideRaceName(), row.RewardDisplayType(), std::string(), row.Biome(),
        row.NbPlayers());
}

// Race and modifier come from the draws; here the row's race id is a rotation id and must not
// reach the level.
TrophyRoadLevelPtr WeeklyRaceGeneratorHelper::GenerateTrophyRoadLevel(
    const gamedata::SerializedTrophyRoadLevelItem& row, const std::string& raceId,
    const std::string& modifierId, int32_t fromTrophies) {
    return std::make_shared<TrophyRoadLevel>(
        row.LeagueId(), fromTrophies, row.Trophies(), raceId, row.AiProfileId(), row.RewardId(),
        row.RewardQuantity(), row.LeaderBoardId(), modifierId, row.OverrideRaceName(),
        row.RewardDisplayType(), row.FeatureUnlock(), row.Biome(), row.NbPlayers());
}

// Start and end are both the row's count, which makes a level of zero width until
// OverrideTrophyForLevel moves its start down.
TrophyRoadLevelPtr WeeklyRaceGeneratorHelper::GenerateTempTrophyRoadLevel(
    const gamedata::SerializedLevelRotationOverrideItem& row) {
    return std::make_shared<TrophyRoadLevel>(
        row.LeagueID(), row.Trophies(), row.Trophies(), row.RaceID(), row.AIProfileID(),
        row.RewardID(), row.RewardQuantity(), row.LeaderboardID(), row.ModifierID(),
        row.OverrideRaceName(), row.RewardDisplayType(), std::string(), row.BiomeId(),
        row.NbPlayers());
}

}  // namespace game
