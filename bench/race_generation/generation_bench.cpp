// What a generated race costs: generating an 8-letter track with its cameras, islands and
// effects beside instantiating the same pieces from a list with no rules, and a frame of the
// generated track at 540 x 960 on Mesa's software GL beside an empty frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../support/offscreen_gl.h"
#include "engine/app/loop.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/track/race_behavior.h"

namespace {

using namespace engine;
using game::RaceBehavior;
using game::RuntimeRaceGenerationParameters;
using game::RuntimeRaceGenerator;

// Times two pairs: generating a track against instantiating its pieces from a list, and drawing
// the generated track against clearing an empty target of the same size and colour. The generation
// benchmarks build under a root object and destroy it with the timer paused, so teardown stays out
// of the result. The frame benchmarks share one offscreen renderer and collect their own
// wall-clock samples, from which Percentile derives the counters. Those that need a track call
// EnsureRegistry first and take their input from Parameters, so they work on the same sequence and
// theme.
constexpr glm::ivec2 kSize{540, 960};
constexpr const char* kSequence = "RSCFRSRC";

// Takes the samples by value, so sorting leaves the caller's order alone. The index is share times
// size, rounded down and capped at the last sample: of 4 samples, 0.5 picks index 2, and a share
// of 1 would give 4 and is capped to 3. No samples give 0.
double Percentile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<size_t>(share * samples.size()))];
}

// Instantiates the wrapper once per process, and nothing here destroys it, so it outlasts the
// single benchmarks. The flag is set after the call returns, so a throw leaves the next caller to
// try again.
void EnsureRegistry() {
    static bool made = false;
    if (made) return;
    Addressables::Instantiate("race/generation/terrain_wrapper");
    made = true;
}

// Each call creates a new "Race" object in the scene as the container. The caller has to destroy
// it, or its track stays in the scene during later measurements.
RuntimeRaceGenerationParameters Parameters() {
    RuntimeRaceGenerationParameters parameters;
    parameters.sequence = kSequence;
    parameters.raceTheme =
        Ref<game::RaceTheme>(Resources::Load<game::RaceTheme>("RaceThemes/Meadow"));
    parameters.confettiPrefab = "race/generation/fx/confetti";
    parameters.raceContainer = Ref<Transform>(&SceneObject::Create("Race").GetTransform());
    return parameters;
}

