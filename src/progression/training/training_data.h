#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "inventory/resources/resource_kinds.h"

namespace game::gamedata {
struct TrainingConfig;
struct SerializedTrainingItem;
struct SerializedTrainingPackItem;
}  // namespace game::gamedata

namespace game::training {

using game::TrainingType;

/// The lower-case word of a terrain type ("run", "swim", "climb", "fly"); empty for the others.
std::string TrainingTypeWord(TrainingType type);
/// The name of a training type as the balancing writes it ("Run" ... "None").
std::string TrainingTypeName(TrainingType type);

/// One bag that a training slot can train. Its id is also a chest id: spending the bag opens it
/// like a chest.
class TrainingPackData {
public:
    TrainingPackData() = default;
    explicit TrainingPackData(const gamedata::SerializedTrainingPackItem& row);
    TrainingPackData(std::string packId, std::string groupId, std::string theme, std::string rarity,
                     int32_t duration, int32_t numberOfRacesToGet);

    const std::string& PackId() const { return _packId; }
    const std::string& GroupId() const { return _groupId; }
    const std::string& PackTheme() const { return _packTheme; }
    const std::string& PackRarity() const { return _packRarity; }
    /// Seconds of training.
    int32_t PackDuration() const { return _packDuration; }
    /// The first terrain word that the pack id contains, case kept; empty when none.
    const std::string& Terrain() const { return _terrain; }
    /// How many races after the last pack earn the next one.
    int32_t NumberOfRacesToGet() const { return _numberOfRacesToGet; }

    static std::string GetTerrainFromId(const std::string& packId);
    std::string ToString() const;

private:
    std::string _packId;
    std::string _groupId;
    std::string _packTheme;
    std::string _packRarity;
    int32_t _packDuration = 0;
    std::string _terrain;
    int32_t _numberOfRacesToGet = 0;
};

/// One training card: the terrain it trains and the points it gives.
class TrainingData {
public:
    TrainingData() = default;
    explicit TrainingData(const gamedata::SerializedTrainingItem& row);

    std::string DisplayName;
    std::string TrainingId;
    game::TrainingType TrainingType = game::TrainingType::None;
    /// The table has no theme column: both take the rarity.
    std::string TrainingTheme;
    std::string TrainingRarity;
    int32_t TrainingPoints = 0;

    std::string ToString() const { return "TrainingData : " + DisplayName; }
};

/// One entry of a training cycle: a pack id or a group id.
struct TrainingCycleElement {
    int32_t index = 0;
    std::string trainingId;

    const std::string& GetResourceId() const { return trainingId; }
};

/// The ordered list of bags handed out after races while its requirement holds. Its position is
/// saved per cycle id and only grows, so the cycle repeats.
class TrainingCycle {
public:
    std::string cycleId;
    std::vector<TrainingCycleElement> trainingCycleList;
    /// Empty: always valid.
    std::string requirementId;
    bool shouldWinToGetABag = false;

    int32_t CurrentCycleIndex() const { return GetCurrentCycleIndex(cycleId); }
    void SetCurrentCycleIndex(int32_t value) const { SetCurrentCycleIndex(cycleId, value); }

    /// "game.training.cycle_" + id in the synchronised store; 0 before the first bag.
    static int32_t GetCurrentCycleIndex(const std::string& cycleId);
    static void SetCurrentCycleIndex(const std::string& cycleId, int32_t value);
};

/// The training tables of the balancing, keyed and in table order: cards by item id, packs by
/// chest id, cycles by id with their elements sorted by index.
class TrainingDataGenerator : public gamedata::DataClassGenerator {
public:
    using Trainings = engine::OrderedMap<std::string, std::shared_ptr<const TrainingData>>;
    using Packs = engine::OrderedMap<std::string, std::shared_ptr<const TrainingPackData>>;
    using Cycles = engine::OrderedMap<std::string, std::shared_ptr<const TrainingCycle>>;

    /// Reads the training tables of the loaded game data (none: empty tables).
    void Initialize() override;
    /// Throws for an id that a table repeats.
    void Initialize(const gamedata::TrainingConfig& config);

    const Trainings& GetTrainings() const { return _trainings; }
    const Packs& GetTrainingPacks() const { return _trainingPacks; }
    const Cycles& GetTrainingCycles() const { return _trainingCycles; }

private:
    Trainings _trainings;
    Packs _trainingPacks;
    Cycles _trainingCycles;
};

}  // namespace game::training
