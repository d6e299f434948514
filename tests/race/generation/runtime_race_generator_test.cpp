// The run-time generator on the shipped meadow theme: which pieces a sequence gives, where they
// chain, the gates they carry, and the errors of themes that lack a piece.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/terrain/terrain_wrapper.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Each test turns a string of terrain letters into a race through the generator, then reads back
// the generator's records, one per piece laid, and the objects under the race container. The
// parameters travel both ways: GenerateRace fills in the chunks container and can correct the
// number of racers, so a test keeps them in a variable and inspects them after the call. SetUp
// brings in the terrain wrapper and the theme before any race is built.
class RuntimeRaceGeneratorTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Addressables::Instantiate("race/generation/terrain_wrapper");
        theme = engine::Resources::Load<RaceTheme>("RaceThemes/Meadow");
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null theme.
        ASSERT_NE(theme, nullptr);
    }

    // Every call creates its own Race object, so two sets of parameters in one test never build
    // into the same container. chunksContainer stays unset here because GenerateRace provides it.
    RuntimeRaceGenerationParameters Parameters(std::string sequence, int racers = 6) {
        RuntimeRaceGenerationParameters parameters;
        parameters.sequence = std::move(sequence);
        parameters.raceTheme = engine::Ref<RaceTheme>(theme);
        parameters.numberOfChamps = racers;
        parameters.raceContainer =
            engine::Ref<engine::Transform>(&engine::SceneObject::Create("Race").GetTransform());
        return parameters;
    }

    // Valid only after GenerateRace, which supplies the container read here.
    static std::vector<std::string> Groups(const RuntimeRaceGenerationParameters& parameters) {
        std::vector<std::string> names;
        for (engine::Transform* child : parameters.chunksContainer->Children())
            names.push_back(child->GetSceneObject().Name());
        return names;
    }

    static std::vector<std::string> Sequences(const RuntimeRaceGenerator& generator) {
        std::vector<std::string> sequences;
        for (const auto& record : generator.GeneratedChunks())
            sequences.push_back(record->associatedSequence);
        return sequences;
    }

    RaceTheme* theme = nullptr;
};

TEST_F(RuntimeRaceGeneratorTest, ChainsStartLettersTransitionsAndEnd) {
    // A change of letter puts a two-letter transition between pieces; equal neighbours get none.
    // The course begins and ends on R: SR gains an RS before its S, and RC gains a CR before E. A
    // lone C has no piece of its own, so RCR goes straight from RC to CR, while RCCR keeps one C
    // between them. Lowercase letters are terrains apart from their capitals, hence Rc and sR.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"R", {"B", "R", "E"}},
        {"SR", {"B", "RS", "S", "SR", "R", "E"}},
        {"RCR", {"B", "R", "RC", "CR", "R", "E"}},
        {"RCCR", {"B", "R", "RC", "C", "CR", "R", "E"}},
        {"RC", {"B", "R", "RC", "CR", "E"}},
        {"RSCFR", {"B", "R", "RS", "S", "SC", "CF", "F", "FR", "R", "E"}},
        {"RcrsR", {"B", "R", "Rc", "cr", "r", "rs", "s", "sR", "R", "E"}},
    };
    for (const auto& [sequence, expected] : cases) {
        RuntimeRaceGenerator generator;
        auto parameters = Parameters(sequence);
        EXPECT_NE(generator.GenerateRace(parameters), nullptr);
        EXPECT_EQ(Sequences(generator), expected) << sequence;
        // No frame runs inside the loop, so the removal has to be immediate for the next case to
        // start without this race.
        engine::Object::DestroyImmediate(&parameters.raceContainer->GetSceneObject());
    }
}

TEST_F(RuntimeRaceGeneratorTest, NamesGroupsByTheChunksBeforeThem) {
    RuntimeRaceGenerator generator;
    auto parameters = Parameters("SR");
    generator.GenerateRace(parameters);
    // SR gives six records: B, RS, S, SR, R and E. The transition ahead of the first letter has a
    // name of its own but still counts, so S, the third record, is Chunk2.
    const std::vector<std::string> expected{"StartChunk", "StartTransition", "Chunk2",
                                            "Chunk3",     "Chunk4",          "EndChunk",
                                            "EndIsland",  "Islands",         "Combined Mesh"};
    EXPECT_EQ(Groups(parameters), expected);
}

