// What the race's 3D world costs at 540 x 960 on Mesa's software GL through SDL's offscreen
// driver: a frame of a joined track with racers and coins beside an empty frame, joining many
// boxes, a champ drawn into a texture, a diorama's scene drawn into its target in each storage,
// and sphere casts beside ray casts against the track.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "../support/offscreen_gl.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/composer.h"
#include "engine/camera/transposer.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/render_target_format.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"

namespace {

using namespace engine;

// Builds small 3D scenes and times drawing them, joining meshes and casting against colliders.
// MakeTrack serves both the race frame, which draws the track without colliders, and the casts,
// which need colliders and draw nothing. The race goes through FramePresenter, while the champ and
// diorama benchmarks drive one camera by hand: begin the target, build the WorldFrame, draw it,
// finish. Scenes are built before the timed loop under a single root, and destroying that root at
// the end removes them whole.
constexpr glm::ivec2 kSize{540, 960};

using Gl = benchsupport::OffscreenGl;

Gl& SharedGl() { return Gl::Shared(); }

// No layout runs first, as the scenes built here hold no canvas.
void Frame(render::Renderer& renderer) {
    renderer.BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
    render::FramePresenter::Draw(renderer, kSize);
    renderer.Finish();
}

// Takes the samples by value, so sorting leaves the caller's order alone. The index is the share
// of the count, rounded down: 600 samples at 0.99 give index 594, the sixth largest. A share of 1
// would give 600 and is held to the last index, 599. No samples give 0.
double Percentile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<size_t>(share * samples.size()))];
}

// One piece of track: a floor with verges and a few posts, made into one mesh of its own, as
// the track generator makes them. About 110 triangles.
std::shared_ptr<render::Mesh> TrackPiece(int index) {
    // The parts below keep only raw pointers, so these two must live until Join returns.
    const auto box = render::Mesh::Primitive("Box");
    const auto post = render::Mesh::Primitive("Cylinder");
    std::vector<render::Mesh::Part> parts;
    // The scale applies first and the move second, so positions are in the piece's own units and
    // aren't stretched by the size.
    const auto at = [](glm::vec3 p, glm::vec3 s) {
        return glm::scale(glm::translate(glm::mat4(1), p), s);
    };
    // The length of 8 along z equals the step between pieces in MakeTrack; change the two
    // together, or the floors will overlap or leave gaps.
    parts.push_back({box.get(), at({0, -0.25f, 0}, {10, 0.5f, 8}), 0xFFFFFFFFu});
    parts.push_back({box.get(), at({-5.5f, 0, 0}, {1, 1, 8}), 0xFF43C0FFu});
    parts.push_back({box.get(), at({5.5f, 0, 0}, {1, 1, 8}), 0xFF43C0FFu});
    // This post changes ends from piece to piece: z = -3.5 for an even index, 3.5 for an odd one.
    // The other post stays at -3.5.
    parts.push_back(
        {post.get(), at({-5.5f, 1, 3.5f * (index % 2 ? 1 : -1)}, {0.4f, 1.5f, 0.4f}), 0xFF4F7AB0u});
    parts.push_back({post.get(), at({5.5f, 1, -3.5f}, {0.4f, 1.5f, 0.4f}), 0xFF4F7AB0u});
    return render::Mesh::Join(parts);
}

// The pointers are borrowed: the transforms belong to objects under root, and none may be used
// once root is destroyed.
struct Track {
    SceneObject* root = nullptr;
    std::vector<Transform*> racers;
    std::vector<Transform*> coins;
};

