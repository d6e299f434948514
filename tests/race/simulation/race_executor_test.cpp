/*
 * Drives DeterministicRaceExecutor over short tracks and checks the recorded outputs against times
 * worked out by hand, then tests the result type and the graph parser on their own. The executor
 * tests share one pattern: add racers whose records point to a state graph, call Start to make
 * controllers and executor, then read the outputs by racer index. The graphs are passed as raw
 * pointers, so each must outlive the race that uses it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/stable_sort.h"
#include <cmath>
#include <stdexcept>

#include "race/simulation/graph/graph_reader.h"
#include "race_fixture.h"

namespace game::deterministic {
namespace {

using testing::GraphPath;
using testing::RaceSetup;
using testing::Speeds;
using testing::TerrainData;

class TerrainRace : public ::testing::Test {
protected:
    // Read anew for each test, so parameters left in its states by one test cannot reach the next.
    std::unique_ptr<DeterministicStateMachineGraph> terrain =
        ReadStateMachineGraph(GraphPath("terrain.json"));
};

TEST_F(TerrainRace, SixRacersChangeSpeedAtEachTerrainAndFinishInOrderOfTheirLastOutputs) {
    RaceSetup setup("RRsCCfRS");
    // The track is Run 40, Swim 10, Climb 40, Fly 10, Run 20, Swim 20. Racer 0 thus needs 60/10 +
    // 30/5 + 40/4 + 10/8 = 23.25 seconds.
    const Speeds speeds[] = {{10, 5, 4, 8}, {9, 6, 5, 7}, {8, 7, 6, 6},
                             {11, 4, 3, 9}, {7, 8, 7, 5}, {10, 10, 10, 10}};
    for (const auto& racer : speeds) {
        auto& competitor = setup.AddRacer();
        competitor.CompetitorData->AddData(TerrainData(racer), terrain.get());
    }
    auto executor = setup.Start();
    const auto& outputs = executor->Resolve();
    ASSERT_EQ(outputs.size(), 6u);
    const auto& track = setup.race->RaceData->TerrainDatas();
    std::vector<std::pair<float, int>> finish;
    for (const auto& [index, timeline] : outputs) {
        // One output per segment entered, then the finish with the speed set back to 0.
        ASSERT_EQ(timeline.size(), track.size() + 1) << index;
        const Speeds& s = speeds[index];
        for (size_t i = 0; i < track.size(); ++i) {
            EXPECT_EQ(timeline[i].TerrainData, track[i].get());
            // The ratio counts within the segment, not over the track, so it starts again near 0
            // at every entry.
            EXPECT_NEAR(timeline[i].PositionRatio, 0, 1e-5);
            // Terrain kinds are the flags 1, 2, 4 and 8, so kind - 1 picks slot 0, 1, 3 or 7, and
            // the zeros fill the slots between.
            const float expected[] = {s.run, s.swim, 0, s.climb, 0, 0, 0, s.fly};
            const auto kind = static_cast<int>(track[i]->terrainType);
            EXPECT_EQ(timeline[i].Speed, expected[kind - 1]) << index << " " << i;
            if (i > 0) EXPECT_GT(timeline[i].Time, timeline[i - 1].Time);
        }
        EXPECT_EQ(timeline.back().Speed, 0);
        EXPECT_FLOAT_EQ(timeline.back().PositionRatio, 1);
        finish.emplace_back(timeline.back().Time, index);
    }
    EXPECT_EQ(outputs.at(0).front().Time, 0);
    // Racer 5 runs at 10 everywhere over 140 units.
    EXPECT_NEAR(outputs.at(5).back().Time, 14, 1e-4);
    // The pairs sort by time first, which gives the order 5, 4, 2, 1, 0, 3. The strict comparison
    // below then shows that no two racers tie; the closest are 4 and 2, at about 20.04 and 20.12
    // seconds.
    engine::StableSort(finish);
    for (size_t i = 1; i < finish.size(); ++i) {
        EXPECT_LT(finish[i - 1].first, finish[i].first);
    }
}

TEST_F(TerrainRace, GroupsControllersDueWithinTheTolerance) {
    // Single-state graphs fall back on the time to the finish: 10 units at the given speeds.
    auto single = ParseStateMachineGraph(R"({"nodes": [{"name": "Run", "type": "TerrainState",
        "initializer": {"type": "TerrainSpeedFromCompetitorInitializer", "terrain": "Run"}}]})",
                                         "single");
    const struct {
        std::vector<float> delays;
        float step;
        size_t finishedInFirstStep;
    } cases[] = {{{1.0f, 1.00008f, 0.99995f}, 0.99995f, 1}, {{1.0f, 1.0002f}, 1.0f, 1}};
    for (const auto& c : cases) {
        RaceSetup setup("r");
        for (const float delay : c.delays) {
            // A racer with delay d runs the 10 units at 10/d and so needs d seconds: 1.00008 gives
            // a speed of about 9.9992. Only the run speed is set, which is enough on a track of
            // one Run.
            setup.AddRacer().CompetitorData->AddData(TerrainData({10.0f / delay}), single.get());
        }
        auto executor = setup.Start();
        // Start alone takes the race to its first step, so the clock already stands at the
        // smallest delay, wherever that is in the list.
        EXPECT_FLOAT_EQ(setup.race->CurrentTime, c.step);
        size_t recorded = 0;
        for (const auto& [index, timeline] : executor->Outputs()) recorded += timeline.size();
        EXPECT_EQ(recorded, c.finishedInFirstStep);
        executor->Resolve();
    }
}

TEST_F(TerrainRace, ResolvesEachRacerAloneAndLeavesNoController) {
    RaceSetup setup("RsC");
    for (float speed : {8.0f, 9.0f, 10.0f}) {
        setup.AddRacer().CompetitorData->AddData(TerrainData({speed, speed, speed, speed}),
                                                 terrain.get());
    }
    auto executor = setup.Start();
    const auto& outputs = executor->ResolveIndependently();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_TRUE(executor->Controllers().empty());
    EXPECT_NEAR(outputs.at(0).back().Time, 50.0f / 8, 1e-4);
    EXPECT_NEAR(outputs.at(2).back().Time, 5, 1e-4);
    // The racers share this graph, and its terrain states keep parameters in a dictionary; an
    // empty one shows that nothing of the removed controllers stays behind.
    for (const auto& node : terrain->Nodes()) {
        if (auto* state = dynamic_cast<TerrainState*>(node.get())) {
            EXPECT_TRUE(state->ParameterDictionary().empty());
        }
    }
}

TEST_F(TerrainRace, StopsWhenARacerCannotMove) {
    RaceSetup setup("RS");
    setup.AddRacer().CompetitorData->AddData(TerrainData({10, 10, 10, 10}), terrain.get());
    // Racer 1 runs 20 units in 2 seconds, then stands at speed 0 in the water, so the time to its
    // next change is not finite.
    setup.AddRacer().CompetitorData->AddData(TerrainData({10, 0, 10, 10}), terrain.get());
    try {
        setup.Start()->Resolve();
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "ERROR AT DeterministicRaceExecutor.TryUpdate() | No finite delay for "
                     "competitor 1");
    }
}

TEST_F(TerrainRace, FailsSetUpWithoutTerrainSpeeds) {
    RaceSetup setup("RS");
    struct Other : IDeterministicData {};
    // Records are kept by type, so this one leaves the terrain speeds missing although the graph
    // is there. Start itself must throw, before anything is resolved.
    setup.AddRacer().CompetitorData->AddData(std::make_shared<Other>(), terrain.get());
    try {
        setup.Start();
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "ERROR AT TerrainSpeedFromCompetitorInitializer.InitializeParameters(...) | "
                     "Could not fetch TerrainStateMachineData");
    }
}

TEST(DeterministicRaceResult, MeasuresTheDistanceToAnOutput) {
    auto race = std::make_shared<DeterministicRaceState>("RRsF");
    auto& racer = race->AddCompetitor();
    racer.CharacterSpeed.SetRawValue(1);
    // 45 units lie 5 into the Swim segment of 10, hence ratio 0.5, and back again 40 + 0.5 * 10 =
    // 45. At speed 1 the time is 45 as well.
    race->Update(45);
    DeterministicRaceResult result(race->RaceData);
    result.AddOutput(DeterministicCompetitorOutput(*race, racer));
    EXPECT_FLOAT_EQ(result.RaceOutputs()[0].PositionRatio, 0.5f);
    EXPECT_FLOAT_EQ(result.GetTotalDistToOutput(result.RaceOutputs()[0]), 45);
    EXPECT_FLOAT_EQ(result.Duration, 45);
}

TEST(StateGraphFile, NamesTheFileAndNodeOfAFault) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "broken.json: "},
        {R"({"nodes": [{"name": "A", "type": "Teleport"}]})", "unknown node type \"Teleport\""},
        {R"({"nodes": [{"name": "A", "type": "DoNothingState", "transitions": ["B"]}]})",
         "no node is named \"B\""},
        {R"({"nodes": [{"name": "A", "type": "IsTerrain"}]})", "the graph has no entry state"},
    };
    for (const auto& c : cases) {
        try {
            ParseStateMachineGraph(c.text, "broken.json");
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            // rfind from position 0 can match only at the start, so this asks that the message
            // begins with the file name.
            EXPECT_EQ(std::string(error.what()).rfind("broken.json", 0), 0u);
        }
    }
}

}  // namespace
}  // namespace game::deterministic