TEST_F(RuntimeRaceGeneratorTest, EachChunkStartsWhereTheLastEnded) {
    RuntimeRaceGenerator generator;
    auto parameters = Parameters("RSCFR");
    generator.GenerateRace(parameters);
    const auto& chunks = generator.GeneratedChunks();
    for (size_t i = 1; i < chunks.size(); ++i) {
        // A record may come without a chunk object, and then has no start position to compare.
        if (!chunks[i]->chunk) continue;
        const glm::vec3 previousEnd = chunks[i - 1]->EndPoint()->Position();
        glm::vec3 start = chunks[i]->chunk->GetTransform().Position();
        EXPECT_NEAR(glm::distance(start, previousEnd), 0, 1e-3f) << chunks[i]->associatedSequence;
    }
    // The fly descends at 45 degrees: 20 units give 14.14 down and 14.14 forward.
    const EditorRaceChunk& fly = *chunks[6];
    ASSERT_EQ(fly.associatedSequence, "F");
    const glm::vec3 drop = fly.EndPoint()->Position() - fly.StartPoint()->Position();
    EXPECT_NEAR(drop.y, -14.1421f, 1e-3f);
    EXPECT_NEAR(drop.z, 14.1421f, 1e-3f);
}

TEST_F(RuntimeRaceGeneratorTest, FlyAngleIsMeasuredFromTheVertical) {
    // The 20 units of flight split into cosine down and sine forward: 0 degrees drops straight
    // down, 90 goes level.
    for (const auto& [angle, down, forward] :
         {std::tuple{0.0f, 20.0f, 0.0f}, std::tuple{90.0f, 0.0f, 20.0f}}) {
        RuntimeRaceGenerator generator;
        auto parameters = Parameters("RFR");
        parameters.flyAngle = angle;
        generator.GenerateRace(parameters);
        const EditorRaceChunk& fly = *generator.GeneratedChunks()[3];
        const glm::vec3 drop = fly.EndPoint()->Position() - fly.StartPoint()->Position();
        EXPECT_NEAR(-drop.y, down, 1e-3f) << angle;
        EXPECT_NEAR(drop.z, forward, 1e-3f) << angle;
    }
}

TEST_F(RuntimeRaceGeneratorTest, TheSameSequenceGivesTheSamePiecesFromANewOrAUsedGenerator) {
    // Generates once and lists each record's chunk, left side and right side. A dash holds the
    // place of an absent piece, so equal races line up entry by entry.
    const auto pieces = [&](RuntimeRaceGenerator& generator) {
        auto parameters = Parameters("RSRSRCR");
        generator.GenerateRace(parameters);
        std::vector<std::string> names;
        for (const auto& record : generator.GeneratedChunks()) {
            for (const auto* piece :
                 {record->chunk.Get(), record->leftSide.Get(), record->rightSide.Get()}) {
                names.push_back(piece ? piece->Name() : "-");
            }
        }
        return names;
    };
    RuntimeRaceGenerator fresh;
    const std::vector<std::string> first = pieces(fresh);
    // Kept after a wider race whose parameters are gone, as the lobby's preview keeps its own.
    RuntimeRaceGenerator used;
    {
        auto earlier = Parameters("RFCSR", 10);
        used.GenerateRace(earlier);
    }
    // Both second runs are held against the very first list, so nothing left in a generator by its
    // previous race may affect the choice.
    EXPECT_EQ(pieces(used), first);
    EXPECT_EQ(pieces(fresh), first);
}

TEST_F(RuntimeRaceGeneratorTest, RepeatsWidenTheTrackForManyRacersAndNeverGoNegative) {
    const std::pair<int, size_t> cases[] = {{6, 0}, {10, 1}, {3, 0}, {1, 0}, {0, 0}};
    for (const auto& [racers, repeats] : cases) {
        RuntimeRaceGenerator generator;
        auto parameters = Parameters("R", racers);
        generator.GenerateRace(parameters);
        for (const auto& record : generator.GeneratedChunks())
            EXPECT_EQ(record->duplicatedChunks.size(), repeats) << racers;
        // Zero racers is replaced by 6 in the caller's own parameters, not just inside the
        // generator.
        if (racers == 0) {
            EXPECT_EQ(parameters.numberOfChamps, 6);
        }
    }
}

