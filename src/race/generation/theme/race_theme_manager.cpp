/*
 * Resolves an id to a race theme in stages: a biome pool may replace the id by a drawn biome, a
 * matching theme id is then returned at once, and otherwise one of the biome's eligible themes is
 * drawn by weight. Road levels and event levels go through the same path, except that a road level
 * may first swap its biome for the weekly theme's pool. The look-up collections are derived from
 * the serialized `biomeRaceThemes`, built at start or on the first request for a theme. Both draws
 * share one generator seeded by the race id, so their order affects the result.
 */
#include "race/generation/theme/race_theme_manager.h"

#include <optional>
#include <stdexcept>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/text/utf.h"
#include "engine/time/random.h"
#include "extensions/random/weighted_randomizer.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "services/logging/zem_log.h"

namespace game {

REGISTER_TYPE(RaceThemeReference) {
    type.Field("raceTheme", &RaceThemeReference::raceTheme);
    type.Field("id", &RaceThemeReference::id);
    // A theme without a material of its own gets the manager's default one in
    // `GetBiomePreviewMaterial`.
    type.Field("racePreviewMaterial", &RaceThemeReference::racePreviewMaterial, engine::Optional);
}

REGISTER_TYPE(WeightedRaceTheme) {
    type.Field("raceTheme", &WeightedRaceTheme::raceTheme);
    type.Field("weight", &WeightedRaceTheme::weight);
    type.Field("requirementId", &WeightedRaceTheme::requirementId);
}

REGISTER_TYPE(BiomeRaceTheme) {
    type.Field("biome", &BiomeRaceTheme::biome);
    type.Field("weightedRaceThemes", &BiomeRaceTheme::weightedRaceThemes);
}

REGISTER_TYPE(RaceThemeManager, AScriptableManager) {
    type.FullName("RaceThemeManager");
    type.Field("biomeRaceThemes", &RaceThemeManager::biomeRaceThemes);
    type.Field("defaultRacePreviewMaterial", &RaceThemeManager::defaultRacePreviewMaterial,
               engine::Optional);
    // The choice of a theme does not read this field; for an unknown id it falls back to the first
    // biome.
    type.Field("defaultRaceTheme", &RaceThemeManager::defaultRaceTheme);
}

namespace {

// Folds byte by byte; the cast keeps bytes above 127 from reaching std::tolower as negative
// values, which is undefined.
std::string Folded(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

void RaceThemeManager::OnStart() {
    // Without a game manager both references stay empty; `IsInWeeklyStretch` then answers false
    // and levels keep their own biome.
    if (GameManager* game = GameManager::Instance()) {
        _trophyRoadManager = engine::Ref<TrophyRoadManager>(game->GetManager<TrophyRoadManager>());
        _weeklyThemeManager =
            engine::Ref<WeeklyThemeManager>(game->GetManager<WeeklyThemeManager>());
    }
    BuildCollections();
    SetIsStarted(true);
}

// The dictionary points into `biomeRaceThemes`, so a change to that vector can leave its pointers
// dangling until this runs again. `_raceThemes` holds copies, which go stale instead.
void RaceThemeManager::BuildCollections() {
    _biomeRaceThemesDictionary.clear();
    _raceThemes.clear();
    _raceThemePreviewMaterials.clear();
    for (const BiomeRaceTheme& biome : biomeRaceThemes) {
        if (!_biomeRaceThemesDictionary.emplace(biome.biome, &biome).second)
            throw std::invalid_argument("The biome " + biome.biome + " is listed twice");
        for (const WeightedRaceTheme& theme : biome.weightedRaceThemes) {
            _raceThemes.push_back(theme.raceTheme);
            // When several biomes list the same theme id, the last material wins here, even if it
            // is null.
            _raceThemePreviewMaterials[theme.raceTheme.id] = theme.raceTheme.racePreviewMaterial;
        }
    }
}

RaceThemeReference RaceThemeManager::GetRaceThemeReference(const std::string& id,
                                                           const std::string& raceId) {
    // Lets a theme be requested before `OnStart` has run.
    if (_raceThemes.empty() && !biomeRaceThemes.empty()) BuildCollections();
    std::optional<engine::SubtractiveRandom> seeded;
    // Both draws below take from this one generator, so adding, removing or reordering a draw
    // would change the themes of existing races. An empty race id leaves it unseeded and passes
    // null on.
    if (!raceId.empty()) seeded.emplace(engine::StableUtf16Hash(raceId));
    engine::SubtractiveRandom* random = seeded ? &*seeded : nullptr;

    std::string biomeId = id;
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        std::string drawn;
        const auto& pools = data->BiomePoolConfig().BiomePoolItems();
        const auto pool = pools.find(id);
        // An id that names no pool, or an empty one, stays as it is and is tried below as a theme
        // or biome id.
        if (pool != pools.end() && !pool->second.empty() &&
            data->BiomePoolConfig().TryGetBiomeFromPool(id, drawn, random)) {
            engine::Log::Info("[GetRaceThemeReference] biome " + drawn + " drawn from the pool " +
                                  id + (raceId.empty() ? std::string() : " for " + raceId),
                              LOG_EMITTER);
            biomeId = drawn;
        }
    }
    // Theme ids are compared without case and come before biome names, which must match exactly. A
    // theme found this way skips the weights and its requirement.
    const std::string folded = Folded(biomeId);
    for (const RaceThemeReference& theme : _raceThemes) {
        if (Folded(theme.id) == folded) return theme;
    }
    const BiomeRaceTheme* biome = nullptr;
    if (const auto found = _biomeRaceThemesDictionary.find(biomeId);
        !biomeId.empty() && found != _biomeRaceThemesDictionary.end()) {
        biome = found->second;
    } else if (!biomeRaceThemes.empty()) {
        biome = &biomeRaceThemes.front();
    }
    pellwick::extensions::WeightedRandomizer<const RaceThemeReference*> pool;
    if (biome) {
        const auto factory = gamedata::RequirementsFactory::Current();
        for (const WeightedRaceTheme& theme : biome->weightedRaceThemes) {
            // Without a requirements factory, only themes that ask for no requirement are
            // eligible.
            const bool eligible =
                theme.requirementId.empty() || (factory && factory->IsValid(theme.requirementId));
            if (eligible) pool.Add(double(theme.weight), &theme.raceTheme);
        }
    }
    if (pool.size() == 0) throw std::runtime_error("Cannot call next on a empty pool !");
    return *pool.RandomElement(random);
}

// Reads the serialized list rather than the collections, so it works before the manager has
// started. Pool ids are not recognised here.
bool RaceThemeManager::NamesBiome(std::string_view name) const {
    const std::string folded = Folded(std::string(name));
    for (const BiomeRaceTheme& biome : biomeRaceThemes) {
        if (biome.biome == name) return true;
        for (const WeightedRaceTheme& theme : biome.weightedRaceThemes) {
            if (Folded(theme.raceTheme.id) == folded) return true;
        }
    }
    return false;
}

bool RaceThemeManager::IsInWeeklyStretch(const TrophyRoadLevel& level) {
    TrophyRoadManager* road = _trophyRoadManager.Get();
    if (!road) return false;
    try {
        const auto weeklyLeague = road->WeeklyThemeLeague();
        // Both bounds are exclusive: with a weekly league at 5000 and the champion at 8000
        // trophies, a level from 5000 or 8000 is outside and one from 5001 is inside.
        return weeklyLeague && weeklyLeague->Trophies() < level.FromTrophies() &&
               level.FromTrophies() < road->ChampionTrophiesValue();
    } catch (const std::exception& error) {
        // A road table without its master league has no weekly stretch.
        pellwick::logging::ZemLog::Warning(LOG_EMITTER,
                                           std::string("[GetBiomeId] ") + error.what());
        return false;
    }
}

std::string RaceThemeManager::GetBiomeId(const TrophyRoadLevel& level) {
    std::string biomeId = level.BiomeId();
    if (IsInWeeklyStretch(level)) {
        const WeeklyThemeManager* weekly = _weeklyThemeManager.Get();
        // With no weekly manager or no current theme, the level keeps its own biome even inside
        // the stretch.
        if (const auto& theme = weekly ? weekly->WeeklyTheme() : nullptr) {
            biomeId = theme->BiomePoolId();
        }
    }
    return GetRaceThemeReference(biomeId, level.RaceId()).id;
}

std::string RaceThemeManager::GetBiomeId(events::IGameEventLevel& level) {
    return GetRaceThemeReference(level.BiomeId(), level.AssociatedRaceId()).id;
}

engine::render::Material* RaceThemeManager::GetBiomePreviewMaterial(
    const std::string& themeId) const {
    // The id must match in exact case, as the ids returned by `GetBiomeId` do. The map is empty
    // until the collections are built, and the default material is returned until then.
    if (const auto found = _raceThemePreviewMaterials.find(themeId);
        found != _raceThemePreviewMaterials.end() && found->second) {
        return found->second.Get();
    }
    return defaultRacePreviewMaterial.Get();
}

}  // namespace game