void BM_GenerateRaceWithCameras(benchmark::State& state) {
    EnsureRegistry();
    RuntimeRaceGenerator generator;
    for (auto _ : state) {
        // Creating the container and asking for the theme are inside the timed part, together with
        // the generation.
        auto parameters = Parameters();
        benchmark::DoNotOptimize(generator.GenerateRace(parameters));
        state.PauseTiming();
        Object::DestroyImmediate(&parameters.raceContainer->GetSceneObject());
        Loop::Step(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateRaceWithCameras)->Unit(benchmark::kMillisecond);

// The plain alternative: the same pieces, known beforehand, put end to end with no picks,
// markers, gates, cameras or islands.
void BM_InstantiateListedPieces(benchmark::State& state) {
    EnsureRegistry();
    std::vector<std::string> pieces;
    {
        RuntimeRaceGenerator generator;
        auto parameters = Parameters();
        generator.GenerateRace(parameters);
        for (const auto& record : generator.GeneratedChunks()) {
            for (const SceneObject* piece :
                 {record->Chunk(), record->LeftSide(), record->RightSide()}) {
                // A chunk may lack a side, which gives a null pointer, and pieces whose name
                // starts with "Default_" are left out of the list.
                if (piece && piece->Name().find("Default_") != 0) {
                    std::string name = piece->Name();
                    // Cuts the name at its last underscore to get back to the prefab: "Road_02_7"
                    // becomes "Road_02", and a name without an underscore stays whole. The folder
                    // belongs to the theme chosen in Parameters, so the two must change together.
                    pieces.push_back("race/generation/meadow/" + name.substr(0, name.rfind('_')));
                }
            }
        }
        Object::DestroyImmediate(&parameters.raceContainer->GetSceneObject());
    }
    for (auto _ : state) {
        SceneObject& root = SceneObject::Create("Listed");
        float z = 0;
        for (const std::string& piece : pieces) {
            SceneObject& made = Addressables::Instantiate(piece, &root.GetTransform());
            // Pieces are set at a fixed spacing of 10 (0, 10, 20 and so on), whatever their real
            // length.
            made.GetTransform().SetPosition({0, 0, z});
            z += 10;
        }
        state.PauseTiming();
        Object::DestroyImmediate(&root);
        Loop::Step(1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["pieces"] = double(pieces.size());
}
BENCHMARK(BM_InstantiateListedPieces)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = benchsupport::OffscreenGl::Shared();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["p99_ms"] = Percentile(frames, 0.99);
}
// A fixed count gives the percentile the same number of samples in every run.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// The race's own cameras, switched along the course as a racer would pass their gates.
void BM_GeneratedTrackFrame(benchmark::State& state) {
    EnsureRegistry();
    auto& gl = benchsupport::OffscreenGl::Shared();
    ui::Screen::SetSize(glm::vec2(kSize));
    RuntimeRaceGenerator generator;
    auto parameters = Parameters();
    RaceBehavior& race = *generator.GenerateRace(parameters);
    // Sun, eye and racer hang under the race container, so destroying it at the end removes them
    // along with the track.
    SceneObject& sun = SceneObject::Create("Sun", parameters.raceContainer.Get());
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<render::DirectionalLight>();
    SceneObject& eye = SceneObject::Create("Eye", parameters.raceContainer.Get());
    eye.AddComponent<render::Camera>();
    auto& brain = eye.AddComponent<CameraBrain>();
    SceneObject& racer = SceneObject::Create("Racer", parameters.raceContainer.Get());
    racer.AddComponent<render::MeshRenderer>().mesh = "Capsule";
    race.targetGroups.front()->AddMember(racer.GetTransform(), 1, 1);
    std::vector<game::WayGate*> gates;
    // Raw pointers to gates of the generated track, valid until the container is destroyed. The
    // walk below starts at the first gate, so the track must have one.
    for (const auto& gate : race.wayGates) gates.push_back(gate.Get());
    ClearShot& clearShot = *race.cameraSelector;
    std::vector<double> frames;
    size_t frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Spreads 600 frames, one full run of this benchmark, over the gates. With 9 gates, frame
        // 310 gives 310 / 600 * 8 = 4.13: the racer is 13% of the way from gate 4 to gate 5.
        const float along = float(frame++ % 600) / 600 * float(gates.size() - 1);
        const size_t at = size_t(along);
        const glm::vec3 from = gates[at]->GetTransform().Position();
        const glm::vec3 to = gates[std::min(at + 1, gates.size() - 1)]->GetTransform().Position();
        racer.GetTransform().SetPosition(from + (to - from) * (along - float(at)));
        // A gate that does not change the camera leaves the priorities alone, so the last chosen
        // camera stays on. Otherwise the gate's own camera gets 10 and its siblings drop to 0.
        if (gates[at]->changeCamera) {
            for (VirtualCamera* child : clearShot.ChildCameras())
                child->SetPriority(child == gates[at]->virtualCamera.Get() ? 10 : 0);
        }
        // The engine loop is not stepped here, so the target group and the brain are updated by
        // hand, after the racer has moved and before drawing. Their cost is part of the sample.
        race.targetGroups.front()->DoUpdate();
        brain.ManualUpdate(1.0f / 60);
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        render::FramePresenter::Draw(*gl.renderer, kSize);
        gl.renderer->Finish();
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["triangles"] = gl.renderer->Stats().triangles;
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    Object::DestroyImmediate(&parameters.raceContainer->GetSceneObject());
}
BENCHMARK(BM_GeneratedTrackFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
