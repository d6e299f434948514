// The race cameras walked frame by frame along generated races of every shipped sequence, on
// every shipped theme and in both camera modes: from the moment the introduction comes to the
// player until after the finish, the player's champ stays inside a portrait view, large enough
// to read, and no wall of the track stands between it and the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/clear_shot.h"
#include "engine/render/mesh.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "race/generation/cameras/camera_generator.h"
#include "race/generation/cameras/camera_parameters.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/race_fixture.h"
#include "race/racers/character_data.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/runtime/track/race_behavior.h"
#include "support/engine_test.h"

namespace game {
namespace {

// A phone held upright: the view is 9 wide for 16 high.
constexpr float kAspect = 9.0f / 16.0f;
// The middle of a champ's body above its feet.
constexpr float kChampCentre = 0.9f;
// How far a champ may stand and still be read: about 4% of the screen's height.
constexpr float kFarthest = 34;
// The champ's body, round about its centre.
constexpr float kChampRadius = 0.6f;
// The champ's centre keeps this share of the half-view from the edges.
constexpr float kEdge = 0.92f;

/// One frame at which the champ was not seen, and why.
struct Miss {
    float time = 0;
    std::string phase;
    std::string why;
};

/// Whether the segment from `from` to `to` passes through the box that `renderer` draws.
bool CrossesBox(const engine::render::MeshRenderer& renderer, glm::vec3 from, glm::vec3 to) {
    const engine::render::Mesh* mesh = renderer.GetMesh();
    if (!mesh) return false;
    const glm::mat4 toLocal = renderer.GetTransform().WorldToLocal();
    const glm::vec3 a = glm::vec3(toLocal * glm::vec4(from, 1));
    const glm::vec3 b = glm::vec3(toLocal * glm::vec4(to, 1));
    const glm::vec3 d = b - a;
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = mesh->boundsMin[axis], high = mesh->boundsMax[axis];
        if (std::abs(d[axis]) < 1e-7f) {
            if (a[axis] < low || a[axis] > high) return false;
            continue;
        }
        float t0 = (low - a[axis]) / d[axis], t1 = (high - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

/// Whether the box is a slab that can hide a whole champ: two of its sides at least as long as
/// a champ is wide (a cliff, a path, the sea; not a hold or a bar of a hoop).
bool IsWall(const engine::render::MeshRenderer& renderer) {
    const engine::render::Mesh* mesh = renderer.GetMesh();
    if (!mesh) return false;
    const glm::mat4& world = renderer.GetTransform().LocalToWorld();
    int large = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float side =
            (mesh->boundsMax[axis] - mesh->boundsMin[axis]) * glm::length(glm::vec3(world[axis]));
        large += side >= 2 ? 1 : 0;
    }
    return large >= 2;
}

/// The name of the first wall of the track between the camera and the champ, if any. The
/// track's pieces may be drawn through one combined mesh, so each box is taken from its own
/// renderer, drawn or not.
std::string WallBetween(const engine::Transform& track, glm::vec3 camera, glm::vec3 champ) {
    for (const engine::render::MeshRenderer* renderer :
         track.GetSceneObject().GetComponentsInChildren<engine::render::MeshRenderer>()) {
        if (renderer->mesh != "Box" || renderer->SharedMesh() || !IsWall(*renderer)) continue;
        if (CrossesBox(*renderer, camera, champ)) return renderer->GetSceneObject().Name();
    }
    return {};
}

/// Why the camera's picture misses the champ, or empty when it shows it.
std::string WhyUnseen(const engine::CameraState& state, glm::vec3 champ, bool near) {
    const glm::vec3 local = glm::inverse(state.rotation) * (champ - state.position);
    if (local.z <= 0.3f) return "behind the camera";
    const float tanHalf = std::tan(glm::radians(state.lens.fieldOfView) / 2);
    const float x = local.x / (local.z * tanHalf * kAspect);
    const float y = local.y / (local.z * tanHalf);
    std::ostringstream out;
    if (std::abs(x) > kEdge || std::abs(y) > kEdge) {
        out << "off the view at (" << x << ", " << y << ")";
        return out.str();
    }
    if (near && local.z > kFarthest) {
        out << "too far to read: " << local.z << " units";
        return out.str();
    }
    return {};
}

class CameraWalkTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Addressables::Instantiate("race/generation/terrain_wrapper");
        manager = &engine::SceneObject::Create("Race").AddComponent<RaceManager>();
        engine::SceneObject& main = engine::SceneObject::Create("Main");
        brain = &main.AddComponent<engine::CameraBrain>();
        brain->defaultBlend = {engine::CameraBlendDefinition::Style::EaseInOut, 1, {}};
        brain->customBlends = engine::Ref<engine::CameraBlenderSettings>(
            engine::Resources::Load<engine::CameraBlenderSettings>("CameraBlends/FollowCameras"));
        ASSERT_TRUE(brain->customBlends) << "the race's main camera blends as the race has it";
    }

