#pragma once

#include <memory>
#include <string>

#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"
#include "race/simulation/gadgets/gadget_kinds.h"
#include "race/simulation/graph/state_machine_graph.h"

namespace game::deterministic {

/// The state graphs of every race: one for terrain, one for perma-boosts and one for each kind
/// of gadget. The graphs are shared by every racer of every race. A data-asset manager of the
/// main scene ("Race/DeterministicStateMachineManager"), which reads the game's graphs as the
/// game manager starts it; tools and tests start one on a graph file of their own.
class DeterministicStateMachineManager : public AScriptableManager {
public:
    /// Seconds the game manager waits for this manager to start.
    static constexpr float Timeout = 5.0f;

    /// Reads the manager asset (a JSON object naming "terrainGraph", "permaBoostGraph" and, under
    /// "gadgetTypeToGraphRef", one graph file per gadget kind, relative to the asset) and loads
    /// every graph. A gadget graph that fails is logged; the manager then stays not started and
    /// the call throws std::runtime_error("Did not loaded all Gadget State Machines").
    void Start(const std::string& assetPath);
    /// The manager asset of the game, assets/race/simulation/state_machines.json.
    static std::string DefaultAssetPath();

    DeterministicStateMachineGraph* TerrainGraph() const { return _terrainGraph.get(); }
    DeterministicStateMachineGraph* PermaBoostGraph() const { return _permaBoostGraph.get(); }
    bool TryGetGadgetGraph(GadgetStateMachineType type, DeterministicStateMachineGraph*& graph) const;
    void InitializeGraphs();

protected:
    /// Reads the game's graphs; one that fails is logged, and the manager stays not started.
    void OnStart() override;

private:
    REFLECT(DeterministicStateMachineManager);

    std::unique_ptr<DeterministicStateMachineGraph> _terrainGraph;
    std::unique_ptr<DeterministicStateMachineGraph> _permaBoostGraph;
    engine::OrderedMap<GadgetStateMachineType, std::string> _gadgetTypeToGraphRef;
    engine::OrderedMap<GadgetStateMachineType, std::unique_ptr<DeterministicStateMachineGraph>>
        _gadgetTypeToGraph;
};

}  // namespace game::deterministic
