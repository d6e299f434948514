// The cameras, islands and effects a generated race gets, on the shipped themes and camera
// parameters.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/smooth_path.h"
#include "engine/camera/tracked_dolly.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/cameras/camera_generator.h"
#include "race/generation/cameras/camera_transitioner.h"
#include "race/generation/track/island_generator.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "race/race_fixture.h"
#include "race/racers/character_data.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/runtime/track/race_behavior.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Generates whole races from a sequence of letters and checks what they leave in the scene: camera
// groups, the clear shot's cameras, the gates that switch them, islands and effects. Generate
// fills the shared parameters, runs the shared generator and hands back the race. The tests then
// read the race, the generator's chunk records, or the containers reached through the parameters.
// Both members belong to the latest call, so a test that generates twice reads the first result
// before it asks for the second.
class RaceCamerasTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Addressables::Instantiate("race/generation/terrain_wrapper");
    }

    RaceBehavior& Generate(const std::string& sequence, const std::string& theme = "Meadow",
                           int racers = 6) {
        // The parameters are reset first, so nothing an earlier call set or generation filled in,
        // such as the chunks container, reaches the next race.
        parameters = {};
        parameters.sequence = sequence;
        parameters.raceTheme =
            engine::Ref<RaceTheme>(engine::Resources::Load<RaceTheme>("RaceThemes/" + theme));
        parameters.numberOfChamps = racers;
        parameters.confettiPrefab = "race/generation/fx/confetti";
        // A new container is made for each call, so two races of one test don't share a parent.
        parameters.raceContainer =
            engine::Ref<engine::Transform>(&engine::SceneObject::Create("Race").GetTransform());
        RaceBehavior* race = generator.GenerateRace(parameters);
        EXPECT_NE(race, nullptr);
        return *race;
    }

    RuntimeRaceGenerator generator;
    RuntimeRaceGenerationParameters parameters;
};

TEST_F(RaceCamerasTest, GroupsRunAndSwimStretchesAndCoversAPlainTrackWithOneChunk) {
    Generate("RSR");
    std::string sequence;
    // The records are copied into the list type that the grouping takes. The grouping also writes
    // the letters it covered into the second argument.
    EditorRaceChunks chunks(generator.GeneratedChunks().begin(), generator.GeneratedChunks().end());
    const auto groups = CameraGenerator::BuildCameraChunkGroups(chunks, sequence);
    ASSERT_TRUE(groups.has_value());
    // The text is the records RS, S, SR, R and E joined together, with the joints between the
    // letters counted as chunks of their own.
    EXPECT_EQ(sequence, "RSSSRRE");  // the chunks from the third on
    ASSERT_EQ(groups->size(), 1u) << "run and swim stretches share one group";
    EXPECT_EQ(groups->front().front().PreviousType(), CameraTerrainType::Start);
    EXPECT_EQ(groups->front().size(), 3u);

    Generate("R");
    EditorRaceChunks plain(generator.GeneratedChunks().begin(), generator.GeneratedChunks().end());
    const auto whole = CameraGenerator::BuildCameraChunkGroups(plain, sequence);
    // A track of a single R has no change of terrain to group by, yet it still gets one group with
    // one chunk, which runs from the start into run and swim. An empty list of chunks gives no
    // groups at all, which differs from an empty list of groups.
    ASSERT_EQ(whole->size(), 1u);
    ASSERT_EQ(whole->front().size(), 1u);
    EXPECT_EQ(whole->front().front().PreviousType(), CameraTerrainType::Start);
    EXPECT_EQ(whole->front().front().CurrentType(), CameraTerrainType::RunSwim);
    EXPECT_FALSE(CameraGenerator::BuildCameraChunkGroups({}, sequence).has_value());
}

TEST_F(RaceCamerasTest, EveryCameraGateSwitchesToTheChildOfItsId) {
    RaceBehavior& race = Generate("RSCFR");
    engine::ClearShot* clearShot = race.cameraSelector.Get();
    ASSERT_NE(clearShot, nullptr);
    // A gate's camera id is an index into this list, so the order of the children matters: the
    // introduction's camera stands first, and a child moved or inserted later would shift the ids
    // after it.
    const auto& children = clearShot->ChildCameras();
    ASSERT_GE(children.size(), 4u);
    EXPECT_EQ(children.front()->GetSceneObject().Name(), "Virtual start camera");
    EXPECT_TRUE(race.handleIntroduction);
    EXPECT_FLOAT_EQ(race.introTravellingTime, 6);
    int switches = 0;
    for (const auto& gate : race.wayGates) {
        if (!gate->changeCamera) continue;
        ++switches;
        // The cast makes a negative id a huge number, so it fails this range check before it can
        // be used as an index.
        ASSERT_LT(size_t(gate->cameraId), children.size());
        EXPECT_EQ(children[size_t(gate->cameraId)], gate->virtualCamera.Get())
            << gate->GetSceneObject().Name();
    }
    EXPECT_GE(switches, 3);
    // There is one blending parameter fewer than there are cameras. The subtraction can't wrap
    // below zero, since at least four children were asserted above.
    EXPECT_EQ(race.blendingParameters.size(), children.size() - 1);
    ASSERT_NE(race.GetTransform().Find("CameraDescriptions"), nullptr);
}