TEST_F(RuntimeRaceGeneratorTest, RaceGatesChangeTerrainWhereThePiecesSay) {
    RuntimeRaceGenerator generator;
    auto parameters = Parameters("RSCFR");
    generator.GenerateRace(parameters);
    std::string terrains;
    size_t gates = 0;
    for (const auto& record : generator.GeneratedChunks()) {
        for (WayGate* gate : record->WayGates()) {
            ++gates;
            EXPECT_EQ(gate->cutsVectors.size(), 6u);
            EXPECT_EQ(gate->GetTransform().LocalScale().x, 21);
            // Only gates that change terrain add a letter. In record order the letters spell the
            // sequence itself, so a missing, doubled or misplaced change breaks the comparison.
            if (gate->changeTerrain) terrains += TerrainWrapper::GetCharFromWayGate(*gate);
        }
    }
    EXPECT_EQ(terrains, "RSCFR");
    EXPECT_GE(gates, 6u);  // five terrain changes, the finish, and those the cameras added
    ASSERT_NE(parameters.raceContainer->Find("WayGates"), nullptr);
}

TEST_F(RuntimeRaceGeneratorTest, APreviewIsTiltedOnItsLayerWithoutGates) {
    RuntimeRaceGenerator generator;
    auto parameters = Parameters("RSR");
    parameters.isRacePreview = true;
    // Null is the normal result for a preview and no sign of failure: the chunks are built all the
    // same, as the checks below use them.
    EXPECT_EQ(generator.GenerateRace(parameters), nullptr);
    EXPECT_EQ(parameters.raceContainer->Find("WayGates"), nullptr);
    EXPECT_EQ(parameters.raceContainer->GetSceneObject().Layer(),
              engine::Layers::NameToLayer("RacePreview"));
    EXPECT_EQ(parameters.chunksContainer->Child(0)->GetSceneObject().Layer(),
              engine::Layers::NameToLayer("RacePreview"));
    // A tilt of -35 degrees reads back as 325, its equal between 0 and 360.
    EXPECT_NEAR(parameters.chunksContainer->LocalEulerAngles().z, 325, 1e-3f);
}

TEST_F(RuntimeRaceGeneratorTest, RefusesAnEmptySequenceBeforeBuildingAnything) {
    RuntimeRaceGenerator generator;
    auto parameters = Parameters("");
    EXPECT_THROW(generator.GenerateRace(parameters), std::invalid_argument);
    EXPECT_EQ(parameters.raceContainer->ChildCount(), 0u);
}

TEST_F(RuntimeRaceGeneratorTest, AThemeWithoutATransitionStopsWithItsMessage) {
    RaceTheme& partial = engine::New<RaceTheme>();
    partial.SetName("Partial");
    for (const RaceModule& module : theme->defaultModules) {
        if (module.status != ModuleStatus::RunToSwim) partial.defaultModules.push_back(module);
    }
    // RSR meets the absent transition mid-course, SR already between the start piece and its first
    // letter; both must end in the same message.
    for (const std::string sequence : {"RSR", "SR"}) {
        RuntimeRaceGenerator generator;
        auto parameters = Parameters(sequence);
        parameters.raceTheme = engine::Ref<RaceTheme>(&partial);
        try {
            generator.GenerateRace(parameters);
            ADD_FAILURE() << sequence;
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(),
                         "[_current_parameters.raceTheme] Transition from R to S is not defined in "
                         "the race theme")
                << sequence;
        }
    }
    RaceTheme& empty = engine::New<RaceTheme>();
    empty.SetName("Empty");
    RuntimeRaceGenerator generator;
    auto parameters = Parameters("R");
    parameters.raceTheme = engine::Ref<RaceTheme>(&empty);
    // A theme with no modules at all throws runtime_error, which a handler for the logic_error
    // above would not catch.
    EXPECT_THROW(generator.GenerateRace(parameters), std::runtime_error);
    engine::Object::DestroyImmediate(&partial);
    engine::Object::DestroyImmediate(&empty);
}

}  // namespace
}  // namespace game
