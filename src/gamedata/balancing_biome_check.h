#pragma once

#include <string>
#include <string_view>

#include "gamedata/balancing_race_check.h"

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// What the check knows of the biomes the races are dressed in, answered by the race themes,
/// which hold them: whether a text names a biome or one of its themes as the themes find it.
/// Until the answer is installed, no biome is refused.
struct BalancingBiomes {
    bool (*namesBiome)(std::string_view name) = nullptr;
};

/// Installs the answer on biomes; a second install stops the program.
bool InstallBalancingBiomes(BalancingBiomes biomes);
#define QUORVANE_BALANCING_BIOMES(names) \
    static const bool balancingBiomes_installed = ::game::gamedata::InstallBalancingBiomes({names})

/// Checks the biomes of `table`: a level's biome names a pool of game_data/BIOME_POOLS, from
/// which a biome is drawn, or a biome of the race themes; a pool's biome names one of the race
/// themes. An empty text dresses the race in the first biome of the themes.
void CheckBiomes(BalancingCells& cells, const std::string& table, const engine::JsonValue& rows);

/// Whether `CheckBiomes` reads the column of `table` as a biome.
bool BiomeCheckReadsColumn(std::string_view table, std::string_view column);

}  // namespace game::gamedata
