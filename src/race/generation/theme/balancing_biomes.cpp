// The balancing check's answer on biomes: a level's or a pool's biome is one of the race theme
// manager's biomes, or the id of one of their themes, as the manager finds them. The manager is
// the asset the main scene starts, read here before it starts; nothing of its start runs.

#include <string_view>

#include "engine/assets/resources.h"
#include "gamedata/balancing_biome_check.h"
#include "race/generation/theme/race_theme_manager.h"

namespace game {
namespace {

constexpr std::string_view THEMES_ASSET = "Game/RaceThemeManager";

// Without the themes' asset (a tool that reads no resources), nothing is refused.
bool NamesBiome(std::string_view name) {
    const auto* themes = engine::Resources::Load<RaceThemeManager>(THEMES_ASSET);
    return !themes || themes->biomeRaceThemes.empty() || themes->NamesBiome(name);
}

}  // namespace

QUORVANE_BALANCING_BIOMES(&NamesBiome);

}  // namespace game