// Lays 40 pieces along z, combines them, then adds 6 racers and 200 coins, all under one root.
Track MakeTrack(bool withColliders) {
    Track track;
    track.root = &SceneObject::Create("Track");
    auto* grass = Resources::Load<render::Material>("World/Grass");
    auto& combiner = track.root->AddComponent<render::MeshCombiner>();
    // 48 units span six pieces of 8.
    combiner.cellSize = 48;
    for (int i = 0; i < 40; ++i) {
        SceneObject& piece = SceneObject::Create("Piece", &track.root->GetTransform());
        // The track sways up to 6 units to either side as it runs from z = 0 to 312: piece 10 sits
        // at x = sin(1.5) * 6, about 5.98, and z = 80.
        piece.GetTransform().SetLocalPosition({std::sin(i * 0.15f) * 6, 0, i * 8.0f});
        auto& renderer = piece.AddComponent<render::MeshRenderer>();
        const std::shared_ptr<render::Mesh> mesh = TrackPiece(i);
        renderer.SetMesh(mesh);
        renderer.material = grass;
        // The collider shares the very mesh that is drawn, so the casts meet the same triangles.
        if (withColliders) piece.AddComponent<physics::MeshCollider>().SetMesh(mesh);
    }
    // Called while the pieces are the root's only children. The racers and coins, which move every
    // frame, are added afterwards.
    combiner.Combine();
    // One colour for each racer; the loop below indexes this array directly, so it must not run
    // past six.
    const uint32_t colors[] = {0xFF9F43, 0x29C5F6, 0xB07A4F, 0xC58BFF, 0x4CD964, 0xFF4D5E};
    for (int i = 0; i < 6; ++i) {
        SceneObject& racer = SceneObject::Create("Racer", &track.root->GetTransform());
        auto& body = racer.AddComponent<render::MeshRenderer>();
        body.mesh = "Sphere";
        body.color = render::Color::Rgb(colors[i]);
        body.blobShadow = true;
        SceneObject& hat = SceneObject::Create("Hat", &racer.GetTransform());
        hat.GetTransform().SetLocalPosition({0, 0.6f, 0});
        hat.GetTransform().SetLocalScale({0.6f, 0.5f, 0.6f});
        hat.AddComponent<render::MeshRenderer>().mesh = "Cone";
        // Only the racer's own transform is kept: the hat is its child and moves with it.
        track.racers.push_back(&racer.GetTransform());
    }
    auto* gold = Resources::Load<render::Material>("World/Gold");
    // Coins are small: eight sides are round enough.
    static const std::shared_ptr<const render::Mesh> coinMesh = render::Mesh::Cylinder(8);
    for (int i = 0; i < 200; ++i) {
        SceneObject& coin = SceneObject::Create("Coin", &track.root->GetTransform());
        // Rows of five, 7.5 apart: coin 7 is in column 2 of row 1, at x = 0 and z = 13.5. The last
        // row is at z = 298.5.
        coin.GetTransform().SetLocalPosition(
            {float(i % 5 - 2) * 1.6f, 0.8f, 6 + float(i / 5) * 7.5f});
        // Squashes the cylinder into a thin disc, which the race frame turns by 90 degrees and
        // spins.
        coin.GetTransform().SetLocalScale({0.7f, 0.12f, 0.7f});
        auto& renderer = coin.AddComponent<render::MeshRenderer>();
        renderer.SetMesh(coinMesh);
        renderer.material = gold;
        track.coins.push_back(&coin.GetTransform());
    }
    return track;
}

