/*
 * Shared scaffolding for the race tests: it turns plain speeds into a terrain record and sets up a
 * race that can be resolved. A test makes a RaceSetup from a track sequence, gives each added
 * racer its records, then calls Start once to get the executor. The race stays reachable through
 * the public member, so a test can compare the executor's outputs with the track and the clock.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/asset_paths.h"
#include "race/simulation/core/race_executor.h"
#include "race/simulation/graph/graph_reader.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "race/simulation/terrain/terrain_nodes.h"

namespace game::deterministic::testing {

/// Speeds on Run, Swim, Climb and Fly.
struct Speeds {
    // With the defaults a test may name only the leading speeds: {5} runs at 5 and does the rest
    // at 10.
    float run = 10, swim = 10, climb = 10, fly = 10;
};

inline std::shared_ptr<TerrainStateMachineData> TerrainData(const Speeds& speeds) {
    engine::OrderedMap<DeterministicTerrain, float> map;
    map[DeterministicTerrain::Run] = speeds.run;
    map[DeterministicTerrain::Swim] = speeds.swim;
    map[DeterministicTerrain::Climb] = speeds.climb;
    map[DeterministicTerrain::Fly] = speeds.fly;
    return std::make_shared<TerrainStateMachineData>(std::move(map));
}

inline std::string GraphPath(const std::string& name) {
    return engine::render::AssetPath("race/simulation/graphs/" + name);
}

/// A race being set up the way the race runtime does it: racers in order, one controller per
/// record of each racer, in record order.
class RaceSetup {
public:
    explicit RaceSetup(const std::string& sequence)
        : race(std::make_shared<DeterministicRaceState>(sequence)) {}

    DeterministicCompetitorState& AddRacer() { return race->AddCompetitor(); }

    // Each record needs a graph, since it is dereferenced here. Every controller goes both to its
    // competitor and to the executor's list; a second call would add another set to the
    // competitors.
    std::unique_ptr<DeterministicRaceExecutor> Start() {
        std::vector<std::shared_ptr<DeterministicStateMachineController>> controllers;
        for (const auto& competitor : race->Competitors) {
            for (const auto& [type, entry] : competitor->CompetitorData->TypeToData()) {
                auto controller = std::make_shared<DeterministicStateMachineController>(
                    *competitor->CompetitorData, *entry.graph, *race);
                competitor->Controllers.push_back(controller);
                controllers.push_back(controller);
            }
        }
        return std::make_unique<DeterministicRaceExecutor>(race, std::move(controllers));
    }

    std::shared_ptr<DeterministicRaceState> race;
};

}  // namespace game::deterministic::testing
