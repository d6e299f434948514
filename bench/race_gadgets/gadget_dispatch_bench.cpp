// What showing the gadgets costs a frame: a 6-racer race is resolved with the game's graphs and
// balancing, then its recorded events are dispatched frame by frame on each racer's bus, as
// playback does, with every racer wearing its gadget behaviour (models, activators, effects)
// and the player's gadget widget following its timeline. The plain alternative is the same
// dispatch and frame loop with no gadget objects listening: the playback alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/loop.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/json.h"
#include "engine/render/asset_paths.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "gamedata/game_data_loader.h"
#include "localserver/http_message.h"
#include "localserver/remote_settings.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/simulation/core/race_executor.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race/simulation/terrain/terrain_nodes.h"

namespace game {
namespace {

using namespace deterministic;

// Resolves one race up front and keeps its timelines in a static Race, so both benchmarks replay
// identical input and neither times the resolution. PlayRace then builds a fresh scene of six
// racers, walks the timelines at a fixed step of 1/60 s and passes the due records through
// Dispatch to the racers' buses before stepping the engine loop. The racer index ties the parts
// together: entry i of this array is both the gadget simulated for competitor i and the prefab
// worn by racer i, and outputs are read by the same i. Reordering the array therefore changes the
// resolved race too.
const char* const kGadgets[] = {"gadget_wings", "gadget_rocket", "gadget_battery",
                                "gadget_dynamo", "gadget_gills",  "gadget_snowball"};

/// The graphs, the balancing and one resolved 6-racer race, made once.
struct Race {
    DeterministicStateMachineManager graphs;
    std::shared_ptr<GadgetStateMachineDataGenerator> gadgets =
        std::make_shared<GadgetStateMachineDataGenerator>();
    // Kept as a member so the loader lives as long as the generator it was given, although only
    // the constructor uses it.
    std::unique_ptr<gamedata::BalancingLoader> loader;
    CompetitorOutputs outputs;
    float duration = 0;