// The cost of a frame that draws nothing, to be taken off the race frame's.
void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    for (auto _ : state) {
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_RaceFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    ui::Screen::SetSize(glm::vec2(kSize));
    // Nothing is cast here, so the colliders are left out.
    Track track = MakeTrack(false);
    SceneObject& sun = SceneObject::Create("Sun", &track.root->GetTransform());
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<render::DirectionalLight>();
    SceneObject& eye = SceneObject::Create("Main Camera", &track.root->GetTransform());
    // The haze hides the track beyond 110 units, so the far cells are culled.
    auto& lens = eye.AddComponent<render::Camera>();
    lens.hazeStart = 50;
    lens.hazeEnd = 110;
    // Slightly beyond the end of the haze, so the cut falls where the haze is already full.
    lens.farClip = 120;
    // The brain sits on the object with the real camera; the virtual camera, on an object of its
    // own, describes the shot behind the first racer.
    auto& brain = eye.AddComponent<CameraBrain>();
    SceneObject& follow = SceneObject::Create("Follow", &track.root->GetTransform());
    auto& camera = follow.AddComponent<VirtualCamera>();
    camera.follow = track.racers[0];
    camera.lookAt = track.racers[0];
    auto& body = follow.AddComponent<Transposer>();
    body.followOffset = {0, 7, -11};
    follow.AddComponent<Composer>();

    // Every frame's time is kept, since the mean that the benchmark reports would hide the slow
    // ones.
    std::vector<double> frames;
    float t = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        t += 1.0f / 60;
        for (size_t i = 0; i < track.racers.size(); ++i) {
            // Each racer is 0.4 units a second faster than the one before, from 9 up to 11. The
            // wrap at 300 keeps them on the track in longer runs; in the 600 frames set below, ten
            // seconds, the fastest gets to about 110.
            const float z = std::fmod(t * (9 + i * 0.4f), 300.0f);
            track.racers[i]->SetLocalPosition({float(i) - 2.5f, 0.5f, z});
        }
        for (Transform* coin : track.coins) coin->SetLocalEulerAngles({90, t * 180, 0});
        // Comes after the racers have moved and before the drawing, so that the camera follows
        // this frame's positions. The loop isn't stepped here, so the brain is updated by hand.
        brain.ManualUpdate(1.0f / 60);
        Frame(*gl.renderer);
        // The duration is worked out before the push, so a growing vector doesn't count in the
        // sample, though it does in the benchmark's own time.
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["triangles"] = gl.renderer->Stats().triangles;
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    Object::DestroyImmediate(track.root);
}
// A fixed count makes every run play the same ten seconds and take its percentiles from the same
// number of samples.
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_Join8000Boxes(benchmark::State& state) {
    const auto box = render::Mesh::Primitive("Box");
    std::vector<render::Mesh::Part> parts;
    for (int i = 0; i < 8000; ++i) {
        // Boxes stand in rows of 90: box 91 is at x = 1, z = 1. The list is made before the loop,
        // so only the join is timed.
        parts.push_back(
            {box.get(), glm::translate(glm::mat4(1), glm::vec3(i % 90, 0, i / 90)), 0xFFFFFFFFu});
    }
    for (auto _ : state) benchmark::DoNotOptimize(render::Mesh::Join(parts));
}
BENCHMARK(BM_Join8000Boxes)->Unit(benchmark::kMillisecond);

// The same boxes in the same places, added one at a time to a growing mesh; here the matrices are
// built inside the timing too.
void BM_Append8000Boxes(benchmark::State& state) {
    const auto box = render::Mesh::Primitive("Box");
    for (auto _ : state) {
        render::Mesh joined;
        for (int i = 0; i < 8000; ++i)
            joined.Append(*box, glm::translate(glm::mat4(1), glm::vec3(i % 90, 0, i / 90)));
        benchmark::DoNotOptimize(joined.boundsMax);
    }
}
BENCHMARK(BM_Append8000Boxes)->Unit(benchmark::kMillisecond);

// A champ of a few primitives drawn into a 256 x 256 render target each frame, alone: what a
// champ view adds to a frame.
void BM_ChampViewToTexture(benchmark::State& state) {
    auto& gl = SharedGl();
    SceneObject& card = SceneObject::Create("Card");
    card.SetLayer(9);
    SceneObject& eye = SceneObject::Create("CardCamera", &card.GetTransform());
    eye.GetTransform().SetLocalPosition({0, 1, -3});
    auto& camera = eye.AddComponent<render::Camera>();
    camera.targetWidth = camera.targetHeight = 256;
    camera.drawSky = false;
    // The camera draws layer 9 alone, so every piece below has to be put on that layer or it would
    // be missing from the picture.
    camera.cullingMask = 1u << 9;
    // Each string serves as both the object's name and the primitive's.
    for (const char* part : {"Sphere", "Capsule", "Cone"}) {
        SceneObject& piece = SceneObject::Create(part, &card.GetTransform());
        piece.SetLayer(9);
        piece.AddComponent<render::MeshRenderer>().mesh = part;
    }
    // One frame object is filled again on each iteration instead of being made anew.
    render::WorldFrame frame;
    for (auto _ : state) {
        render::Texture& target = *camera.TargetTexture();
        gl.renderer->BeginTargetFrame(target, {0, 0, 0, 0});
        // An aspect of 1, for the square target.
        camera.BuildFrame(frame, 1);
        gl.renderer->DrawWorld(frame);
        gl.renderer->Finish();
    }
    Object::DestroyImmediate(&card);
}
BENCHMARK(BM_ChampViewToTexture)->Unit(benchmark::kMillisecond);