// A gate that switches the camera sets the blend into that camera over the clear shot's list,
// in the room of the last switch: the switches of a race allocate nothing once each has run.
TEST_F(RaceCamerasTest, ACameraSwitchBlendsIntoItsCameraAndReusesTheBlendsRoom) {
    RaceBehavior& race = Generate("RSCFR");
    engine::ClearShot* clearShot = race.cameraSelector.Get();
    ASSERT_NE(clearShot, nullptr);
    // The ids are kept in the order of the gates, so the loops below switch cameras as a racer
    // running down the track would.
    std::vector<int32_t> switches;
    for (const auto& gate : race.wayGates)
        if (gate->changeCamera) switches.push_back(gate->cameraId);
    ASSERT_GE(switches.size(), 3u);
    race.SetRaceCamera(switches.front());
    // The count is taken after the first switch and so includes the blend that switch added. Each
    // later switch must leave it unchanged, which means the last entry is overwritten and not
    // followed by another.
    const size_t blends = clearShot->customBlends.size();
    ASSERT_GE(blends, 1u);
    for (const int32_t id : switches) {
        race.SetRaceCamera(id);
        ASSERT_EQ(clearShot->customBlends.size(), blends) << "the race's own blends, then one";
        const engine::CustomBlend& blend = clearShot->customBlends.back();
        EXPECT_EQ(blend.from, engine::kAnyCamera);
        EXPECT_EQ(blend.to, race.GetCameraById(id)->CameraName());
    }
    // The blend checks above have run by now, so a build without allocation hooks skips just the
    // counting.
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    engine::testing::AllocationCounter counter;
    // This is the second round over the same ids. The names were all written into the blend once
    // before, so its strings already have room for the longest of them.
    for (const int32_t id : switches) race.SetRaceCamera(id);
    EXPECT_EQ(counter.Count(), 0u);
}

// Setting a race up gives the clear shot's list room for the blend its first switch adds and
// keeps room for the longest name of a camera switched to: that switch allocates nothing.
TEST_F(RaceCamerasTest, TheFirstCameraSwitchOfARaceAllocatesNothing) {
    RaceBehavior& race = Generate("RSCFR", "Meadow", 2);
    engine::ClearShot* clearShot = race.cameraSelector.Get();
    ASSERT_NE(clearShot, nullptr);
    std::vector<engine::Ref<Character>> racers;
    for (int i = 0; i < 2; ++i)
        racers.emplace_back(&testing::MakeRacer(i, testing::Speeds(6.5f, 4.5f, 3.2f, 6)));
    race.GetSceneObject().SetActive(false);
    race.SetRace(racers);
    // The gate whose camera has the longest name switches first.
    int32_t longest = -1;
    size_t longestName = 0;
    for (const auto& gate : race.wayGates) {
        if (!gate->changeCamera) continue;
        const size_t name = race.GetCameraById(gate->cameraId)->CameraName().size();
        // The comparison is strict, so of several names of the same greatest length the first
        // gate's camera is kept. The id and the length must change together, as the length is what
        // the next gate is compared with.
        if (name > longestName) longest = gate->cameraId, longestName = name;
    }
    ASSERT_GE(longest, 0);
    ASSERT_GT(longestName, std::string().capacity()) << "a name the string holds in itself shows nothing";
    // This count is taken before any switch, unlike the one in the test above, so the first switch
    // is expected to raise it by one.
    const size_t blends = clearShot->customBlends.size();
    race.SetRaceCamera(longest);  // the children's list is read in once
    // The list goes back to its length before the switch and gives up its spare room. The second
    // SetRace then has to reserve that room again, otherwise the switch measured below would have
    // to grow the list.
    clearShot->customBlends.resize(blends);
    clearShot->customBlends.shrink_to_fit();
    race.SetRace(racers);
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    {
        // The counter lives in a block of its own around the one switch, so the setup before it
        // and the string comparisons after it are not part of the count.
        engine::testing::AllocationCounter counter;
        race.SetRaceCamera(longest);
        EXPECT_EQ(counter.Count(), 0u);
    }
    ASSERT_EQ(clearShot->customBlends.size(), blends + 1);
    EXPECT_EQ(clearShot->customBlends.back().from, engine::kAnyCamera);
    EXPECT_EQ(clearShot->customBlends.back().to, race.GetCameraById(longest)->CameraName());
}

