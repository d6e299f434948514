/*
 * Resolves races for one racer and compares the finishing time and events with values worked out
 * by hand. A track is spelled as letters, each standing for 20 units of one terrain, and the racer
 * gets terrain speeds plus a gadget or perma boost, each paired with its state machine graph. The
 * graphs come from one manager that is started before the first fixture test and shared by the
 * rest. The last test stands apart: it starts its own manager on files it writes, one of them
 * broken.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/base/log.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race_fixture.h"

namespace game::deterministic {
namespace {

using testing::RaceSetup;
using testing::Speeds;
using testing::TerrainData;

constexpr auto kRun = DeterministicTerrain::Run;
constexpr auto kSwim = DeterministicTerrain::Swim;
constexpr auto kClimb = DeterministicTerrain::Climb;
constexpr auto kFly = DeterministicTerrain::Fly;

class GadgetRace : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the graph files are loaded a single time. The racers
    // receive graph pointers obtained from this manager, which is why it is deleted only after the
    // last test of the suite.
    static void SetUpTestSuite() {
        manager = new DeterministicStateMachineManager();
        manager->Start(DeterministicStateMachineManager::DefaultAssetPath());
    }
    static void TearDownTestSuite() { delete manager; }

    /// Resolves one racer with the gadget on the track and answers its timeline.
    std::vector<DeterministicCompetitorOutput> Race(
        const std::string& sequence, std::shared_ptr<GadgetStateMachineData> gadget,
        Speeds speeds = {10, 5, 4, 8}) {
        // The default speeds are Run 10, Swim 5, Climb 4 and Fly 8, so without a gadget a letter R
        // takes 20 / 10 = 2 and a letter S takes 20 / 5 = 4.
        RaceSetup setup(sequence);
        auto& racer = setup.AddRacer();
        racer.CompetitorData->AddData(TerrainData(speeds), manager->TerrainGraph());
        if (gadget) {
            DeterministicStateMachineGraph* graph = nullptr;
            // ASSERT_TRUE cannot be used here, because on failure it returns without a value and
            // this method returns a vector.
            EXPECT_TRUE(manager->TryGetGadgetGraph(gadget->Type, graph));
            racer.CompetitorData->AddData(gadget, graph);
        }
        auto executor = setup.Start();
        return executor->Resolve().at(0);
    }

    static std::shared_ptr<GadgetStateMachineData> Record(
        GadgetStateMachineType type, std::vector<std::shared_ptr<GadgetStateMachineExtraData>> effects) {
        return std::make_shared<GadgetStateMachineData>("gadget", 1, type, GadgetSharedData{},
                                                        std::move(effects));
    }

    // Joins the events into one string so that a test can search for a single event without
    // depending on its position among the others.
    static std::string EventsOf(const DeterministicCompetitorOutput& output) {
        std::string text;
        for (const auto& event : output.Events) text += event->ToString() + ";";
        return text;
    }

    static DeterministicStateMachineManager* manager;
};

DeterministicStateMachineManager* GadgetRace::manager = nullptr;

TEST_F(GadgetRace, LoadsEveryGraphOfTheGame) {
    EXPECT_TRUE(manager->IsStarted());
    // The bounds cover the enumerator values 0 to 6; a type added beyond them is not checked until
    // the limit is raised.
    for (int type = 0; type <= 6; ++type) {
        DeterministicStateMachineGraph* graph = nullptr;
        EXPECT_TRUE(manager->TryGetGadgetGraph(static_cast<GadgetStateMachineType>(type), graph));
        ASSERT_NE(graph, nullptr);
        EXPECT_GT(graph->Transitions().size(), 0u);
    }
    EXPECT_NE(manager->PermaBoostGraph(), nullptr);
}

TEST_F(GadgetRace, BonusAndMalusChangeTheSpeedOnTheirTerrainsForTheirDistance) {
    // The numbers after the terrain are the distance, the number of uses and the speed factor,
    // with -1 for no limit. The bonus thus covers the first 10 units of Swim once, and the malus
    // the whole Climb.
    auto bonus = std::make_shared<GadgetStateMachineExtraData>(GadgetStateMachineRemoteLink::Bonus,
                                                               kSwim, 10, 1, 2.0f);
    auto malus = std::make_shared<GadgetStateMachineExtraData>(GadgetStateMachineRemoteLink::Malus,
                                                               kClimb, -1, -1, 0.5f);
    const auto timeline = Race("RSSCR", Record(GadgetStateMachineType::BonusMalus, {bonus, malus}));
    // Run 20 at 10, Swim 10 at 5 x 2 and 30 at 5, Climb 20 at 4 x 0.5, Run 20 at 10.
    ASSERT_EQ(timeline.size(), 6u);
    EXPECT_EQ(timeline[1].Speed, 10);
    EXPECT_NE(EventsOf(timeline[1]).find("GadgetBonusSpeedEnterEvent(10,2,Swim)"), std::string::npos);
    EXPECT_EQ(timeline[2].Speed, 5);
    EXPECT_NE(EventsOf(timeline[2]).find("GadgetBonusSpeedExitEvent(gadgetUseCount,0,0)"),
              std::string::npos);
    EXPECT_EQ(timeline[3].Speed, 2);
    EXPECT_EQ(timeline[4].Speed, 10);
    EXPECT_NEAR(timeline.back().Time, 2 + 1 + 6 + 10 + 2, 1e-4);
}

// Zero uses must be told apart from -1, which is unlimited. If the bonus still worked, the Run
// would take 20 / 30 instead of 2, and the total would fall below 6.
TEST_F(GadgetRace, GadgetsWithoutUsesLeftDoNothing) {
    auto bonus = std::make_shared<GadgetStateMachineExtraData>(GadgetStateMachineRemoteLink::Bonus,
                                                               kRun, -1, 0, 3.0f);
    auto malus = std::make_shared<GadgetStateMachineExtraData>(GadgetStateMachineRemoteLink::Malus,
                                                               DeterministicTerrain::None, -1, 0, 0);
    const auto timeline = Race("RS", Record(GadgetStateMachineType::BonusMalus, {bonus, malus}));
    EXPECT_NEAR(timeline.back().Time, 2 + 4, 1e-4);
}

TEST_F(GadgetRace, BoostPlaysItsThreeStepsInARow) {
    // The lists are read in parallel: step one is 10 units at factor 2, step two 10 units at 1.5,
    // step three 20 units at 1.2. The single use covers all three, and the remaining 40 of the 80
    // units are run at normal speed.
    auto boost = std::make_shared<ChainedEvolutiveGadgetStateMachineExtraData>(
        kRun, std::vector<float>{10, 10, 20}, 1, std::vector<float>{2.0f, 1.5f, 1.2f});
    const auto timeline = Race("RRRR", Record(GadgetStateMachineType::Boost, {boost}));
    // 10 at 20, 10 at 15, 20 at 12, 40 at 10.
    EXPECT_NEAR(timeline.back().Time, 0.5f + 10.0f / 15 + 20.0f / 12 + 4, 1e-4);
    std::string events;
    for (const auto& output : timeline) events += EventsOf(output);
    EXPECT_NE(events.find("GadgetBoostEnterEvent(2)"), std::string::npos);
}

TEST_F(GadgetRace, LoadingChargesOnItsTerrainAndSpendsTheGaugeOnTheBonusTerrain) {
    // Charged over 20 units of kSwim, spent over up to 40 units of Run at twice the speed.
    auto charge = std::make_shared<ChargeGadgetStateMachineExtraData>(kRun, 40, -1, 2.0f, kSwim, 20);
    const auto timeline = Race("SRRR", Record(GadgetStateMachineType::Loading, {charge}));
    std::string events;
    for (const auto& output : timeline) events += EventsOf(output);
    EXPECT_NE(events.find("GadgetChargedEvent"), std::string::npos);
    EXPECT_NE(events.find("GadgetChargeTransferEnterEvent(1,40,1)"), std::string::npos);
    // Swim 20 at 5, Run 40 at 20, Run 20 at 10.
    EXPECT_NEAR(timeline.back().Time, 4 + 2 + 2, 1e-3);
}

TEST_F(GadgetRace, TerrainSwitchRunsAtTheSpeedOfTheOtherTerrain) {
    // The factor of 1 leaves the terrain swap as the only effect: the Climb is covered at the Fly
    // speed, 20 / 8 = 2.5, instead of 20 / 4 = 5.
    auto swap = std::make_shared<TerrainSwitchGadgetStateMachineExtraData>(kClimb, -1, -1, 1.0f, kFly);
    const auto timeline = Race("RC", Record(GadgetStateMachineType::TerrainSwitch, {swap}));
    EXPECT_NEAR(timeline.back().Time, 2 + 20.0f / 8, 1e-4);
}

// Unlike the chained boost, one use plays one step only. Each Swim section here is a new use, so
// the boosted distance grows from 5 to 10 to 20 units, with Run sections in between at normal
// speed.
TEST_F(GadgetRace, EvolutiveDistancePlaysTheNextStepOnEachUse) {
    auto steps = std::make_shared<SplitEvolutiveGadgetStateMachineExtraData>(
        kSwim, std::vector<float>{5, 10, 20}, -1, std::vector<float>{2.0f, 2.0f, 2.0f});
    const auto timeline = Race("SRSRS", Record(GadgetStateMachineType::EvolutiveDistance, {steps}));
    // Swim: 5 at 10 then 15 at 5; Run 20 at 10; Swim: 10 at 10, 10 at 5; Run; Swim 20 at 10.
    EXPECT_NEAR(timeline.back().Time, 0.5f + 3 + 2 + 1 + 2 + 2 + 2, 1e-4);
}

TEST_F(GadgetRace, StacksGrowOnTheirTerrainsAndRaiseTheFactor) {
    // The change in the number of stacks for each terrain. The record also limits the count to
    // between 0 and 2, so Swim's -5 takes one stack down to 0 and not to -4, as the second event
    // below shows.
    auto stacks = std::make_shared<StackGadgetStateMachineExtraData::StacksByTerrain>();
    (*stacks)[kRun] = 1;
    (*stacks)[kSwim] = -5;
    (*stacks)[kClimb] = 0;
    (*stacks)[kFly] = 0;
    auto curve = std::make_shared<gamedata::CurvePoints>(
        gamedata::CurvePoints{{"stack", 0, 0, 0}, {"stack", 1, 2, 1}});
    auto stack = std::make_shared<StackGadgetStateMachineExtraData>(
        GadgetStateMachineRemoteLink::Stack, curve, 0, 2, kRun, stacks, -1, -1, 1.0f);
    const auto timeline = Race("RSR", Record(GadgetStateMachineType::Stack, {stack}));
    std::string events;
    for (const auto& output : timeline) events += EventsOf(output);
    EXPECT_NE(events.find("GadgetStackingEvent(1,Run,0,1)"), std::string::npos);
    EXPECT_NE(events.find("GadgetStackingEvent(0,Swim,1,0)"), std::string::npos);
    // One stack on the first Run (x1.5), none on kSwim, one again on the last Run.
    EXPECT_NEAR(timeline.back().Time, 20.0f / 15 + 20.0f / 7.5f + 20.0f / 15, 1e-4);
}

// With no gadget, or with a malus alone, the event reports 0 uses and an infinite distance. Once a
// bonus stands behind the malus, its 3 uses and distance of 40 are reported. No race is resolved,
// so the records need no graph.
TEST_F(GadgetRace, InitEventReportsTheFirstEffectThatIsNotAMalus) {
    RaceSetup setup("R");
    auto& racer = setup.AddRacer();
    EXPECT_EQ(CompetitorInitEvent(racer).ToString(), "CompetitorInitEvent(0,Infinity)");
    auto malus = std::make_shared<GadgetStateMachineExtraData>(GadgetStateMachineRemoteLink::Malus,
                                                               kSwim, 5, 2, 0.5f);
    racer.CompetitorData->AddData(Record(GadgetStateMachineType::BonusMalus, {malus}), nullptr);
    EXPECT_EQ(CompetitorInitEvent(racer).ToString(), "CompetitorInitEvent(0,Infinity)");
    auto bonus = std::make_shared<GadgetStateMachineExtraData>(GadgetStateMachineRemoteLink::Bonus,
                                                               kSwim, 40, 3, 1.5f);
    racer.CompetitorData->AddData(Record(GadgetStateMachineType::BonusMalus, {malus, bonus}), nullptr);
    EXPECT_EQ(CompetitorInitEvent(racer).ToString(), "CompetitorInitEvent(3,40)");
}

TEST_F(GadgetRace, MissingGadgetDataStopsTheSetUp) {
    RaceSetup setup("RS");
    auto& racer = setup.AddRacer();
    racer.CompetitorData->AddData(TerrainData({}), manager->TerrainGraph());
    DeterministicStateMachineGraph* graph = nullptr;
    manager->TryGetGadgetGraph(GadgetStateMachineType::BonusMalus, graph);
    // A valid data object of the wrong kind: it is attached to a real gadget graph, but the
    // graph's initializer looks for a gadget record and finds none.
    struct NotAGadget : IDeterministicData {};
    racer.CompetitorData->AddData(std::make_shared<NotAGadget>(), graph);
    try {
        // The exception has to come from Start, before anything is resolved. FAIL is reached only
        // if nothing was thrown, and an exception of another type leaves the test body, which
        // GoogleTest also counts as a failure.
        setup.Start();
        FAIL();
    } catch (const std::invalid_argument& error) {
        // The whole message is compared, so rewording it in the initializer means changing it here
        // too.
        EXPECT_STREQ(error.what(),
                     "ERROR AT GadgetSpeedFromBonusTypeInitializer.InitializeParameters(...) | "
                     "Could not fetch GadgetStateMachineData");
    }
}

TEST_F(GadgetRace, StartAndEndPermaBoostsSpeedTheirZonesUp) {
    PermaBoostTerrainMap start;
    // Each entry is a speed factor and a zone length. The start zone is the first 15 units, and
    // the end zone is counted back from the finish, so the last 10 units of Swim go at 5 x 2. The
    // Fly entry has no effect because the track ends in Swim.
    start[kRun] = {1.5f, 15};
    PermaBoostTerrainMap end;
    end[kSwim] = {2.0f, 10};
    end[kFly] = {3.0f, 10};
    RaceSetup setup("RRS");
    auto& racer = setup.AddRacer();
    racer.CompetitorData->AddData(TerrainData({10, 5, 4, 8}), manager->TerrainGraph());
    racer.CompetitorData->AddData(std::make_shared<PermaBoostStateMachineData>(start, end),
                                  manager->PermaBoostGraph());
    const auto timeline = setup.Start()->Resolve().at(0);
    // 15 at 15, 25 at 10, 10 at 5, 10 at 10.
    EXPECT_NEAR(timeline.back().Time, 1 + 2.5f + 2 + 1, 1e-4);
    std::string events;
    for (const auto& output : timeline) events += EventsOf(output);
    EXPECT_NE(events.find("PermaBoostSpeedEnterEvent(Run,Start)"), std::string::npos);
    EXPECT_NE(events.find("PermaBoostSpeedEnterEvent(Swim,End)"), std::string::npos);
    EXPECT_NE(events.find("PermaBoostSpeedExitEvent(End)"), std::string::npos);
}

}  // namespace
}  // namespace game::deterministic

namespace game::deterministic {
namespace {

// Loading stops the manager from starting when one gadget graph is bad, but the good ones stay
// available. The Boost graph can still be fetched after the exception, while Stack cannot.
TEST(DeterministicStateMachineManager, ABrokenGadgetGraphIsLoggedAndTheManagerDoesNotStart) {
    const auto folder = std::filesystem::temp_directory_path() / "quorvane_state_machines_test";
    std::filesystem::create_directories(folder);
    const std::string graphs = engine::render::AssetPath("race/simulation/graphs/");
    const auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before the manager reads it.
        std::ofstream(folder / name) << text;
    };
    write("broken.json", R"({"nodes": [{"name": "A", "type": "Teleport"}]})");
    write("manager.json", R"({"terrainGraph": ")" + graphs + R"(terrain.json", "permaBoostGraph": ")" +
                              graphs + R"(perma_boost.json", "gadgetTypeToGraphRef": {"Boost": ")" +
                              graphs + R"(gadget_boost.json", "Stack": "broken.json"}})");
    std::vector<std::string> errors;
    // The sink writes into a local vector by reference, so it is removed as soon as Start has
    // returned control. Other kinds of log entry are ignored, which lets the test demand exactly
    // one error.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    DeterministicStateMachineManager manager;
    EXPECT_THROW(manager.Start((folder / "manager.json").string()), std::runtime_error);
    engine::Log::RemoveSink(sink);
    EXPECT_FALSE(manager.IsStarted());
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix and leaves the rest of the message free.
    EXPECT_EQ(errors[0].rfind("ERROR AT DeterministicStateMachineManager.LoadAll() | ", 0), 0u);
    DeterministicStateMachineGraph* graph = nullptr;
    EXPECT_TRUE(manager.TryGetGadgetGraph(GadgetStateMachineType::Boost, graph));
    EXPECT_FALSE(manager.TryGetGadgetGraph(GadgetStateMachineType::Stack, graph));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game::deterministic