    RaceBehavior* Generate(const std::string& sequence, const std::string& theme, int racers) {
        return testing::GenerateRace(
            generator, sequence, engine::Resources::Load<RaceTheme>("RaceThemes/" + theme), racers);
    }

    /// Three racers as the first race has them: the player in the middle of the field.
    std::vector<engine::Ref<Character>> Racers() {
        const float speeds[][4] = {{6.5f, 4.5f, 3.2f, 6}, {7, 5, 3.6f, 6.5f}, {6, 4, 3, 5.5f}};
        std::vector<engine::Ref<Character>> racers;
        for (int i = 0; i < 3; ++i) {
            const auto data =
                testing::Speeds(speeds[i][0], speeds[i][1], speeds[i][2], speeds[i][3]);
            racers.emplace_back(&testing::MakeRacer(i, data));
        }
        return racers;
    }

    /// Runs frames for `seconds`, noting each frame at which the player's champ is not seen.
    void Watch(const RaceBehavior& track, const Character& player, double seconds,
               const std::string& phase, bool near) {
        const double end = engine::Clock::Time() + seconds;
        while (engine::Clock::Time() < end) {
            RunFrames(1);
            if (!brain->ActiveVirtualCamera()) {
                misses.push_back({float(engine::Clock::Time()), phase, "no camera on screen"});
                continue;
            }
            const engine::CameraState& state = brain->CurrentState();
            const glm::vec3 champ =
                player.GetTransform().Position() + glm::vec3(0, kChampCentre, 0);
            std::string why = WhyUnseen(state, champ, near);
            if (why.empty()) {
                // The side of the champ's body that faces the camera must show: a champ that
                // climbs touches its cliff.
                const glm::vec3 near =
                    champ + kChampRadius * glm::normalize(state.position - champ);
                const std::string wall = WallBetween(track.GetTransform(), state.position, near);
                if (!wall.empty()) why = "behind " + wall;
            }
            if (!why.empty()) {
                std::ostringstream where;
                where << " (" << LiveCameraName() << " at " << Text(state.position) << ", champ at "
                      << Text(champ) << ")";
                why += where.str();
            }
            if (!why.empty()) misses.push_back({float(engine::Clock::Time()), phase, why});
        }
    }

    /// Plays one race as the game does: the introduction, the countdown, the race in `mode`
    /// and a few seconds at the finish. With `firstRace`, the track is first shown as the new
    /// player's tap-to-race screen shows it, without its introduction.
    void Walk(const std::string& sequence, const std::string& theme, CameraMode mode,
              bool firstRace) {
        misses.clear();
        RaceBehavior* track = Generate(sequence, theme, 3);
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(track->cameraSwitch);
        ASSERT_TRUE(track->introductionCameraParameters);
        auto racers = Racers();
        track->GetSceneObject().SetActive(false);
        track->SetRace(racers);
        std::vector<std::shared_ptr<CharacterData>> data;
        for (const auto& racer : racers) data.push_back(racer->LinkedCharacterData());
        track->SetDeterministicResolution(manager->GetRaceOutput(sequence, data));
        const Character& player = *racers[0];
        track->GetSceneObject().SetActive(true);

        const IntroductionCameraParameters& intro = *track->introductionCameraParameters;
        const float turn = intro.lerpPlayerWeightIntro.Duration();
        if (firstRace) {
            track->ShowIntroductionEnd();
            Watch(*track, player, 3, "tap to race", true);
        } else {
            track->PlayIntroduction();
            // The introduction flies in from the finish: it holds the champ from the moment it
            // has turned to the player and come within reading distance.
            RunSeconds(turn);
            const double end = engine::Clock::Time() + track->introTravellingTime - turn;
            while (engine::Clock::Time() < end && !Near(player)) RunFrames(1);
            Watch(*track, player, end - engine::Clock::Time(), "introduction", true);
        }
        Watch(*track, player, manager->introCountdownTime, "countdown", true);
        track->StartRace();
        track->cameraSwitch->SetCameraSet(mode == CameraMode::Free ? 0 : 1);
        const auto* movement = player.deterministicCharacterMovement.Get();
        for (int second = 0; second < 200 && movement->RaceCompletion() < 1 - 1e-4f; ++second)
            Watch(*track, player, 1, "race", true);
        EXPECT_NEAR(movement->RaceCompletion(), 1, 1e-4f) << "the player finished";
        Watch(*track, player, 3, "finish", true);
        track->CloseRace();
        engine::Object::DestroyImmediate(&track->GetSceneObject());
        for (auto& racer : racers) engine::Object::DestroyImmediate(&racer->GetSceneObject());
        RunFrames(1);
    }

