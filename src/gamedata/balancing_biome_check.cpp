/*
 * Refuses balancing cells whose text names no known biome. The race themes install a function that
 * answers for biome names; a table's check then goes through the listed columns and tests each
 * row's text against the pools, where allowed, and that function. Refusals are handed to the
 * shared cells object.
 */
#include "gamedata/balancing_biome_check.h"

#include <stdexcept>

#include "engine/reflect/json.h"
#include "gamedata/balancing_name_check.h"

namespace game::gamedata {
namespace {

// A local static is built on first use, so an install that runs during static initialisation finds
// it ready, whatever the order of the source files.
BalancingBiomes& Biomes() {
    static BalancingBiomes biomes;
    return biomes;
}

constexpr std::string_view BIOME_POOLS = "game_data/BIOME_POOLS";

// The columns that name the biome a race is dressed in. A level's names a pool of biomes first;
// a pool's is the biome drawn, read as it stands.
struct BiomeColumn {
    std::string_view table;
    std::string_view column;
    // False for the pool table's own column: a pool cannot name another pool.
    bool orPool = true;
};

constexpr BiomeColumn BIOME_COLUMNS[] = {
    {"game_data/EVENTS_LEVELS", "BIOME_ID"},
    {"game_data/DAILY_LEVELS", "BIOME_ID"},
    {"game_data/TROPHY_ROAD_LEVELS", "BIOME_ID"},
    {"game_data/LEVEL_ROTATION_OVERRIDES", "BIOME_ID"},
    {"game_data/ENDLESS_ISLANDS_LEVELS", "BIOME_ID"},
    {"game_data/BIOME_POOLS", "BIOME_ID", false},
};

// `table` is the column's own table or the live operations' copy of it, which the game merges
// into it.
bool IsColumnOf(const BiomeColumn& listed, std::string_view table) {
    return listed.table == table || MergedCopy(listed.table) == table;
}

void CheckColumn(BalancingCells& cells, const std::string& table, const BiomeColumn& listed,
                 const engine::JsonValue& rows) {
    const auto names = Biomes().namesBiome;
    for (size_t index = 0; index < rows.Size(); ++index) {
        const engine::JsonValue& row = rows[index];
        // Only a text with content is checked: a row that is no record, a missing cell or another
        // kind of value is passed over here.
        const engine::JsonValue* cell = row.IsObject() ? row.Find(listed.column) : nullptr;
        if (!cell || !cell->IsString() || cell->Text().empty()) continue;
        // A pool's id suffices even if no biome has that name.
        if (listed.orPool && cells.CachedKeys(BIOME_POOLS, "BIOME_POOL_ID").contains(cell->Text()))
            continue;
        if (names(cell->Text())) continue;
        cells.Refuse(table, index, std::string(listed.column), *cell,
                     listed.orPool ? "names no biome of the race themes and no pool of " +
                                         std::string(BIOME_POOLS)
                                   : std::string("names no biome of the race themes"));
    }
}

}  // namespace

bool InstallBalancingBiomes(BalancingBiomes biomes) {
    // Only an install with a function counts as the first one.
    if (Biomes().namesBiome)
        throw std::logic_error("the balancing check's biomes are installed twice");
    Biomes() = biomes;
    return true;
}

void CheckBiomes(BalancingCells& cells, const std::string& table, const engine::JsonValue& rows) {
    if (!Biomes().namesBiome) return;
    for (const BiomeColumn& listed : BIOME_COLUMNS) {
        if (IsColumnOf(listed, table)) CheckColumn(cells, table, listed, rows);
    }
}

// Asks the list alone, so the answer is the same before the biomes are installed: BIOME_ID of
// game_data/BIOME_POOLS is read, its BIOME_POOL_ID is not.
bool BiomeCheckReadsColumn(std::string_view table, std::string_view column) {
    for (const BiomeColumn& listed : BIOME_COLUMNS) {
        if (listed.column == column && IsColumnOf(listed, table)) return true;
    }
    return false;
}

}  // namespace game::gamedata