// A diorama's scene as its camera films it on the hall of fame's page while the player turns it:
// a sky over a meadow of some forty primitives, drawn each frame into a 900 x 700 target, in
// 8-bit RGBA over 24-bit depth (the engine's default) and in packed floats over 16-bit depth
// (what a diorama asks for).
void BM_DioramaSceneToTarget(benchmark::State& state) {
    auto& gl = SharedGl();
    const bool packed = state.range(0) != 0;
    SceneObject& scene = SceneObject::Create("Diorama");
    scene.SetLayer(11);
    SceneObject& eye = SceneObject::Create("DioramaCamera", &scene.GetTransform());
    eye.GetTransform().SetLocalPosition({0, 2.1f, -8.6f});
    eye.GetTransform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(11, 0, 0))));
    auto& camera = eye.AddComponent<render::Camera>();
    camera.fieldOfView = 34;
    camera.cullingMask = 1u << 11;
    // Both targets are 900 x 700, so the two runs differ only in how colour and depth are stored.
    camera.SetTargetTexture(
        packed ? render::MakeRenderTarget(
                     900, 700, {render::TargetColor::PackedFloat, render::TargetDepth::Bits16})
               : render::Texture::RenderTarget(900, 700));
    // The pieces hang under the pivot and the camera doesn't, so turning the pivot turns the scene
    // in front of a still camera.
    SceneObject& pivot = SceneObject::Create("Pivot", &scene.GetTransform());
    const char* shapes[] = {"Box", "Sphere", "Cylinder", "Cone", "Capsule"};
    for (int i = 0; i < 40; ++i) {
        SceneObject& piece = SceneObject::Create(shapes[i % 5], &pivot.GetTransform());
        piece.SetLayer(11);
        // Five rows of eight around the middle: piece 13 is in column 5 of row 1, at x = 1.5 and z
        // = -1.
        piece.GetTransform().SetLocalPosition({float(i % 8) - 3.5f, 0.3f, float(i / 8) - 2});
        piece.GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
        piece.AddComponent<render::MeshRenderer>().mesh = shapes[i % 5];
    }
    render::WorldFrame frame;
    // Drives a swing of 17 degrees to either side; at 0.05 radians a frame, a full swing takes
    // about 126 frames.
    int step = 0;
    for (auto _ : state) {
        // The drag turns the scene a little every frame.
        pivot.GetTransform().SetLocalRotation(
            glm::quat(glm::radians(glm::vec3(0, 17 * std::sin(step++ * 0.05f), 0))));
        render::Texture& target = *camera.TargetTexture();
        gl.renderer->BeginTargetFrame(target, {0, 0, 0, 0});
        // The aspect must follow the target's size set above, or the picture would be stretched.
        camera.BuildFrame(frame, 900.0f / 700.0f);
        gl.renderer->DrawWorld(frame);
        gl.renderer->Finish();
    }
    Object::DestroyImmediate(&scene);
}
BENCHMARK(BM_DioramaSceneToTarget)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("packedFloat")
    ->Unit(benchmark::kMillisecond);

// The kind of cast is a template argument, so it is chosen at compile time and both kinds run the
// same loop over the same rays.
template <bool kSpheres>
void BM_CastsAgainstTheTrack(benchmark::State& state) {
    Track track = MakeTrack(true);
    // The colliders were only just placed and no physics step has run, so their transforms are
    // handed over before the first cast.
    physics::Physics::SyncTransforms();
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Starts 6 units up, spread over x from -4 to 4 and z from 0 to 299. The direction
            // leans slightly: ray 11 starts at (-2, 6, 11) and heads along (0.05, -1, 0.1).
            const glm::vec3 from{float(i % 9) - 4, 6, float(i % 300)};
            const glm::vec3 down{0.05f * float(i % 3 - 1), -1, 0.1f};
            const bool hit = kSpheres
                                 ? physics::Physics::SphereCast(from, 0.5f, down, 20).has_value()
                                 : physics::Physics::Raycast(from, down, 20).has_value();
            hits += hit;
        }
    }
    // The average for one round of 1000 casts. Comparing it between rays and spheres shows whether
    // they did similar work.
    state.counters["hits_per_1000"] = double(hits) / double(state.iterations());
    Object::DestroyImmediate(track.root);
}
BENCHMARK(BM_CastsAgainstTheTrack<false>)->Name("BM_1000RayCasts")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CastsAgainstTheTrack<true>)->Name("BM_1000SphereCasts")->Unit(benchmark::kMillisecond);

}  // namespace