    // The order matters: competitors take their graphs from `graphs` and their gadget data from
    // `gadgets`, so both have to be filled before the loop that adds racers.
    Race() {
        graphs.Start(DeterministicStateMachineManager::DefaultAssetPath());
        localserver::RemoteSettings settings(engine::render::AssetPath("remote"));
        localserver::Request request;
        request.method = "GET";
        request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{gadgets});
        loader->Start(engine::JsonValue::Parse(settings.Serve(request).body));
        auto race = std::make_shared<DeterministicRaceState>("RSRCRFRSCRFR");
        std::vector<std::shared_ptr<DeterministicStateMachineController>> controllers;
        for (int i = 0; i < 6; ++i) {
            auto& racer = race->AddCompetitor();
            engine::OrderedMap<DeterministicTerrain, float> speeds;
            // Running speed grows with the index so the racers do not move in step: racer 0 gets
            // 10, racer 1 gets 10.25 and racer 5 gets 11.25. The other terrains are equal for all
            // six.
            speeds[DeterministicTerrain::Run] = 10 + 0.25f * float(i);
            speeds[DeterministicTerrain::Swim] = 5;
            speeds[DeterministicTerrain::Climb] = 4;
            speeds[DeterministicTerrain::Fly] = 8;
            racer.CompetitorData->AddData(std::make_shared<TerrainStateMachineData>(speeds),
                                          graphs.TerrainGraph());
            // Looks the model up with at(), so an id that the balancing lacks throws here instead
            // of leaving a racer without a gadget. PlayRace passes the same 3 to
            // GadgetBehaviourData.
            auto gadget =
                gadgets->IdToGadgetDataModel().at(kGadgets[i])->Factory().GenerateStateMachineData(3);
            DeterministicStateMachineGraph* graph = nullptr;
            graphs.TryGetGadgetGraph(gadget->Type, graph);
            racer.CompetitorData->AddData(gadget, graph);
            // Runs after both AddData calls, because a controller is made for each entry found in
            // the map at this moment; data added later would get none.
            for (const auto& [type, entry] : racer.CompetitorData->TypeToData()) {
                auto controller = std::make_shared<DeterministicStateMachineController>(
                    *racer.CompetitorData, *entry.graph, *race);
                racer.Controllers.push_back(controller);
                // The controller is shared between the racer and the flat list, which is moved
                // into the executor afterwards.
                controllers.push_back(controller);
            }
        }
        DeterministicRaceExecutor executor(race, std::move(controllers));
        outputs = executor.Resolve();
        for (const auto& [index, timeline] : outputs) {
            // The duration is the latest last entry of the six timelines: ends at 12.0, 12.4 and
            // 11.8 give 12.4. Only the back entry is looked at, so timelines must be in time
            // order; an empty one has no back entry and is skipped.
            if (!timeline.empty()) duration = std::max(duration, timeline.back().Time);
        }
    }
    // The first call builds the race and later calls reuse it. PlayRace calls it ahead of the
    // timed loop, which keeps loading and resolving off the clock.
    static Race& Get() {
        static Race race;
        return race;
    }
};

/// Re-dispatches a record as playback does: the gadget records as the racer's own gadget events.
void Dispatch(events::EventBus& bus, const std::shared_ptr<const IEvent>& record) {
    // The simulation's event and the racer's event share a name in different namespaces, hence the
    // full qualification. A new event is made for the bus and only the terrain is carried over.
    if (const auto* equip = dynamic_cast<const deterministic::EquipGadgetEvent*>(record.get())) {
        auto event = std::make_shared<game::EquipGadgetEvent>();
        event->terrain = equip->terrain;
        bus.DispatchEvent(event);
    } else if (const auto* unequip =
                   dynamic_cast<const deterministic::UnequipGadgetEvent*>(record.get())) {
        auto event = std::make_shared<game::UnequipGadgetEvent>();
        event->terrain = unequip->terrain;
        bus.DispatchEvent(event);
    } else {
        // Other records go out as the recorded object itself, with const cast away to suit the
        // bus. The same object is sent again in every replay, so a listener that changed it would
        // alter later iterations.
        bus.DispatchEvent(std::const_pointer_cast<IEvent>(record));
    }
}

/// Plays the race frame by frame; with `gadgets`, every racer wears its gadget and the player
/// has the widget. Reports the time a frame takes.
void PlayRace(benchmark::State& state, bool gadgets) {
    Race& race = Race::Get();
    std::vector<Character*> racers;
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject& object = engine::SceneObject::Create("Racer" + std::to_string(i));
        auto* character = &object.AddComponent<Character>();
        character->characterMovement = &object.AddComponent<CharacterMovement>();
        character->deterministicCharacterMovement = &object.AddComponent<DeterministicCharacterMovement>();
        character->isPlayer = i == 0;
        racers.push_back(character);
        // Without gadgets the racer is still complete, so the two benchmarks differ only in the
        // gadget objects and the widget.
        if (!gadgets) continue;
        engine::SceneObject& gadget = engine::Addressables::Instantiate(
            std::string("race/gadgets/behaviours/") + kGadgets[i], &object.GetTransform());
        auto* behaviour = gadget.GetComponent<GadgetBehaviour>();
        behaviour->Init(std::make_unique<GadgetBehaviourData>(character, nullptr, 3, behaviour));
    }
    if (gadgets) engine::Addressables::Instantiate("race/gadgets/in_game_gadget_ui");
    // Sent once the racers and the widget have been created, so that listeners registered by then
    // can receive it. It names racer 0, the one flagged isPlayer.
    CharactersSetupEvent setup;
    setup.player = racers.front();
    if (events::EventBus* bus = GameEventBus()) bus->DispatchEvent(setup);
    constexpr double kFrame = 1.0 / 60;
    int64_t frames = 0;
    for (auto _ : state) {
        // Every iteration replays from the start of the timelines, but the racers and their
        // gadgets are the same objects throughout.
        std::vector<size_t> next(6, 0);
        // Runs up to one frame past the duration so that the last entries come due. With a
        // duration of 0.04 s, t takes 0, 0.017, 0.033 and 0.05, and the last step picks up the
        // entry at 0.04.
        for (double t = 0; t < race.duration + kFrame; t += kFrame) {
            for (int i = 0; i < 6; ++i) {
                const auto& timeline = race.outputs.at(i);
                // A loop rather than a single test, since several entries can fall due within one
                // frame. An entry at 0.02 s waits for the frame at 0.033 s.
                while (next[i] < timeline.size() && timeline[next[i]].Time <= t) {
                    for (const auto& record : timeline[next[i]].Events) {
                        Dispatch(racers[i]->EventBus(), record);
                    }
                    ++next[i];
                }
                // Progress is a plain 8 units per second, the same for all racers and not read
                // from the race: at t = 2 it is 16.
                racers[i]->deterministicCharacterMovement->DeterministicRaceProgress = float(t) * 8;
            }
            engine::Loop::Step(kFrame);
            ++frames;
        }
    }
    // A rate divided by time and then inverted gives seconds per frame: 3000 frames in 0.6 s come
    // out as 0.0002, that is 200 microseconds.
    state.counters["frame_us"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Clears the scene for the next run, since the library may call this function several times.
    // It comes after the timed loop, so neither the reset nor the two frames are counted.
    engine::SceneManager::Reset();
    engine::Loop::Step(kFrame);
    engine::Loop::Step(kFrame);
}

void BM_PlaybackAlone(benchmark::State& state) { PlayRace(state, false); }
void BM_PlaybackWithGadgets(benchmark::State& state) { PlayRace(state, true); }
BENCHMARK(BM_PlaybackAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackWithGadgets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
