// A generated track as the race cameras see it: drawn in software GL within the triangle budget,
// its pictures written to the test temporary folder for a look.
#include <gtest/gtest.h>

#include <string>

#include "../../support/offscreen_gl.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_timeline.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/image.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/track/race_behavior.h"
#include "support/engine_test.h"

namespace game {
namespace {

using TrackPictureTest = engine::testing::EngineTest;

// Builds the same RSCFR race for each theme and pictures it from three fixed views. Every capture
// draws the scene as it stands, so the race of one theme has to be gone before the next is built,
// while the sun and the eye serve all of them. The triangle count is read back from the camera
// component after each capture.
TEST_F(TrackPictureTest, EveryThemeDrawsWithinTheTriangleBudget) {
    engine::Addressables::Instantiate("race/generation/terrain_wrapper");
    engine::SceneObject& sun = engine::SceneObject::Create("Sun");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<engine::render::DirectionalLight>();
    engine::SceneObject& eye = engine::SceneObject::Create("Eye");
    auto& camera = eye.AddComponent<engine::render::Camera>();
    camera.fieldOfView = 55;
    const struct {
        glm::vec3 position, angles;
        const char* name;
    } views[] = {
        {{-34, 30, -20}, {28, 40, 0}, "start"},
        {{32, 28, 60}, {24, -62, 0}, "middle"},
        {{-30, 10, 150}, {8, 128, 0}, "end"},
    };
    for (const std::string theme : {"Meadow", "Lagoon", "Cliffs", "Sky"}) {
        RuntimeRaceGenerator generator;
        RuntimeRaceGenerationParameters parameters;
        parameters.sequence = "RSCFR";
        parameters.raceTheme =
            engine::Ref<RaceTheme>(engine::Resources::Load<RaceTheme>("RaceThemes/" + theme));
        parameters.raceContainer =
            engine::Ref<engine::Transform>(&engine::SceneObject::Create("Race").GetTransform());
        generator.GenerateRace(parameters);
        for (const auto& view : views) {
            eye.GetTransform().SetPosition(view.position);
            eye.GetTransform().SetEulerAngles(view.angles);
            const auto picture = engine::render::FramePresenter::Capture(
                *testsupport::OffscreenGl::At(540, 960).renderer, {540, 960});
            // lastTriangles belongs to the latest draw, so it is read after Capture. The upper
            // limit is the budget; the lower one catches a view that shows almost nothing and
            // would pass the budget trivially. EXPECT lets the picture be written even when a
            // count is off.
            EXPECT_LT(camera.lastTriangles, 5000u) << theme << " " << view.name;
            EXPECT_GT(camera.lastTriangles, 100u) << theme << " " << view.name;
            engine::render::WritePngFile(
                picture, ::testing::TempDir() + "track_" + theme + "_" + view.name + ".png");
        }
        // Without this the next theme's triangles would be counted together with this one's.
        engine::Object::DestroyImmediate(&parameters.raceContainer->GetSceneObject());
    }
}

// The race's own cameras: the introduction mid-flight, a camera of the middle of the course and
// the end camera, each looking at a stand-in racer at the gate it takes over at.
TEST_F(TrackPictureTest, TheRaceCamerasFrameTheTrack) {
    engine::Addressables::Instantiate("race/generation/terrain_wrapper");
    engine::SceneObject& sun = engine::SceneObject::Create("Sun");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<engine::render::DirectionalLight>();
    engine::SceneObject& eye = engine::SceneObject::Create("Eye");
    auto& camera = eye.AddComponent<engine::render::Camera>();
    auto& brain = eye.AddComponent<engine::CameraBrain>();
    RuntimeRaceGenerator generator;
    RuntimeRaceGenerationParameters parameters;
    parameters.sequence = "RSCFR";
    parameters.raceTheme =
        engine::Ref<RaceTheme>(engine::Resources::Load<RaceTheme>("RaceThemes/Meadow"));
    parameters.confettiPrefab = "race/generation/fx/confetti";
    parameters.raceContainer =
        engine::Ref<engine::Transform>(&engine::SceneObject::Create("Race").GetTransform());
    // Dereferenced at once because a race that isn't a preview returns its behaviour; a preview
    // would return null.
    RaceBehavior& race = *generator.GenerateRace(parameters);
    engine::SceneObject& racer = engine::SceneObject::Create("Racer");
    auto& body = racer.AddComponent<engine::render::MeshRenderer>();
    body.mesh = "Capsule";
    body.color = engine::render::Color::Rgb(0xFF4D5E);
    racer.GetTransform().SetLocalScale({1, 1.4f, 1});
    race.targetGroups.front()->AddMember(racer.GetTransform(), 1, 1);
    engine::ClearShot& clearShot = *race.cameraSelector;
    // Brings one camera live and pictures it: priority 10 against 0 for its siblings makes the
    // clear shot choose it, and the racer is moved before the frames run so that the cameras can
    // react to the new place. Thirty frames of 1/30 second give the change one second of game
    // time.
    const auto show = [&](engine::VirtualCamera& shown, glm::vec3 at, const std::string& name) {
        for (engine::VirtualCamera* child : clearShot.ChildCameras())
            child->SetPriority(child == &shown ? 10 : 0);
        racer.GetTransform().SetPosition(at);
        RunFrames(30, 1.0 / 30);
        // Both sizes have the shape 9 to 16, so they show the same framing at two resolutions; the
        // width in the file name keeps them apart.
        for (const glm::ivec2 size : {glm::ivec2{540, 960}, glm::ivec2{1080, 1920}}) {
            const auto picture = engine::render::FramePresenter::Capture(
                *testsupport::OffscreenGl::At(size.x, size.y).renderer, size);
            EXPECT_LT(camera.lastTriangles, 5000u) << name;
            engine::render::WritePngFile(picture, ::testing::TempDir() + "race_" + name + "_" +
                                                      std::to_string(size.x) + ".png");
        }
        // The brain treats the clear shot as one camera and reports it whichever child is live, so
        // the chosen child is asked of the clear shot.
        EXPECT_EQ(brain.ActiveVirtualCamera(), &clearShot);
        EXPECT_EQ(clearShot.LiveChild(), &shown) << name;
    };
    const auto& children = clearShot.ChildCameras();
    auto* player = children.front()->GetComponent<engine::TimelinePlayer>();
    ASSERT_NE(player, nullptr);
    // Started before show, whose thirty frames then carry the timeline one second into the flight.
    player->Play();
    show(*children.front(), race.wayGates.front()->GetTransform().Position(), "introduction");
    std::vector<WayGate*> switches;
    for (const auto& gate : race.wayGates) {
        if (gate->changeCamera) switches.push_back(gate.Get());
    }
    ASSERT_GE(switches.size(), 3u);
    // With at least three switching gates the middle index is neither the first nor the last:
    // three give index 1, four give index 2.
    WayGate& middle = *switches[switches.size() / 2];
    show(*middle.virtualCamera, middle.GetTransform().Position() + glm::vec3(0, 0, 4), "middle");
    WayGate& last = *switches.back();
    // The racer stands at the final gate of the race here, which need not be the gate that
    // switched to this camera.
    show(*last.virtualCamera, race.wayGates.back()->GetTransform().Position(), "end");
}

}  // namespace
}  // namespace game
