#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "race/simulation/graph/state_machine_graph.h"

namespace game::deterministic {

// A state graph file is a JSON object:
//
//     {"dataSetupMode": "Terrain", "entryState": "Run", "anyState": "Any",
//      "nodes": [
//        {"name": "Run", "type": "TerrainState", "transitions": ["Run to Swim"],
//         "initializer": {"type": "TerrainSpeedFromCompetitorInitializer", "terrain": "Run"}},
//        {"name": "Run to Swim", "type": "IsTerrain", "target": "Swim",
//         "initializer": {"type": "IsTerrainPresetInitializer",
//                         "isTerrainParameter": {"mode": "Default", "terrain": ["Swim"]}}}]}
//
// "transitions" lists the nodes on the ports "transitions 0", "transitions 1", ...; a null entry
// leaves that port unconnected. "target" and "transitionTarget" name the node on that port.
// Enumerations are written by member name; terrain sets as a list of names, "Any" or a number.

/// Reads a graph file and initialises the graph. Throws std::runtime_error naming the file and
/// the fault for a malformed file, an unknown node or initializer type, or a dangling name.
std::unique_ptr<DeterministicStateMachineGraph> ReadStateMachineGraph(const std::string& path);
/// The same from text; `origin` names the text in errors.
std::unique_ptr<DeterministicStateMachineGraph> ParseStateMachineGraph(std::string_view text,
                                                                       std::string_view origin);

}  // namespace game::deterministic
