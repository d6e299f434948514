// The endless track of the test scene: a start, previews that replace each other, commits that
// grow the race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/tools/infinite_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/track/race_behavior.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Drives the endless generator in a real scene and reads the outcome back as the sequences of its
// generated chunks, in track order. A run starts with StartRaceGeneration, goes on with
// PreviewNextChunk, and ends either with another preview or with ValidateNextChunkPreview, which
// makes the preview part of the race. The fixture hosts the generator on its own object and gives
// it a race container and a default theme before a test starts it.
class InfiniteRaceGeneratorTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Addressables::Instantiate("race/generation/terrain_wrapper");
        engine::SceneObject& host = engine::SceneObject::Create("Tester");
        generator = &host.AddComponent<InfiniteRaceGenerator>();
        generator->raceContainer =
            engine::Ref<engine::Transform>(&engine::SceneObject::Create("Race").GetTransform());
        generator->defaultRaceTheme =
            engine::Ref<RaceTheme>(engine::Resources::Load<RaceTheme>("RaceThemes/Meadow"));
    }
    std::vector<std::string> Sequences() const {
        std::vector<std::string> found;
        for (const auto& record : generator->GeneratedChunks())
            found.push_back(record->associatedSequence);
        return found;
    }
    InfiniteRaceGenerator* generator = nullptr;
};

TEST_F(InfiniteRaceGeneratorTest, StartsWithoutAnEndAndPreviewsReplaceEachOther) {
    RaceBehavior* race = generator->StartRaceGeneration("R");
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(Sequences(), (std::vector<std::string>{"B", "R"}));
    EXPECT_EQ(race->numberOfRunners, 1);
    const size_t gates = race->wayGates.size();
    EXPECT_GE(gates, 2u) << "the end piece's gate stays as the race's end";
    // A preview adds two records behind the standing track: the joint from the last letter to the
    // new one, here RS, and then the new letter itself.
    generator->PreviewNextChunk("S", 0.5f);
    EXPECT_EQ(Sequences(), (std::vector<std::string>{"B", "R", "RS", "S"}));
    EXPECT_EQ(generator->AllPreviewSequence(), "RS");
    generator->PreviewNextChunk("C", 0.5f);
    // The second preview takes the place of the first, so there are still four records and not
    // six. The valid sequence stays R, as nothing was committed.
    EXPECT_EQ(Sequences(), (std::vector<std::string>{"B", "R", "RC", "C"}));
    EXPECT_EQ(generator->AllValidSequence(), "R");
    // One second of scene time passes with the preview still standing.
    RunFrames(60, 1.0 / 60);
}

TEST_F(InfiniteRaceGeneratorTest, ACommitGrowsTheRaceAndRepeatsALastClimb) {
    generator->StartRaceGeneration("R");
    int before = 0, after = 0;
    generator->OnBeforeNewChunkGeneration.Add(engine::Forever, 1, [&] { ++before; });
    generator->OnAfterNewChunkGeneration.Add(engine::Forever, 2, [&] { ++after; });
    generator->PreviewNextChunk("C", 0.5f);
    generator->ValidateNextChunkPreview();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(generator->AllValidSequence(), "RC");
    RaceBehavior& race = *generator->GetRaceBehavior();
    // After the commit the valid sequence is RC, while the race's own sequence already reads RCR.
    // The next preview of R then gives RCCR, with the climb standing twice before the new letter.
    EXPECT_EQ(race.sequence, "RCR");
    const glm::vec3 end = generator->GeneratedChunks().back()->EndPoint()->Position();
    // The race's last gate has to move out to the end point of the newest chunk, or the grown race
    // would still end at the old place.
    EXPECT_NEAR(race.wayGates.back()->GetTransform().Position().z, end.z, 1e-3f);
    generator->PreviewNextChunk("R", 0.5f);
    EXPECT_EQ(generator->AllPreviewSequence(), "RCCR");
}

TEST_F(InfiniteRaceGeneratorTest, APreviewAfterAChangeOfThemeIsBuiltFromTheNewTheme) {
    generator->StartRaceGeneration("R");
    RaceTheme& lagoon = *engine::Resources::Load<RaceTheme>("RaceThemes/Lagoon");
    // The theme changes between the start and the preview, so the first two records come from the
    // meadow and the joint and S after them from the lagoon. The pool floor is therefore looked up
    // in the last record.
    generator->SetBiome(lagoon);
    generator->PreviewNextChunk("S", 0.5f);
    ASSERT_EQ(Sequences(), (std::vector<std::string>{"B", "R", "RS", "S"}));
    const engine::Transform* floor =
        generator->GeneratedChunks().back()->chunk->GetTransform().Find("PoolFloor");
    ASSERT_NE(floor, nullptr);
    const auto* renderer = floor->GetSceneObject().GetComponent<engine::render::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->color.ToHexRgb(), "D9A066") << "the lagoon's sand, not the meadow's";
}

}  // namespace
}  // namespace game