TEST_F(RaceCamerasTest, ADollyCameraAndItsTrackAreNamedAfterTheirPlacer) {
    RaceBehavior& race = Generate("RRSRRCRR");
    std::vector<std::string> cameras, tracks;
    for (const engine::VirtualCamera* camera : race.cameraSelector->ChildCameras())
        cameras.push_back(camera->GetSceneObject().Name());
    for (const auto* path : race.GetSceneObject().GetComponentsInChildren<engine::SmoothPath>(true))
        tracks.push_back(path->GetSceneObject().Name());
    // A generated camera's name is its number, its placer's name for it and its gate.
    EXPECT_NE(std::find_if(cameras.begin(), cameras.end(),
                           [](const std::string& name) {
                               // The number in front and the gate behind vary from camera to
                               // camera, so just the placer's part in the middle is searched for.
                               // The curve's name has no such parts and is compared whole.
                               return name.find(" RunDolly_DollyCam_") != std::string::npos;
                           }),
              cameras.end())
        << ::testing::PrintToString(cameras);
    EXPECT_NE(std::find(tracks.begin(), tracks.end(), "RunDolly_DollyCurve"), tracks.end());
}

TEST_F(RaceCamerasTest, TheEndCameraStandsBeforeTheFinishAndLaterGatesSwitchNothing) {
    RaceBehavior& race = Generate("RSCFR");
    const auto& children = race.cameraSelector->ChildCameras();
    const auto end = std::find_if(children.begin(), children.end(), [](auto* camera) {
        return camera->GetSceneObject().Name() == "EndCamera";
    });
    ASSERT_NE(end, children.end());
    bool after = false;
    for (const auto& gate : race.wayGates) {
        // The check comes before the flag is set, so the gate that switches to the end camera may
        // itself switch. The gates after it must not, or they would take the view away from the
        // finish.
        if (after) EXPECT_FALSE(gate->changeCamera) << gate->GetSceneObject().Name();
        if (gate->virtualCamera.Get() == *end) after = true;
    }
    // This proves that some gate does hold the end camera. Without it the loop would pass on a
    // race where the flag was never set and no gate was checked.
    EXPECT_TRUE(after);
    ASSERT_TRUE(race.endIsland);
    EXPECT_NE(race.endIsland->GetEndCameraPlacer()->ChosenIsland(), nullptr);
}

TEST_F(RaceCamerasTest, TheIntroductionFliesFromTheFinishToTheStartAboveTheTrack) {
    RaceBehavior& race = Generate("RSCFR");
    auto* intro = race.cameraSelector->ChildCameras().front();
    const auto* dolly = intro->GetComponent<engine::TrackedDolly>();
    ASSERT_NE(dolly, nullptr);
    ASSERT_TRUE(dolly->path);
    const auto& waypoints = dolly->path->waypoints;
    ASSERT_GE(waypoints.size(), 5u);
    // The track runs towards greater z, so a flight from the finish back to the start begins at
    // the greater z and ends at the smaller one.
    EXPECT_GT(waypoints.front().position.z, waypoints.back().position.z);
    EXPECT_EQ(dolly->positionUnits, engine::PathUnits::Normalized);
    float highest = -1000;
    for (const auto& record : generator.GeneratedChunks()) {
        // A record may have no end point; such a record is left out of the highest point.
        if (record->EndPoint()) highest = std::max(highest, record->EndPoint()->Position().y);
    }
    float top = -1000;
    // The highest waypoint is compared with the highest chunk end, so the flight must rise above
    // the track at some point but not along its whole length.
    for (const auto& waypoint : waypoints) top = std::max(top, waypoint.position.y);
    EXPECT_GT(top, highest) << "the flight clears the hills";
}

TEST_F(RaceCamerasTest, TheSameSequenceGivesTheSameCamerasAndIslands) {
    std::vector<std::string> first, second;
    // The same sequence is generated twice, and the names of cameras and islands are gathered in
    // order into one list per run. A changed order therefore fails the test as much as a changed
    // choice.
    for (auto* names : {&first, &second}) {
        RaceBehavior& race = Generate("RSRSCR");
        for (auto* camera : race.cameraSelector->ChildCameras())
            names->push_back(camera->GetSceneObject().Name());
        for (engine::Transform* island : parameters.chunksContainer->Find("Islands")->Children())
            names->push_back(island->GetSceneObject().Name());
        // The first race is destroyed before the second is built, so that the second can't find
        // its objects in the scene. The names were copied as strings and outlive it.
        engine::Object::DestroyImmediate(&race.GetSceneObject());
    }
    EXPECT_EQ(first, second);
}

