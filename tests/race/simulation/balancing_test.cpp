/*
 * Checks that the balancing tables turn into the right gadgets, boosts and speeds, partly by
 * reading the generated records and partly by racing with them. BalancedRace loads the state
 * machine graphs once and a new set of tables for each test, and its FinishTime runs a whole race
 * for one racer and returns the time. The plain Balancing tests load edited documents instead.
 * Curves, localization and value lists are read through static getters, so what they return
 * depends on the document loaded last and, for the value lists, on the last reset or reload.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "balancing_fixture.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "race/simulation/gadgets/gadget_dto_converters.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/gadgets/gadgets_data.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/speed/speed_calculator.h"
#include "race_fixture.h"
#include "ui/flow/reload_manager.h"

namespace game::deterministic {
namespace {

using testing::Balancing;
using testing::RaceSetup;
using testing::RemoteSettingsDocument;
using testing::TerrainData;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The manager is shared by the suite and holds the graphs, while the tables are a plain member. A
// modifier applied to a gadget in one test therefore cannot reach the next.
class BalancedRace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manager = new DeterministicStateMachineManager();
        manager->Start(DeterministicStateMachineManager::DefaultAssetPath());
    }
    static void TearDownTestSuite() { delete manager; }

    /// The finish time of one racer with the gadget and boosts, on the track.
    float FinishTime(const std::string& sequence, std::shared_ptr<GadgetStateMachineData> gadget,
                     std::shared_ptr<PermaBoostStateMachineData> boosts = nullptr) {
        // Each call builds a new race, so times can be compared without state carried over. The
        // speeds 10, 5, 4 and 8 are for run, swim, climb and fly, and the expected times in the
        // tests divide by them.
        RaceSetup setup(sequence);
        auto& racer = setup.AddRacer();
        racer.CompetitorData->AddData(TerrainData({10, 5, 4, 8}), manager->TerrainGraph());
        if (gadget) {
            DeterministicStateMachineGraph* graph = nullptr;
            // A gadget needs the graph made for its type, and the data and the graph are added as
            // a pair.
            EXPECT_TRUE(manager->TryGetGadgetGraph(gadget->Type, graph));
            racer.CompetitorData->AddData(gadget, graph);
        }
        if (boosts) racer.CompetitorData->AddData(boosts, manager->PermaBoostGraph());
        // The only racer has index 0, and the last entry of its timeline is the finish.
        return setup.Start()->Resolve().at(0).back().Time;
    }

    static DeterministicStateMachineManager* manager;
    Balancing balancing;
};

DeterministicStateMachineManager* BalancedRace::manager = nullptr;

// Each letter of a sequence is 20 units of that terrain, so FF without a gadget takes 40 / 8 = 5
// seconds. With the wings it takes 20 / 10.4 + 20 / 8, about 4.42.
TEST_F(BalancedRace, EveryGadgetKindChangesTheFinishAsItsRowSays) {
    const struct {
        const char* gadget;
        const char* sequence;
        float expected;
    } cases[] = {
        // Fly 40 at 8: the first 20 at 8 x 1.3 (wings' level-1 speed and distance).
        {"gadget_wings", "FF", 20.0f / 10.4f + 20.0f / 8},
        // Run: 10 at 18, 10 at 15, 15 at 12, 5 at 10.
        {"gadget_rocket", "RR", 10.0f / 18 + 10.0f / 15 + 15.0f / 12 + 0.5f},
        // Swim 20 charges 25 units' worth; Run spends it over 30 x 0.8 = 24 units at 15.
        {"gadget_battery", "SRR", 4 + 24.0f / 15 + 16.0f / 10},
        // Swim at the Run speed (x 1 at level 1).
        {"gadget_gills", "S", 20.0f / 10},
        // Climb: 5 at 6, then 15 at 4.
        {"gadget_spring", "C", 5.0f / 6 + 15.0f / 4},
    };
    // The comparison with the plain race tells a gadget that never fires from one with slightly
    // different numbers, which the exact time alone would not show.
    for (const auto& c : cases) {
        const float plain = FinishTime(c.sequence, nullptr);
        const float raced = FinishTime(c.sequence, balancing.Gadget(c.gadget, 1));
        EXPECT_LT(raced, plain) << c.gadget;
        EXPECT_NEAR(raced, c.expected, 1e-3) << c.gadget;
    }
    // The dynamo charges on Run and spends on Climb; the snowball stacks on Run and Climb.
    EXPECT_LT(FinishTime("RRCC", balancing.Gadget("gadget_dynamo", 1)),
              FinishTime("RRCC", nullptr));
    EXPECT_LT(FinishTime("RCRC", balancing.Gadget("gadget_snowball", 1)),
              FinishTime("RCRC", nullptr));
}

TEST_F(BalancedRace, FactoriesEvaluateTheirCurvesAtTheLevel) {
    const auto wings = balancing.Gadget("gadget_wings", 10);
    std::shared_ptr<GadgetStateMachineExtraData> bonus;
    // The extra records are looked up by the part they play in the graph, and the result comes
    // back in the second argument. The assertion guards the reads that follow.
    ASSERT_TRUE(wings->TryGetExtraData(GadgetStateMachineRemoteLink::Bonus, bonus));
    EXPECT_FLOAT_EQ(bonus->SpeedMultiplier, 1.75f);
    EXPECT_FLOAT_EQ(bonus->Distance, 30);
    EXPECT_EQ(bonus->UseCount, 2);
    EXPECT_EQ(wings->GadgetTagId, "air");
    EXPECT_EQ(wings->GadgetRarity->name, "rare");
    // Malus terrain Swim, bonus Fly: the gadget does nothing on Run and Climb.
    EXPECT_EQ(wings->NoBonusTerrain, ~(DeterministicTerrain::Fly | DeterministicTerrain::Swim));
    // Two records of one level are distinct.
    EXPECT_NE(balancing.Gadget("gadget_wings", 10), wings);
    // The evolutive speed curve has two points, yet every one of the three steps has a factor.
    std::shared_ptr<EvolutiveGadgetStateMachineExtraData> steps;
    ASSERT_TRUE(balancing.Gadget("gadget_spring", 1)
                    ->TryGetExtraData(GadgetStateMachineRemoteLink::Evolutive, steps));
    EXPECT_EQ(steps->SpeedMultipliers, (std::vector<float>{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(steps->Distances, (std::vector<float>{5, 10, 15}));
}

// Applies the modifiers step by step to the same records, so the order matters: later checks build
// on what earlier modifiers left behind.
TEST_F(BalancedRace, ARaceModifierChangesOnlyTheGadgetsItSelects) {
    const auto& modifiers = balancing.modifiers->DeterministicModifiersById();
    auto wings = balancing.Gadget("gadget_wings", 1);
    auto gills = balancing.Gadget("gadget_gills", 1);
    // The rarity decides here. The wings are rare and gain 2 on their bonus speed, while their
    // malus stays at 0. The gills do not match and keep an empty list of applied modifiers.
    modifiers.at("rare_rush")->Apply(*wings);
    modifiers.at("rare_rush")->Apply(*gills);
    std::shared_ptr<GadgetStateMachineExtraData> bonus;
    wings->TryGetExtraData(GadgetStateMachineRemoteLink::Bonus, bonus);
    EXPECT_FLOAT_EQ(bonus->SpeedAdditive, 2);
    std::shared_ptr<GadgetStateMachineExtraData> malus;
    wings->TryGetExtraData(GadgetStateMachineRemoteLink::Malus, malus);
    EXPECT_FLOAT_EQ(malus->SpeedAdditive, 0);
    EXPECT_EQ(wings->AppliedModifierList.size(), 1u);
    EXPECT_TRUE(gills->AppliedModifierList.empty());
    // The yardstick is a newly generated record, because the one in wings has been changed in
    // place.
    EXPECT_LT(FinishTime("FF", wings), FinishTime("FF", balancing.Gadget("gadget_wings", 1)));
    EXPECT_NEAR(FinishTime("S", gills), FinishTime("S", balancing.Gadget("gadget_gills", 1)), 1e-6);

    // One more use for air gadgets; a level restriction of 5 or more leaves level 1 alone.
    modifiers.at("air_refill")->Apply(*wings);
    // The pointer fetched before this modifier still shows the new count, so modifiers edit the
    // extra record itself and do not replace it.
    EXPECT_EQ(bonus->UseCount, 3);
    modifiers.at("veteran_single")->Apply(*wings);
    EXPECT_EQ(bonus->UseCount, 3);
    auto veteran = balancing.Gadget("gadget_wings", 5);
    modifiers.at("veteran_single")->Apply(*veteran);
    // From here on, bonus points at the level-5 record, whose additive speed starts without the 2
    // that rare_rush gave to the other one. That is why the last check expects 0.5 and not 2.5.
    veteran->TryGetExtraData(GadgetStateMachineRemoteLink::Bonus, bonus);
    EXPECT_EQ(bonus->UseCount, 1);
    // A speed modifier adds its value to the speed, like a raw one.
    modifiers.at("speed_week")->Apply(*veteran);
    EXPECT_FLOAT_EQ(bonus->SpeedAdditive, 0.5f);
}

TEST_F(BalancedRace, MissingRaritiesAndTagsNeverMatch) {
    // The empty shared data leaves this gadget without a rarity or a tag, so a modifier that
    // selects by either one has nothing to compare with and must pass it by.
    auto orphan = std::make_shared<GadgetStateMachineData>(
        "orphan", 1, GadgetStateMachineType::BonusMalus, GadgetSharedData{},
        std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{
            std::make_shared<GadgetStateMachineExtraData>(GadgetStateMachineRemoteLink::Bonus,
                                                          DeterministicTerrain::Run, 10, 1, 1.5f)});
    for (const char* id : {"rare_rush", "air_refill"}) {
        balancing.modifiers->DeterministicModifiersById().at(id)->Apply(*orphan);
    }
    EXPECT_TRUE(orphan->AppliedModifierList.empty());
    // This modifier does apply, which shows that the gadget can take one and that the two above
    // were held off by their own conditions.
    balancing.modifiers->DeterministicModifiersById().at("long_haul")->Apply(*orphan);
    EXPECT_EQ(orphan->AppliedModifierList.size(), 1u);
}

TEST_F(BalancedRace, AStartPermaBoostSpeedsTheFirstMetresUp) {
    // The callback plays the player's saved levels: 3 for start_run and 0, meaning locked, for the
    // rest.
    PermaBoostInventoryManager inventory(
        balancing.permaBoosts, [](const std::string& id) { return id == "start_run" ? 3 : 0; },
        nullptr);
    inventory.OnStart();
    const auto boosts = PermaBoostFactory::BuildPermaBoostData(true, 0, &inventory, nullptr);
    // Locked boosts are still in this list. They drop out when the record is built from it.
    EXPECT_EQ(boosts.size(), balancing.permaBoosts->permaBoostItems().size());
    const auto record = BuildPermaBoostStateMachineData(boosts);
    // Locked boosts have a level-0 distance of 0 and stay out of the record.
    EXPECT_EQ(record->PermaBoostDatas().at(PermaBoostBonusMode::Start).size(), 1u);
    EXPECT_TRUE(record->PermaBoostDatas().at(PermaBoostBonusMode::End).empty());
    // Level 3: 20 units at 10 x (1 + 0.25).
    EXPECT_NEAR(FinishTime("RR", nullptr, record), 20.0f / 12.5f + 2, 1e-4);
    // The text joins the boost's id and its level with an underscore.
    EXPECT_EQ(inventory.GeneratePermaBoostEndRaceAnalytics(), "start_run_3");
}

// Puts four racers with the same speeds and one gadget each into one race and resolves them apart
// from each other. A racer's time must equal the one it gets when racing alone, or the ranking
// would depend on which candidates were entered.
TEST_F(BalancedRace, TheRecommendationRanksCandidatesByTheirOwnFinishTime) {
    const char* candidates[] = {"gadget_wings", "gadget_rocket", "gadget_battery", "gadget_gills"};
    RaceSetup setup("RSRF");
    for (const char* id : candidates) {
        auto& racer = setup.AddRacer();
        racer.CompetitorData->AddData(TerrainData({10, 5, 4, 8}), manager->TerrainGraph());
        auto gadget = balancing.Gadget(id, 1);
        DeterministicStateMachineGraph* graph = nullptr;
        manager->TryGetGadgetGraph(gadget->Type, graph);
        racer.CompetitorData->AddData(gadget, graph);
    }
    std::vector<std::vector<DeterministicCompetitorOutput>> timelines;
    auto executor = setup.Start();
    // The timelines are matched to the candidates by position later on, so they have to arrive in
    // the order in which the racers were added.
    for (const auto& [index, timeline] : executor->ResolveIndependently())
        timelines.push_back(timeline);
    std::vector<std::pair<float, std::string>> ranking;
    for (size_t i = 0; i < timelines.size(); ++i) {
        // The time comes first in the pair, so sorting puts the fastest gadget at the front. Equal
        // times would fall back to the id.
        ranking.emplace_back(timelines[i].back().Time, candidates[i]);
        EXPECT_NEAR(timelines[i].back().Time,
                    FinishTime("RSRF", balancing.Gadget(candidates[i], 1)), 1e-5);
    }
    engine::StableSort(ranking);
    // Swimming at nearly the running speed wins the most on this track.
    EXPECT_EQ(ranking.front().second, "gadget_gills");
    // The wings lose more on the swim than they win in the air.
    EXPECT_EQ(ranking.back().second, "gadget_wings");
}

TEST(Balancing, ABrokenRowFailsTheStartWithItsMessage) {
    const struct {
        const char* path;
        const char* json;
        const char* message;
    } cases[] = {
        {"gadgets.GADGET_STACK", R"([{"GADGET_ID": "x", "BONUS_SPEED_CURVE": "snowball_speed"}])",
         "ERROR ATStackGadgetStateMachineFactory | Couldn't find stack curve"},
        {"gadgets.GADGETS", R"([{"ID": 1, "RARITY": "rare"}])",
         "ERROR AT GadgetStateMachineConfig.AddGadgetsData(...) | SerializedGadgetData with empty "
         "id"},
        {"gadgets.GADGET_BOOST", R"([{"GADGET_ID": "y", "BONUS_SPEED_CURVE_1": "rocket_speed_1"}])",
         "Couldn't find curve"},
    };
    for (const auto& c : cases) {
        try {
            // The whole table is replaced by one bad row, and loading happens in the constructor.
            // The failure line after it is reached only if the load wrongly succeeds.
            Balancing broken(RemoteSettingsDocument(c.path, c.json));
            ADD_FAILURE() << c.path;
        } catch (const std::exception& error) {
            // The loader names the section that failed around the row's own message.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(Balancing, ReadsTheLocalizationSectionsCamelCaseKeysAndEmptiesAnAbsentOne) {
    {
        Balancing balancing(RemoteSettingsDocument(
            "localization", R"({"localization": {"csvUrl": "https://quorvane.localhost/terms.csv",
                "lastUpdateTimestamp": 1767225600000, "category": "game",
                "fontUrl": "https://quorvane.localhost/font.csv"}})"));
        const auto localization = gamedata::GameDataLoader::Localization();
        ASSERT_TRUE(localization);
        EXPECT_EQ(localization->localization.CsvUrl(), "https://quorvane.localhost/terms.csv");
        // The timestamp is far beyond the range of a 32-bit integer, so this also checks that it
        // is read without being cut.
        EXPECT_EQ(localization->localization.LastUpdateTimestamp(), 1767225600000);
        EXPECT_EQ(localization->localization.Category(), "game");
        EXPECT_EQ(localization->localization.FontUrl(), "https://quorvane.localhost/font.csv");
    }
    Balancing without;
    EXPECT_TRUE(gamedata::GameDataLoader::Localization()->localization.CsvUrl().empty());
    EXPECT_EQ(gamedata::GameDataLoader::GetLiveOps(),
              gamedata::GameDataLoader::QuorvaneData()->live_ops);
}

// Both loaders are alive at the end, yet the static getter must answer from the document loaded
// last.
TEST(Balancing, ANewDocumentBringsItsOwnCurves) {
    Balancing first;
    EXPECT_FLOAT_EQ(gamedata::GameCurvesGetter::Evaluate("wings_speed", 1), 1.3f);
    engine::JsonValue document = RemoteSettingsDocument();
    auto* curves = document.Find("game_curves")->Find("GAME_CURVES");
    // A curve is spread over several rows that share its id. Setting all of them to 3 makes the
    // curve flat, so the result does not depend on interpolation.
    for (auto& row : curves->Items()) {
        if (row.Find("CURVE_ID")->Text() == "wings_speed") row.Set("Y_AXIS", 3.0);
    }
    Balancing second(document);
    EXPECT_FLOAT_EQ(gamedata::GameCurvesGetter::Evaluate("wings_speed", 1), 3);
    std::shared_ptr<GadgetStateMachineExtraData> bonus;
    // Goes through the gadget factory as well, to show that the new curve reaches generated
    // records and not just the getter.
    second.Gadget("gadget_wings", 1)->TryGetExtraData(GadgetStateMachineRemoteLink::Bonus, bonus);
    EXPECT_FLOAT_EQ(bonus->SpeedMultiplier, 3);
}

TEST(Balancing, ValueListsNameDistancesAndAnInfiniteOneLooksUpMinusOne) {
    Balancing balancing;
    // The getter keeps its lists in static storage. The reset drops what an earlier test may have
    // left there, so that the lists come from this document.
    ValuesListGetter::Reset();
    // The lists name terms, which read in the player's language (the shipped English here).
    EXPECT_EQ(ValuesListGetter::GetDistanceValueText(10), "Short");
    EXPECT_EQ(ValuesListGetter::GetDistanceValueText(15), "Short");
    // Infinity cannot be written as a key in a list, so it is looked up as -1. Another negative
    // distance such as -5 has no entry and gives the error text.
    EXPECT_EQ(ValuesListGetter::GetDistanceValueText(kInfinity), "Unlimited");
    EXPECT_EQ(ValuesListGetter::GetDistanceValueText(-5), "VALUE ERROR");
    EXPECT_EQ(ValuesListGetter::GetValueText("nope", 1), "VALUE ERROR");
}

TEST(Balancing, ValueListsAreReadAgainAfterTheGameReloads) {
    auto balancing = std::make_unique<Balancing>();
    // Reading a value here matters, because it makes the getter hold lists before the second
    // document arrives.
    EXPECT_EQ(ValuesListGetter::GetDistanceValueText(10), "Short");
    engine::JsonValue document = RemoteSettingsDocument();
    for (auto& row : document.Find("gadgets")->Find("GADGET_VALUE_LISTS")->Items()) {
        if (row.Find("LOCALIZATION_KEY")->Text() == "gadget_distance_short") {
            row.Set("LOCALIZATION_KEY", engine::JsonValue("gadget_distance_brief"));
        }
    }
    // The new loader is fully built before the old one is destroyed. Loading alone must not
    // refresh the lists.
    balancing = std::make_unique<Balancing>(document);
    // The lists of the first document stay in use until the reload notice; a term without a
    // translation reads as itself.
    EXPECT_EQ(ValuesListGetter::GetDistanceValueText(10), "Short");
    ReloadManager::reloadEvent().Invoke();
    EXPECT_EQ(ValuesListGetter::GetDistanceValueText(10), "GADGET_DISTANCE_BRIEF");
}

TEST(Balancing, SpeedsSpreadAroundTheBaseSpeedByPower) {
    Balancing balancing;
    TerrainPowers racer;
    racer[DeterministicTerrain::Run] = 10;
    racer[DeterministicTerrain::Swim] = 20;
    racer[DeterministicTerrain::Climb] = 0;
    racer[DeterministicTerrain::Fly] = 10;
    // The calculator keeps its context in static state, so this call has to come before
    // CalculateSpeeds. Both entrants have the same powers, which makes the pivot the average of
    // this one racer.
    DeterministicSpeedCalculator::InitContext({racer, racer}, racer, 0, AverageBasePowerProvider());
    const auto speeds = DeterministicSpeedCalculator::CalculateSpeeds(racer);
    // Trophies 0: base 8, range 2, wanted delta 20; the pivot is 40 / 4 = 10.
    ASSERT_EQ(speeds.size(), 4u);
    EXPECT_EQ(speeds.begin()->first, DeterministicTerrain::Run);
    EXPECT_FLOAT_EQ(speeds.at(DeterministicTerrain::Run), 8);
    // Swim lies 10 above the pivot and Climb 10 below, so they move away from the base by the same
    // 0.4 in opposite directions. Run sits on the pivot and keeps 8.
    EXPECT_FLOAT_EQ(speeds.at(DeterministicTerrain::Swim), 8 + 0.4f);
    EXPECT_FLOAT_EQ(speeds.at(DeterministicTerrain::Climb), 8 - 0.4f);
}

}  // namespace
}  // namespace game::deterministic

namespace game::deterministic {
namespace {

TEST_F(BalancedRace, ConvertersListTheStatsTheScreensShow) {
    // Generates the level-1 record, converts it with the converter that fits its factory, and
    // returns the result with the kinds of its stats. The kinds are compared as lists, so their
    // order is checked too.
    const auto stats = [&](const char* id) {
        const auto& model = *balancing.gadgets->IdToGadgetDataModel().at(id);
        const auto record = model.Factory().GenerateStateMachineData(1);
        const auto dto =
            GenerateContextualGadgetDTOConverter(&model.Factory())->Convert(record.get());
        std::vector<GadgetStatKind> kinds;
        for (const auto& stat : dto.Stats) kinds.push_back(stat.kind);
        return std::make_pair(dto, kinds);
    };
    using K = GadgetStatKind;
    const auto [wings, wingsStats] = stats("gadget_wings");
    EXPECT_EQ(wingsStats, (std::vector<K>{K::BonusSpeedMultiplier, K::UseCount, K::Distance,
                                          K::MalusSpeedMultiplier}));
    EXPECT_EQ(wings.MalusTerrains, DeterministicTerrain::Swim);
    EXPECT_EQ(stats("gadget_battery").second, (std::vector<K>{K::BonusSpeedMultiplier, K::UseCount,
                                                              K::Distance, K::ChargeDistance}));
    EXPECT_EQ(stats("gadget_dynamo").second,
              (std::vector<K>{K::BonusSpeedMultiplier, K::UseCount, K::Distance}));
    // The snowball's level-1 factor of 1 is not shown; its infinite distance still is.
    EXPECT_EQ(stats("gadget_snowball").second,
              (std::vector<K>{K::UseCount, K::Distance, K::MaxStackCount}));
    // A record without its kind's effect gives no stats.
    const auto empty = std::make_shared<GadgetStateMachineData>(
        "empty", 1, GadgetStateMachineType::Boost, GadgetSharedData{},
        std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{});
    // A record without effects is valid input and gives an empty list, whereas a null record or
    // factory is a caller's error and throws.
    EXPECT_TRUE(BoostDTOConverter().Convert(empty.get()).Stats.empty());
    EXPECT_THROW(BoostDTOConverter().Convert(nullptr), std::invalid_argument);
    EXPECT_THROW(GenerateContextualGadgetDTOConverter(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace game::deterministic

namespace game::deterministic {
namespace {

TEST_F(BalancedRace, PermaBoostTablesGiveLevelsStatsAndOpponentDraws) {
    std::shared_ptr<PermaBoostItemData> startRun;
    ASSERT_TRUE(balancing.permaBoosts->TryGetPermaBoostById("start_run", startRun));
    EXPECT_EQ(startRun->PermaBoostType(), PermaBoostTypes::start);
    EXPECT_EQ(startRun->Terrain(), TrackTerrain::RUN);
    // Scaling rows start at 100 trophies with a chance above 0: the curve rises from 99.
    EXPECT_FLOAT_EQ(startRun->GetProbaFromCurve(1, 50), 0);
    // The chance follows the trophies: 0 at 50, 0.2 at 100, and level at 1 by 5000.
    EXPECT_FLOAT_EQ(startRun->GetProbaFromCurve(1, 100), 0.2f);
    EXPECT_FLOAT_EQ(startRun->GetProbaFromCurve(1, 5000), 1);
    // A level above the table is brought down to the highest one, so 9 gives level 5. A level
    // below zero reads as locked.
    const auto leveled = PermaBoostItemData::GetAtLevel(startRun->Row(), 9);
    EXPECT_EQ(leveled->CurrentLevel(), 5);
    EXPECT_FLOAT_EQ(leveled->Distance(), 30);
    EXPECT_FLOAT_EQ(leveled->SpeedBoostRatio(), 0.35f);
    EXPECT_TRUE(PermaBoostItemData::GetAtLevel(startRun->Row(), -2)->IsLocked());

    // With the opponents' level range at (2, 2), each boost in the tables is at level 2.
    PermaBoostAIManager ai(balancing.permaBoosts, [](float) { return 2; }, [] { return 1000.0f; });
    std::vector<std::shared_ptr<PermaBoostLeveledItemData>> drawn;
    ASSERT_TRUE(ai.TryGetPermaBoostItems(0, drawn));
    EXPECT_EQ(drawn.size(), balancing.permaBoosts->permaBoostItems().size());
    // A full set, all at level 2, shows that the given range overrides the curves, which at 0
    // trophies would give start_run no chance.
    for (const auto& boost : drawn) EXPECT_EQ(boost->CurrentLevel(), 2);
    // Without a range, boosts without scaling rows never get a level from their curves.
    PermaBoostAIManager curvesOnly(balancing.permaBoosts, nullptr, nullptr);
    // The list from the previous draw is passed in again, so the loop is also a check that the
    // call does not keep old entries: ongoing_run was in that full set if the tables hold it.
    curvesOnly.TryGetPermaBoostItems(5000, drawn);
    for (const auto& boost : drawn) EXPECT_NE(boost->ItemID(), "ongoing_run");

    PermaBoostInventoryManager inventory(balancing.permaBoosts, nullptr, nullptr);
    inventory.OnStart();
    // Quotes go, level suffixes are dropped, empty parts match nothing; every boost is level 1.
    const auto recorded = inventory.GetPermaBoostItemsFromString("\"start_run_3\";;end_fly;nope");
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]->ItemID(), "start_run");
    // The suffix said level 3, but the level is not restored from the text, so callers must not
    // rely on it.
    EXPECT_EQ(std::dynamic_pointer_cast<PermaBoostLeveledItemData>(recorded[0])->CurrentLevel(), 1);
    // Looking boosts up from a text does not count as owning them. This inventory has no source of
    // levels, and its own analytics text stays empty.
    EXPECT_EQ(inventory.GeneratePermaBoostEndRaceAnalytics(), "");
}

}  // namespace
}  // namespace game::deterministic
