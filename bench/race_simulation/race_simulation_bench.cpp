/*
 * Times races set up and resolved together, forty candidates resolved independently, and a bare
 * loop that only moves racers at terrain speed. Both race benchmarks go through SetUpRace, which
 * takes graphs and balancing data from one shared Game, gives each racer its data and controllers,
 * and hands them to an executor. They call Game::Get() ahead of their timed loop, so loading stays
 * out of the figures, while setting up each race is part of them. The bare loop needs only the
 * track and none of the Game data.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/json.h"
#include "engine/render/asset_paths.h"
#include "gamedata/game_data_loader.h"
#include "localserver/http_message.h"
#include "localserver/remote_settings.h"
#include "race/simulation/core/race_executor.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/terrain/terrain_nodes.h"

namespace game::deterministic {
namespace {

/// The graphs and the balancing document of the game, loaded once.
struct Game {
    DeterministicStateMachineManager graphs;
    std::shared_ptr<GadgetStateMachineDataGenerator> gadgets =
        std::make_shared<GadgetStateMachineDataGenerator>();
    std::shared_ptr<PermaBoostDataGenerator> permaBoosts =
        std::make_shared<PermaBoostDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> loader;
    std::shared_ptr<PermaBoostStateMachineData> boosts;

    // The steps depend on each other: the generators go to the loader, the loader is started on
    // the document, and only then are the boosts built, because they draw on the permaBoosts
    // generator.
    Game() {
        graphs.Start(DeterministicStateMachineManager::DefaultAssetPath());
        localserver::RemoteSettings settings(engine::render::AssetPath("remote"));
        localserver::Request request;
        request.method = "GET";
        // The request is filled in by hand and passed straight to Serve, so reading the baseline
        // needs neither a socket nor a running server.
        request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
        const auto document = engine::JsonValue::Parse(settings.Serve(request).body);
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{gadgets, permaBoosts});
        loader->Start(document);
        // The callback answers 3 for every id, which makes the boosts the same on each run and
        // independent of a player's saved inventory.
        PermaBoostInventoryManager inventory(
            permaBoosts, [](const std::string&) { return 3; }, nullptr);
        inventory.OnStart();
        boosts = BuildPermaBoostStateMachineData(
            PermaBoostFactory::BuildPermaBoostData(true, 0, &inventory, nullptr));
    }

    static Game& Get() {
        // Built on the first call and shared from then on, so whoever calls first pays for the
        // loading.
        static Game game;
        return game;
    }
};

const char* const kGadgets[] = {"gadget_wings", "gadget_rocket", "gadget_battery", "gadget_dynamo",
                                "gadget_gills", "gadget_spring", "gadget_snowball"};

/// A track of `segments` segments cycling through the four terrains.
std::string Track(int segments) {
    static const char kLetters[] = "RSCFRCSFRFCS";
    std::string sequence;
    // The remainder wraps at the twelve letters and keeps the index off the terminating zero:
    // Track(3) gives "RSC" and Track(14) gives all twelve followed by "RS". Each letter occurs
    // three times in the twelve and none follows itself, even across the wrap.
    for (int i = 0; i < segments; ++i) sequence += kLetters[i % 12];
    return sequence;
}

/// Sets a race up as the race runtime does (records, graphs, controllers) and builds the
/// executor, which runs the first step.
std::unique_ptr<DeterministicRaceExecutor> SetUpRace(const std::string& sequence, int racers,
                                                     int candidateOffset = 0) {
    Game& game = Game::Get();
    auto race = std::make_shared<DeterministicRaceState>(sequence);
    std::vector<std::shared_ptr<DeterministicStateMachineController>> controllers;
    for (int i = 0; i < racers; ++i) {
        auto& racer = race->AddCompetitor();
        engine::OrderedMap<DeterministicTerrain, float> speeds;
        // The shift runs from 0 to 1 in quarters and repeats every five racers. Racer 3 gets 0.75,
        // so it runs at 10.75, swims at 5.75, climbs at 4.75 and flies at 7.25; flying goes down
        // as the others go up.
        const float shift = 0.25f * static_cast<float>(i % 5);
        speeds[DeterministicTerrain::Run] = 10 + shift;
        speeds[DeterministicTerrain::Swim] = 5 + shift;
        speeds[DeterministicTerrain::Climb] = 4 + shift;
        speeds[DeterministicTerrain::Fly] = 8 - shift;
        racer.CompetitorData->AddData(std::make_shared<TerrainStateMachineData>(std::move(speeds)),
                                      game.graphs.TerrainGraph());
        // One number picks both the gadget and the argument of its data: pick 12 gives
        // kGadgets[5], "gadget_spring", and 1 + 2 = 3. Since 7 and 10 share no factor, a pair
        // first repeats after 70 picks, so forty racers all get different ones.
        const int pick = i + candidateOffset;
        auto gadget = game.gadgets->IdToGadgetDataModel()
                          .at(kGadgets[pick % 7])
                          ->Factory()
                          .GenerateStateMachineData(1 + pick % 10);
        DeterministicStateMachineGraph* graph = nullptr;
        game.graphs.TryGetGadgetGraph(gadget->Type, graph);
        racer.CompetitorData->AddData(gadget, graph);
        racer.CompetitorData->AddData(game.boosts, game.graphs.PermaBoostGraph());
        // This has to follow the AddData calls, since it makes one controller per entry found at
        // this moment; data added later would get none. Each controller is held twice, by its
        // racer and in the flat list for the executor.
        for (const auto& [type, entry] : racer.CompetitorData->TypeToData()) {
            auto controller = std::make_shared<DeterministicStateMachineController>(
                *racer.CompetitorData, *entry.graph, *race);
            racer.Controllers.push_back(controller);
            controllers.push_back(controller);
        }
    }
    return std::make_unique<DeterministicRaceExecutor>(race, std::move(controllers));
}

/// A shown race: set up and resolved together. Arguments: racers, segments.
void BM_ResolveRace(benchmark::State& state) {
    Game::Get();
    const std::string sequence = Track(static_cast<int>(state.range(1)));
    size_t outputs = 0;
    for (auto _ : state) {
        auto executor = SetUpRace(sequence, static_cast<int>(state.range(0)));
        // Cleared in each iteration so that the counter reports the outputs of one race and not
        // the sum over all iterations.
        outputs = 0;
        for (const auto& [index, timeline] : executor->Resolve()) outputs += timeline.size();
        benchmark::DoNotOptimize(outputs);
    }
    state.counters["outputs"] = static_cast<double>(outputs);
}
// The calls add up to ten runs: the reference case, then racers varied on 8 segments, then
// segments varied with 6 racers.
BENCHMARK(BM_ResolveRace)
    ->ArgsProduct({{6}, {8}})
    ->ArgsProduct({{1, 3, 6, 12, 24}, {8}})
    ->ArgsProduct({{6}, {4, 16, 32, 64}})
    ->Unit(benchmark::kMicrosecond);

/// The lobby's recommendation: 40 candidate gadgets each raced alone on one track.
void BM_RecommendGadget(benchmark::State& state) {
    Game::Get();
    const std::string sequence = Track(8);
    for (auto _ : state) {
        auto executor = SetUpRace(sequence, static_cast<int>(state.range(0)));
        // Starts at the largest float so that the first timeline with an entry replaces it. Empty
        // timelines are passed over, because back() needs at least one element.
        float best = std::numeric_limits<float>::max();
        for (const auto& [index, timeline] : executor->ResolveIndependently()) {
            if (!timeline.empty()) best = std::min(best, timeline.back().Time);
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_RecommendGadget)->Arg(40)->Unit(benchmark::kMillisecond);

/// The plain alternative: the same terrain speeds advanced frame by frame at 60 steps a second
/// until every racer has finished (no gadgets, no events, no state graphs).
void BM_FixedStepTerrainOnly(benchmark::State& state) {
    const std::string sequence = Track(static_cast<int>(state.range(1)));
    const DeterministicRaceData track(sequence);
    const int racers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<float> done(static_cast<size_t>(racers), 0.0f);
        int finished = 0;
        while (finished < racers) {
            // Counted afresh in each pass, so the loop ends only after a pass that finds every
            // racer already at the end of the track.
            finished = 0;
            for (int i = 0; i < racers; ++i) {
                float& distance = done[static_cast<size_t>(i)];
                if (distance >= track.TotalDistance()) {
                    ++finished;
                    continue;
                }
                const auto position = track.UpdateTerrainData(distance);
                const float speeds[] = {10, 5, 4, 8};
                // The index expression turns 1, 2, 4 and 8 into 0, 1, 2 and 3. Halving works for
                // the first three, but 8 / 2 = 4 would lie past the end of the array, hence its
                // own case. A speed of 10 moves a racer 10 / 60, about 0.167, in a step.
                const int kind = static_cast<int>(position.segment->terrainType);
                distance += speeds[kind == 8 ? 3 : kind / 2] / 60.0f;
            }
        }
        benchmark::DoNotOptimize(done.data());
    }
}
BENCHMARK(BM_FixedStepTerrainOnly)->Args({6, 8})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game::deterministic
