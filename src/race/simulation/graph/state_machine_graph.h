#pragma once

#include <memory>
#include <vector>

#include "race/simulation/graph/node.h"

namespace game::deterministic {

class ADeterministicState;
class ADeterministicTransition;
class AnyState;

/// A state graph asset: state and transition nodes joined by ports. One graph serves every racer
/// of every race; racers' values live in the nodes under each racer's parameters object.
class DeterministicStateMachineGraph {
public:
    DeterministicStateMachineGraph();
    ~DeterministicStateMachineGraph();
    DeterministicStateMachineGraph(const DeterministicStateMachineGraph&) = delete;
    DeterministicStateMachineGraph& operator=(const DeterministicStateMachineGraph&) = delete;

    /// Adds a node and answers it; answers null, adding nothing, for a node of another kind than
    /// state or transition, or for a second any-state. The first state added to an empty graph becomes the entry.
    ADeterministicStateMachineGraphNode* AddNode(std::unique_ptr<ADeterministicStateMachineGraphNode> node);
    /// Deletes a node; its slot stays empty until the graph is initialised.
    void RemoveNode(const ADeterministicStateMachineGraphNode* node);
    void SetEntryNode(ADeterministicState* state);
    /// Walks the graph from the entry state (then the any-state) into its state and transition
    /// lists. Must run once before a controller is made on the graph.
    void InitializeGraph();

    ADeterministicState* EntryState() const { return entryState; }
    AnyState* GetAnyState() const { return anyState; }
    bool HasAnyState() const { return anyState != nullptr; }
    const std::vector<ADeterministicState*>& States() const { return _states; }
    const std::vector<ADeterministicTransition*>& Transitions() const { return _transitions; }
    const std::vector<std::unique_ptr<ADeterministicStateMachineGraphNode>>& Nodes() const {
        return _nodes;
    }
    /// The node of a name, or null.
    ADeterministicStateMachineGraphNode* FindNode(std::string_view name) const;

    DeterministicDataSetupMode dataSetupMode = DeterministicDataSetupMode::Gadget;
    ADeterministicState* entryState = nullptr;
    AnyState* anyState = nullptr;

private:
    std::vector<std::unique_ptr<ADeterministicStateMachineGraphNode>> _nodes;
    std::vector<ADeterministicState*> _states;
    std::vector<ADeterministicTransition*> _transitions;
};

}  // namespace game::deterministic
