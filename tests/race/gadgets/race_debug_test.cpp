// The race debug tools on the shipped balancing and state graphs: the race times table, the
// stepping, the competitors' histories and the timelines picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/files.h"
#include "race/gadgets/debug/race_debug.h"
#include "race/simulation/balancing_fixture.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/core/race_executor.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "support/engine_test.h"

namespace game::racedebug {
namespace {

using deterministic::DeterministicTerrain;

// The fixture builds an inactive race object with its debug and visualizer components, and each
// test adds competitors under it before switching it on. SetRace then creates the executor and
// DoUpdate steps it, while ResolveGenerateCsv writes its table without either call. Files go to a
// temporary folder named after the running test, so tests do not read each other's output.
class RaceDebugTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        balancing = std::make_unique<deterministic::testing::Balancing>();
        folder =
            std::filesystem::temp_directory_path() /
            ("race_debug_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        root = &engine::SceneObject::Create("Race");
        // Off until the test has added its competitors: their links, gadget and stats are filled
        // in before anything under the root becomes active.
        root->SetActive(false);
        race = &root->AddComponent<DeterministicRaceDebug>();
        race->sequence = "RRsF";
        race->csvFolder = folder.string();
        visualizer = &root->AddComponent<DeterministicRaceVisualizer>();
        visualizer->raceDebug = race;
    }
    void TearDown() override {
        // Teardown runs against the order of SetUp: the race components go first, while the
        // balancing they were set up with still exists, and the engine goes last.
        engine::Object::DestroyImmediate(root);
        balancing.reset();
        std::filesystem::remove_all(folder);
        EngineTest::TearDown();
    }
    // Call this before the root is activated. The reference returned is to a component the scene
    // owns, valid until TearDown destroys the root.
    DeterministicCompetitorDebug& Competitor(const char* name, const char* gadget) {
        engine::SceneObject& object = engine::SceneObject::Create(name, &root->GetTransform());
        auto& competitor = object.AddComponent<DeterministicCompetitorDebug>();
        auto& view = object.AddComponent<DeterministicCompetitorVisualizer>();
        competitor.raceDebug = race;
        // The debug component and its visualizer point at each other, so both directions have to
        // be set.
        competitor.visualizer = &view;
        view.debug = &competitor;
        competitor.gadgetId = gadget;
        competitor.gadgetLevel = 2;
        // Equal stats on the four terrains give the run of 400s in the expected table rows, and
        // the level set above gives the 2 after the gadget id.
        for (const auto terrain : {DeterministicTerrain::Run, DeterministicTerrain::Swim,
                                   DeterministicTerrain::Climb, DeterministicTerrain::Fly}) {
            competitor.terrainStats.entries.push_back({terrain, 400});
        }
        return competitor;
    }

    std::unique_ptr<deterministic::testing::Balancing> balancing;
    std::filesystem::path folder;
    engine::SceneObject* root = nullptr;
    DeterministicRaceDebug* race = nullptr;
    DeterministicRaceVisualizer* visualizer = nullptr;
};

TEST_F(RaceDebugTest, TheRaceTimesTableListsTheCompetitorsByGadgetIdWhateverTheirOrder) {
    // Added in the reverse of the expected order, so a table in order of creation would fail the
    // last comparison of offsets.
    Competitor("Second", "gadget_wings");
    Competitor("First", "gadget_battery");
    root->SetActive(true);
    race->ResolveGenerateCsv();
    const auto text = engine::Files::Read(race->CSVPath());
    ASSERT_TRUE(text);
    const std::string header = std::string(DeterministicRaceDebug::CSV_HEADER) + "\n";
    // A reverse search limited to position 0 can only match at the very start, so this tests for a
    // prefix.
    ASSERT_EQ(text->rfind(header, 0), 0u) << *text;
    const size_t battery = text->find("RRsF,1400,400,400,400,400,gadget_battery,2,");
    const size_t wings = text->find("RRsF,1400,400,400,400,400,gadget_wings,2,");
    ASSERT_NE(battery, std::string::npos) << *text;
    ASSERT_NE(wings, std::string::npos) << *text;
    EXPECT_LT(battery, wings);
    EXPECT_EQ(*text, race->CsvText()) << "the file holds the table built";
}

TEST_F(RaceDebugTest, AnUnwritableFolderOnlyLogsTheErrorAndAnEmptyRaceWritesTheHeader) {
    root->SetActive(true);
    // A plain file stands where the table's folder should be.
    engine::Files::WriteAtomic(folder / "taken", "x");
    race->csvFolder = (folder / "taken" / "deeper").string();
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    race->ResolveGenerateCsv();
    // The sink writes to a local vector, so it is removed before the first ASSERT, which could
    // leave the test early with the sink still registered.
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].ends_with(
        "ERROR AT DeterministicRaceDebug.SaveCsv(...) | Could not save csv file"))
        << errors[0];
    EXPECT_FALSE(engine::Files::Exists(race->CSVPath()));
    // No competitor was added, so the table is the header line alone, and it can still be built
    // after the failed save.
    EXPECT_EQ(race->CsvText(), std::string(DeterministicRaceDebug::CSV_HEADER) + "\n");
}

