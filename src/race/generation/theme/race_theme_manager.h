#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine::render {
class Material;
}

namespace game::events {
class IGameEventLevel;
}

namespace game {

class TrophyRoadLevel;
class TrophyRoadManager;
class WeeklyThemeManager;

/// A race theme asset by its resource path, with the material of its track previews.
struct RaceThemeReference {
    std::string raceTheme;  // the theme's resource path ("RaceThemes/Meadow")
    std::string id;
    engine::Ref<engine::render::Material> racePreviewMaterial;
};

/// A theme of a biome with its weight and the requirement it needs, if any.
struct WeightedRaceTheme {
    RaceThemeReference raceTheme;
    int32_t weight = 1;
    std::string requirementId;
};

/// The themes a biome (a named landscape) may dress its races in.
struct BiomeRaceTheme {
    std::string biome;
    std::vector<WeightedRaceTheme> weightedRaceThemes;
};

/// Decides which race theme dresses a race: a biome, or a biome drawn from a pool, then one of
/// its themes by weight among those whose requirement holds. Seeded by the race id, so a race
/// keeps its theme while the player's situation is unchanged. An unknown id falls back to the
/// first biome.
class RaceThemeManager : public AScriptableManager {
public:
    static constexpr std::string_view LOG_EMITTER = "RaceThemeManager";

    /// The theme for a theme, biome or biome pool id; throws std::runtime_error "Cannot call next
    /// on a empty pool !" when no theme of the biome is eligible.
    RaceThemeReference GetRaceThemeReference(const std::string& id, const std::string& raceId);
    /// The id of the theme chosen for a road level: its own biome, or the current weekly theme's
    /// biome pool while the level lies in the weekly stretch of the road, seeded by its race id.
    /// Throws as `GetRaceThemeReference` does.
    std::string GetBiomeId(const TrophyRoadLevel& level);
    /// The theme of a game event level: its biome with the race it runs. Throws as
    /// `GetRaceThemeReference` does.
    std::string GetBiomeId(events::IGameEventLevel& level);
    /// Whether `name` is one of the biomes, or the id of one of their themes in any case, as
    /// `GetRaceThemeReference` finds them before it falls back to the first biome.
    bool NamesBiome(std::string_view name) const;
    /// The preview material of a theme, or the default one.
    engine::render::Material* GetBiomePreviewMaterial(const std::string& themeId) const;
    const std::string& DefaultRaceTheme() const { return defaultRaceTheme; }

    std::vector<BiomeRaceTheme> biomeRaceThemes;
    engine::Ref<engine::render::Material> defaultRacePreviewMaterial;
    std::string defaultRaceTheme;

protected:
    void OnStart() override;

private:
    REFLECT(RaceThemeManager);

    void BuildCollections();
    /// True when the level starts above the weekly league's trophies and below the champion's.
    bool IsInWeeklyStretch(const TrophyRoadLevel& level);

    engine::Ref<TrophyRoadManager> _trophyRoadManager;
    engine::Ref<WeeklyThemeManager> _weeklyThemeManager;

    std::map<std::string, const BiomeRaceTheme*> _biomeRaceThemesDictionary;
    std::vector<RaceThemeReference> _raceThemes;
    std::map<std::string, engine::Ref<engine::render::Material>> _raceThemePreviewMaterials;
};

}  // namespace game
