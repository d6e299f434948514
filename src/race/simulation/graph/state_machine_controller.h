#pragma once

#include <memory>

#include "race/simulation/graph/state_machine_parameters.h"

namespace game::deterministic {

class DeterministicCompetitorData;
class DeterministicRaceState;
class DeterministicStateMachineGraph;

/// Runs one graph for one racer: starts in the entry state, tells when the graph must next be
/// looked at, and moves on when a transition holds. Lives for one resolution.
class DeterministicStateMachineController {
public:
    /// Sets every node up for the racer (states first, then transitions) and enters the entry
    /// state. Initializer errors propagate.
    DeterministicStateMachineController(const DeterministicCompetitorData& competitorData,
                                        DeterministicStateMachineGraph& graph,
                                        DeterministicRaceState& race);
    ~DeterministicStateMachineController();
    DeterministicStateMachineController(const DeterministicStateMachineController&) = delete;
    DeterministicStateMachineController& operator=(const DeterministicStateMachineController&) =
        delete;

    /// The delay until the graph next needs testing; false (time 0) once the racer finished.
    bool TryGetNextUpdateTime(DeterministicRaceState& race, float& time);
    /// Changes state at most once.
    void Update(DeterministicRaceState& race);
    void ExitState(DeterministicRaceState& race);
    /// Removes this racer's values from every node; harmless when done twice.
    void CleanParameters();

    DeterministicStateMachineGraph* Graph() const { return _graph; }
    DeterministicStateMachineParameters* Parameters() const { return _parameters.get(); }
    int CompetitorIndex() const { return _competitorIndex; }
    void SetCompetitorIndex(int index);

private:
    void InitializeParameters(const DeterministicCompetitorData& competitorData);
    void InitState(DeterministicRaceState& race);

    DeterministicStateMachineGraph* _graph;
    std::unique_ptr<DeterministicStateMachineParameters> _parameters;
    int _competitorIndex;
};

}  // namespace game::deterministic