    static std::string Describe(const std::vector<Miss>& misses) {
        std::ostringstream out;
        out << misses.size() << " frames without the champ; the first of each stretch:";
        int shown = 0;
        for (size_t i = 0; i < misses.size() && shown < 8; ++i) {
            // A stretch is a run of frames missed for the same kind of reason.
            const auto kind = [](const Miss& miss) { return miss.why.substr(0, 8); };
            if (i > 0 && misses[i].time - misses[i - 1].time < 0.02f &&
                kind(misses[i]) == kind(misses[i - 1]))
                continue;
            size_t last = i;
            while (last + 1 < misses.size() && misses[last + 1].time - misses[last].time < 0.02f &&
                   kind(misses[last + 1]) == kind(misses[i]))
                ++last;
            out << "\n  " << misses[i].time << " to " << misses[last].time << " s, "
                << misses[i].phase << ": " << misses[i].why;
            ++shown;
        }
        return out.str();
    }

    bool Near(const Character& player) const {
        const glm::vec3 champ = player.GetTransform().Position() + glm::vec3(0, kChampCentre, 0);
        return glm::distance(brain->CurrentState().position, champ) <= kFarthest;
    }

    std::string LiveCameraName() const {
        engine::VirtualCamera* live = brain->ActiveVirtualCamera();
        if (auto* shot = dynamic_cast<engine::ClearShot*>(live); shot && shot->LiveChild())
            live = shot->LiveChild();
        return live ? live->GetSceneObject().Name() : "none";
    }

    static std::string Text(glm::vec3 v) {
        std::ostringstream out;
        out.precision(3);
        out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
        return out.str();
    }

    RuntimeRaceGenerator generator;
    RaceManager* manager = nullptr;
    engine::CameraBrain* brain = nullptr;
    std::vector<Miss> misses;
};

/// The sequences of the shipped races, as the balancing document lists them.
std::vector<std::string> ShippedSequences() {
    std::ifstream file(engine::AssetDatabase::Root() /
                       "remote/pellwick.quorvane/baseline/game_data/RACES.json");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> sequences;
    const std::string key = "\"SEQUENCE\"";
    for (size_t at = text.str().find(key); at != std::string::npos;
         at = text.str().find(key, at + 1)) {
        const size_t open = text.str().find('"', text.str().find(':', at) + 1);
        const size_t close = text.str().find('"', open + 1);
        sequences.push_back(text.str().substr(open + 1, close - open - 1));
    }
    return sequences;
}

TEST_F(CameraWalkTest, TheChampStaysInViewThroughEveryShippedRace) {
    const std::vector<std::string> sequences = ShippedSequences();
    ASSERT_GE(sequences.size(), 8u);
    for (const std::string theme : {"Meadow", "Lagoon", "Cliffs", "Sky"}) {
        for (const std::string& sequence : sequences) {
            for (const CameraMode mode : {CameraMode::Follow, CameraMode::Free}) {
                SCOPED_TRACE(theme + " " + sequence +
                             (mode == CameraMode::Free ? " free" : " follow"));
                Walk(sequence, theme, mode, false);
                EXPECT_TRUE(misses.empty()) << Describe(misses);
            }
        }
    }
}

TEST_F(CameraWalkTest, TheWallCheckSeesACliffBetweenItsTwoSides) {
    RaceBehavior* track = Generate("RCR", "Meadow", 3);
    ASSERT_NE(track, nullptr);
    track->GetSceneObject().SetActive(true);
    const engine::Transform* wall = nullptr;
    for (const auto* renderer :
         track->GetSceneObject().GetComponentsInChildren<engine::render::MeshRenderer>()) {
        if (renderer->GetSceneObject().Name() == "Wall") wall = &renderer->GetTransform();
    }
    ASSERT_NE(wall, nullptr);
    const glm::vec3 centre = wall->Position();
    EXPECT_FALSE(WallBetween(track->GetTransform(), centre - glm::vec3(0, 0, 12),
                             centre + glm::vec3(0, 0, 12))
                     .empty());
    EXPECT_FALSE(WallBetween(track->GetTransform(), centre, centre - glm::vec3(0, 0, 12)).empty())
        << "a camera inside the wall is behind it";
    EXPECT_TRUE(WallBetween(track->GetTransform(), centre - glm::vec3(0, 0, 12),
                            centre - glm::vec3(0, 0, 3))
                    .empty());
}

TEST_F(CameraWalkTest, TheFirstRaceShowsTheChampsAtTheStartBeforeTheTap) {
    Walk("RRSRRCRR", "Meadow", CameraMode::Follow, true);
    EXPECT_TRUE(misses.empty()) << Describe(misses);
}

}  // namespace
}  // namespace game