TEST_F(RaceDebugTest, StepsNeedARaceAndStopAtItsEnd) {
    Competitor("Runner", "");
    root->SetActive(true);
    race->DoUpdate();  // before any race: nothing happens, nothing throws
    EXPECT_EQ(race->Executor(), nullptr);
    race->SetRace();
    ASSERT_NE(race->Executor(), nullptr);
    while (!race->Executor()->IsFinished()) race->DoUpdate();
    const float end = race->RaceState()->CurrentTime;
    // A copy, not a reference, so the step after the finish cannot change the value it is compared
    // with.
    const auto outputs = race->Executor()->Outputs();
    race->DoUpdate();
    EXPECT_EQ(race->RaceState()->CurrentTime, end);
    EXPECT_EQ(race->Executor()->Outputs().at(0).size(), outputs.at(0).size());
}

TEST_F(RaceDebugTest, TheHistoriesHoldOneSamplePerChangeAndThePictureDrawsThem) {
    auto& rocket = Competitor("Rocket", "gadget_rocket");
    root->SetActive(true);
    race->SetRace();
    while (!race->Executor()->IsFinished()) race->DoUpdate();
    const auto& view = *rocket.visualizer;
    // Each state machine has a history, even one that never left its first state: the loop below
    // also demands that none is empty.
    ASSERT_EQ(view.VisualizationPerController().size(), view.GetControllers().size());
    for (const auto& [controller, samples] : view.VisualizationPerController()) {
        ASSERT_FALSE(samples.empty());
        for (size_t i = 1; i < samples.size(); ++i) {
            // Positions must rise strictly, by more than a small tolerance, so two samples at what
            // is in effect the same place count as a failure.
            EXPECT_GT(samples[i].position - samples[i - 1].position, 0.00005f)
                << "a change in a step of no length replaces the sample before it";
        }
    }
    const auto& outputs = view.VisualizationOutputs();
    ASSERT_GE(outputs.size(), 2u);
    // Times rise strictly as well, so no two outputs share a moment. The loop starts at 1 because
    // each output is compared with the one before.
    for (size_t i = 1; i < outputs.size(); ++i) EXPECT_GT(outputs[i].time, outputs[i - 1].time);
    EXPECT_FLOAT_EQ(outputs.back().position, race->RaceState()->TotalDistance());
    // The curve holds one key for each recorded output.
    EXPECT_EQ(view.deterministicPositionCurve.Length(), outputs.size());

    const std::string picture = visualizer->TimelinesPicture();
    EXPECT_EQ(picture.rfind("<svg", 0), 0u);
    // The label is the name of the competitor's scene object, between the tags of a text element.
    EXPECT_NE(picture.find(">Rocket<"), std::string::npos);
    EXPECT_NE(picture.find("class=\"speed\""), std::string::npos);
    ASSERT_TRUE(race->SaveTimelinesPicture());
    EXPECT_EQ(engine::Files::Read(race->PicturePath()), picture);
}

TEST_F(RaceDebugTest, TheGraphWindowSeesTheCompetitorsStatesTimeAndSharedValues) {
    auto& rocket = Competitor("Rocket", "gadget_rocket");
    root->SetActive(true);
    // Starts at 1 so that the check for 0 shows the failed call resetting its output and not just
    // leaving it alone.
    float time = 1;
    EXPECT_FALSE(rocket.TryGetCurrentTime(time));
    EXPECT_EQ(time, 0);
    race->SetRace();
    race->DoUpdate();
    EXPECT_TRUE(rocket.TryGetCurrentTime(time));
    EXPECT_EQ(time, race->RaceState()->CurrentTime);
    const auto& controllers = rocket.GetControllers();
    ASSERT_EQ(controllers.size(), 3u) << "terrain, gadget and perma-boost machines";
    for (const auto& controller : controllers) {
        // Being current is judged across the machines: a state counts if any one of the three is
        // in it, and null never does.
        EXPECT_TRUE(rocket.IsCurrentState(controller->Parameters()->CurrentState));
    }
    EXPECT_FALSE(rocket.IsCurrentState(nullptr));
    engine::OrderedMap<std::string, std::string> shared;
    // Index 1 is the gadget machine, following the order terrain, gadget, perma-boost.
    EXPECT_TRUE(rocket.TryGetSharedParameters(controllers[1]->Graph(), shared));
    EXPECT_FALSE(rocket.TryGetSharedParameters(nullptr, shared));
}

}  // namespace
}  // namespace game::racedebug