TEST_F(RaceCamerasTest, IslandsStandApartBesideTheTrack) {
    Generate("RSRSRCRSR");
    engine::Transform* holder = parameters.chunksContainer->Find("Islands");
    ASSERT_NE(holder, nullptr);
    std::vector<IslandBounds> boxes;
    for (engine::Transform* child : holder->Children()) {
        auto* placed = child->GetSceneObject().GetComponent<IslandHolder>();
        ASSERT_NE(placed, nullptr);
        boxes.push_back(placed->GetIsland()->GetBounds());
        // A holder on the left side is turned half way round about the vertical axis. Islands on
        // the other side are not checked for their turn.
        if (placed->GetIslandPosition() == IslandPosition::LeftSide)
            EXPECT_NEAR(child->EulerAngles().y, 180, 1e-3f);
    }
    EXPECT_GE(boxes.size(), 1u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a box with itself: three boxes give
        // the pairs 0 and 1, 0 and 2, 1 and 2. A single box passes with no comparison.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(IslandGenerator::IsColliding(boxes[i], boxes[j])) << i << " " << j;
    }
    ASSERT_NE(parameters.raceContainer->Find("IslandDescriptions"), nullptr);
}

TEST_F(RaceCamerasTest, BoxesThatTouchOverlap) {
    const IslandBounds a{{0, 0, 0}, {2, 2, 2}};
    // Both boxes are 2 wide, so at a distance of 2 their faces just meet, and that counts as a
    // collision. At 2.01 a gap of 0.01 is enough to part them. In the last case x and y coincide,
    // and the distance of 5 along z alone keeps the boxes apart.
    EXPECT_TRUE(IslandGenerator::IsColliding(a, {{2, 0, 0}, {2, 2, 2}}));
    EXPECT_FALSE(IslandGenerator::IsColliding(a, {{2.01f, 0, 0}, {2, 2, 2}}));
    EXPECT_FALSE(IslandGenerator::IsColliding(a, {{0, 0, 5}, {2, 2, 2}}));
}

TEST_F(RaceCamerasTest, EffectsAndConfettiStandAtTheirMarkers) {
    RaceBehavior& race = Generate("RSR");
    engine::Transform* fx = parameters.raceContainer->Find("Fx");
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(race.particleSystem);
    const auto gates = generator.GeneratedChunks().back()->WayGates();
    ASSERT_FALSE(gates.empty());
    // The confetti must stand exactly at the last gate of the last record, with no tolerance,
    // which holds as long as the position is taken over and not worked out anew.
    EXPECT_EQ(race.particleSystem->GetTransform().Position(),
              gates.back()->GetTransform().Position());
    int sparkles = 0;
    // Each child whose name contains Sparkle adds one, as the comparison turns into 0 or 1.
    for (engine::Transform* child : fx->Children())
        sparkles += child->GetSceneObject().Name().find("Sparkle") != std::string::npos;
    EXPECT_GE(sparkles, 2) << "the two on the finish arch at least";
}

TEST_F(RaceCamerasTest, TheRaceKeepsItsIntroductionAfterItsGeneratorIsGone) {
    RuntimeRaceGenerationParameters own;
    own.sequence = "RS";
    own.raceTheme = engine::Ref<RaceTheme>(engine::Resources::Load<RaceTheme>("RaceThemes/Lagoon"));
    own.raceContainer =
        engine::Ref<engine::Transform>(&engine::SceneObject::Create("Race").GetTransform());
    RaceBehavior* race = nullptr;
    {
        // The generator's life ends with this block, before the frames run. The race must
        // therefore keep its introduction parameters, and the timeline in them, alive without the
        // generator's help.
        RuntimeRaceGenerator shortLived;
        race = shortLived.GenerateRace(own);
    }
    ASSERT_NE(race, nullptr);
    RunFrames(2);
    ASSERT_TRUE(race->introductionCameraParameters);
    EXPECT_TRUE(race->introductionCameraParameters->timelineAsset);
}

TEST_F(RaceCamerasTest, TenRacersGetAWiderTrack) {
    RaceBehavior& race = Generate("RSR", "Meadow", 10);
    EXPECT_EQ(race.numberOfRunners, 10);
    // With ten racers the first five places win, and each gate gets ten cuts, one per racer.
    EXPECT_EQ(race.winPosition, 5);
    for (const auto& gate : race.wayGates) {
        EXPECT_EQ(gate->cutsVectors.size(), 10u);
        EXPECT_EQ(gate->GetTransform().LocalScale().x, 35);
    }
    // The wider track is made with one duplicate beside each generated chunk, and the gates are
    // scaled to 35 across to match.
    for (const auto& record : generator.GeneratedChunks())
        EXPECT_EQ(record->duplicatedChunks.size(), 1u) << record->associatedSequence;
}

}  // namespace
}  // namespace game
