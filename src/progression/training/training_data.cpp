/*
 * Builds the lookup tables of training cards, bags and cycles from the balancing rows. Each row
 * becomes an object held by shared pointer under its id, with the terrain and type worked out from
 * text on the way. Cycles are created first, then filled from their item rows and sorted, and only
 * then published as read-only. The position within a cycle lives apart from these tables, in the
 * saved data.
 */
#include "progression/training/training_data.h"

#include <stdexcept>

#include "core/data/game_services.h"
#include "engine/base/stable_sort.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/tables/training_tables.h"
#include "services/logging/zem_log.h"

namespace game::training {
namespace {

constexpr std::string_view LOG_EMITTER = "TrainingDataGenerator";
constexpr const char* TERRAIN_WORDS[] = {"run", "swim", "climb", "fly"};

std::optional<TrainingType> ParseTypeName(const std::string& text) {
    // Compares against the names in enum order, with None as the last value tried. The match is
    // exact: "Run" is found, "run" is not.
    for (int32_t i = 0; i <= static_cast<int32_t>(TrainingType::None); ++i) {
        if (TrainingTypeName(TrainingType(i)) == text) return TrainingType(i);
    }
    return std::nullopt;
}

template <class Map, class Value>
void AddUnique(Map& map, const std::string& id, Value value, std::string_view table) {
    // Emplacing does not replace an entry that exists, so a repeated id is detected here and stops
    // the load with the table and id in the message.
    if (!map.emplace(id, std::move(value)).second) {
        throw std::runtime_error("[TrainingDataGenerator] the table " + std::string(table) +
                                 " repeats the id \"" + id + "\"");
    }
}

std::string CycleKey(const std::string& cycleId) { return "game.training.cycle_" + cycleId; }

}  // namespace

std::string TrainingTypeWord(TrainingType type) {
    const auto index = static_cast<size_t>(type);
    return index < 4 ? TERRAIN_WORDS[index] : std::string();
}

std::string TrainingTypeName(TrainingType type) {
    // The order must follow the enum's values, because the value is the index. Parsing relies on
    // the same list, so a misplaced name would break both directions.
    static const char* const names[] = {"Run", "Swim", "Climb", "Fly", "Mystery", "None"};
    const auto index = static_cast<size_t>(type);
    return index < 6 ? names[index] : std::string();
}

TrainingPackData::TrainingPackData(const gamedata::SerializedTrainingPackItem& row)
    : TrainingPackData(row.CHEST_ID, row.GROUP_ID, row.THEME, row.RARITY, row.DURATION_SECONDS,
                       row.NUMBER_OF_GAMES) {}

TrainingPackData::TrainingPackData(std::string packId, std::string groupId, std::string theme,
                                   std::string rarity, int32_t duration, int32_t numberOfRacesToGet)
    : _packId(std::move(packId)),
      _groupId(std::move(groupId)),
      _packTheme(std::move(theme)),
      _packRarity(std::move(rarity)),
      _packDuration(duration),
      _terrain(GetTerrainFromId(_packId)),
      _numberOfRacesToGet(numberOfRacesToGet) {}

// Reads the member, not the parameter, which has been moved from by then. This works because the
// pack id is declared before the terrain and is therefore initialised first.
std::string TrainingPackData::GetTerrainFromId(const std::string& packId) {
    // The order of the word list decides, not the position in the id: "fly_run" gives "run". Any
    // substring counts, so "trunk" gives "run" as well.
    for (const char* word : TERRAIN_WORDS) {
        if (packId.find(word) != std::string::npos) return word;
    }
    return {};
}

std::string TrainingPackData::ToString() const {
    return "TrainingPackData : " + _packId + " / " + _groupId + " / " + _packRarity + " / " +
           _terrain + " / " + std::to_string(_packDuration);
}

TrainingData::TrainingData(const gamedata::SerializedTrainingItem& row)
    : DisplayName(row.DISPLAY_NAME),
      TrainingId(row.ITEM_ID),
      TrainingTheme(row.RARITY),
      TrainingRarity(row.RARITY),
      TrainingPoints(row.TRAINING_POINTS) {
    // An empty type is accepted silently and leaves None. An unknown one also leaves None but logs
    // an error; the card is kept in both cases.
    if (row.TYPE.empty()) return;
    if (const auto parsed = ParseTypeName(row.TYPE)) {
        TrainingType = *parsed;
        return;
    }
    pellwick::logging::ZemLog::Error(LOG_EMITTER, "Invalid training type: " + row.TYPE);
}

int32_t TrainingCycle::GetCurrentCycleIndex(const std::string& cycleId) {
    auto* store = GameServices::DataCache();
    return store ? store->GetInt(CycleKey(cycleId), 0) : 0;
}

void TrainingCycle::SetCurrentCycleIndex(const std::string& cycleId, int32_t value) {
    if (auto* store = GameServices::DataCache()) store->SetInt(CycleKey(cycleId), value, true);
}

void TrainingDataGenerator::Initialize() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    Initialize(data ? data->TrainingConfig() : gamedata::TrainingConfig{});
}

void TrainingDataGenerator::Initialize(const gamedata::TrainingConfig& config) {
    // Everything is built in locals and moved into the members at the end, so a repeated id that
    // throws midway leaves the previous tables whole.
    Trainings trainings;
    Packs packs;
    Cycles cycles;
    // Holds the cycles while they can still be changed; the published map only has pointers to
    // const.
    engine::OrderedMap<std::string, std::shared_ptr<TrainingCycle>> building;
    for (const auto& row : *config.Cycles) {
        auto cycle = std::make_shared<TrainingCycle>();
        cycle->cycleId = row.ID;
        cycle->requirementId = row.REQUIREMENT_ID;
        cycle->shouldWinToGetABag = row.SHOULD_WIN;
        AddUnique(building, row.ID, cycle, "Cycles");
    }
    for (const auto& row : *config.CycleItems) {
        const auto found = building.find(row.CYCLE_ID);
        // Items can only join cycles already built, which is why the cycle rows are read first. An
        // item naming an unknown cycle is skipped without a message.
        if (found == building.end()) continue;
        found->second->trainingCycleList.push_back({row.INDEX, row.ID});
    }
    for (const auto& row : *config.Trainings) {
        AddUnique(trainings, row.ITEM_ID, std::make_shared<const TrainingData>(row), "Trainings");
    }
    for (const auto& row : *config.TrainingPacks) {
        AddUnique(packs, row.CHEST_ID, std::make_shared<const TrainingPackData>(row),
                  "TrainingPacks");
    }
    for (auto& [id, cycle] : building) {
        auto& list = cycle->trainingCycleList;
        // Rows may come in any order. The stable sort keeps table order for equal indexes: A at 2,
        // B at 1 and C at 2 end up as B, A, C.
        engine::StableSort(list, [](const auto& a, const auto& b) { return a.index < b.index; });
        cycles.emplace(id, cycle);
    }
    // Callers that kept a shared pointer from the earlier tables still hold a valid object, but it
    // is the old one; they must look it up again to see new data.
    _trainings = std::move(trainings);
    _trainingPacks = std::move(packs);
    _trainingCycles = std::move(cycles);
}

REGISTER_DATA_GENERATOR(TrainingDataGenerator, "TrainingDataGenerator");

}  // namespace game::training
