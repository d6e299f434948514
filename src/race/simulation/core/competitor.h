#pragma once

#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/values/alterable_float.h"
#include "engine/base/ordered_map.h"
#include "race/simulation/core/race_data.h"
#include "race/simulation/core/simulation_event.h"

namespace game::deterministic {

class DeterministicStateMachineController;
class DeterministicStateMachineGraph;
class DeterministicRaceState;

/// Base of the records a racer brings to a race (terrain speeds, gadget, perma-boosts), each
/// read by the nodes of one graph.
class IDeterministicData {
public:
    virtual ~IDeterministicData() = default;
};

/// The inputs of one racer: at most one record per record type, each with the graph it drives,
/// in the order they were first added. One controller is made per entry, in that order.
class DeterministicCompetitorData {
public:
    struct Entry {
        std::shared_ptr<IDeterministicData> data;
        DeterministicStateMachineGraph* graph = nullptr;
    };

    explicit DeterministicCompetitorData(int competitorIndex) : CompetitorIndex(competitorIndex) {}

    /// Stores the pair under T; a second record of the same type replaces the first in place.
    template <class T>
    void AddData(std::shared_ptr<T> data, DeterministicStateMachineGraph* graph) {
        _typeToData[std::type_index(typeid(T))] = Entry{std::move(data), graph};
    }
    template <class T>
    std::shared_ptr<T> TryGetData() const {
        const auto found = _typeToData.find(std::type_index(typeid(T)));
        if (found == _typeToData.end()) return nullptr;
        return std::dynamic_pointer_cast<T>(found->second.data);
    }
    const engine::OrderedMap<std::type_index, Entry>& TypeToData() const { return _typeToData; }

    int CompetitorIndex;

private:
    engine::OrderedMap<std::type_index, Entry> _typeToData;
};

/// The mutable state of one racer during a resolution: distance, segment, speed chain and the
/// events of the current step.
class DeterministicCompetitorState {
public:
    DeterministicCompetitorState(std::shared_ptr<const DeterministicRaceData> raceData,
                                 std::shared_ptr<DeterministicCompetitorData> competitorData);

    /// Within 0.0002 of the track's length.
    bool FinishedRace() const;
    void OnStart();
    void PreUpdate();
    /// Advances by the speed times `deltaTime`; throws std::invalid_argument past the finish.
    void Update(float deltaTime);
    void ChangeState() { HasChangeState = true; }
    /// Exits the current state of every controller, in order; the racer must have finished.
    void OnRaceFinish(DeterministicRaceState& raceState);

    float Speed() const { return CharacterSpeed.Value(); }
    const DeterministicRaceData& RaceData() const { return *_raceData; }
    const std::shared_ptr<const DeterministicRaceData>& RaceDataPtr() const { return _raceData; }
    AlterableFloat& MultiplicativeOperand() const { return *MultiplicativeSpeed->alterableFloat(); }
    AlterableFloat& AdditiveOperand() const { return *AdditiveSpeed->alterableFloat(); }

    std::shared_ptr<DeterministicCompetitorData> CompetitorData;
    std::vector<std::shared_ptr<DeterministicStateMachineController>> Controllers;
    EventList Events;
    bool HasChangeState = false;
    /// Recomputed on the first read after a change, which reading a const racer may do.
    mutable AlterableFloat CharacterSpeed;
    std::shared_ptr<AltFloatModifier> MultiplicativeSpeed;
    std::shared_ptr<AltFloatModifier> AdditiveSpeed;
    float DistanceDone = 0;
    const DeterministicTerrainData* CurrentTerrainData = nullptr;
    bool IsInTransition = false;
    float DistToPreviousTerrain = 0;
    float DistToNextTerrain = 0;

private:
    void UpdateTerrainData();

    std::shared_ptr<const DeterministicRaceData> _raceData;
    std::unique_ptr<DeterministicTerrainData> _startMarker;
};

/// The race being resolved: the track, the race time and the racers in index order.
class DeterministicRaceState {
public:
    explicit DeterministicRaceState(std::string_view sequence);
    explicit DeterministicRaceState(std::shared_ptr<const DeterministicRaceData> raceData);

    /// A new racer whose index is the current count. Throws std::invalid_argument on a track
    /// without segments, where a racer has no start.
    DeterministicCompetitorState& AddCompetitor();
    /// Puts an existing racer into this race (a racer resolved alone keeps its state object).
    void AddCompetitor(std::shared_ptr<DeterministicCompetitorState> competitor);

    void OnStart();
    void PreUpdate();
    void Update(float deltaTime);

    float TotalDistance() const { return RaceData->TotalDistance(); }

    std::shared_ptr<const DeterministicRaceData> RaceData;
    float CurrentTime = 0;
    std::vector<std::shared_ptr<DeterministicCompetitorState>> Competitors;
};

}  // namespace game::deterministic
