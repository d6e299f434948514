#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "gamedata/balancing_check.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata_fixture.h"
#include "inventory/rewards/resource_center.h"
#include "race/runtime/race.h"
#include "gadgets/gadget_data_generator.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "support/engine_test.h"

namespace game::gamedata {
namespace {

using testing::Document;
using testing::LoggedErrors;
using testing::ShippedDocument;

class GameDataLoaderScene : public engine::testing::EngineTest {
protected:
    std::vector<std::string> SceneKinds() {
        engine::SceneObject& object =
            engine::AssetDatabase::Instantiate("gamedata/game_data_loader");
        auto* loader = object.GetComponent<GameDataLoader>();
        if (!loader) throw std::runtime_error("no loader in the prefab");
        return loader->DataClassGeneratorKinds();
    }
};

// The main scene's list runs on the shipped document: each generator finds the models of those
// before it, so the catalogue holds gadgets, the races are there and prices are installed.
TEST_F(GameDataLoaderScene, RunsTheScenesGeneratorsOnTheShippedDocument) {
    std::vector<std::shared_ptr<DataClassGenerator>> generators;
    for (const std::string& kind : SceneKinds()) {
        auto generator = DataClassGenerator::MakeKind(kind);
        ASSERT_TRUE(generator) << kind;
        generators.push_back(std::move(generator));
    }
    testing::LoggedErrors errors;
    BalancingLoader loader(generators);
    loader.Start(ShippedDocument());
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();

    const auto gadgets = loader.GetDataClassGenerator<deterministic::GadgetDataGenerator>();
    ASSERT_TRUE(gadgets);
    EXPECT_FALSE(gadgets->GadgetsByStringId().empty());
    EXPECT_EQ(DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>(), gadgets);
    const auto races = loader.GetDataClassGenerator<RaceDataGenerator>();
    ASSERT_TRUE(races);
    EXPECT_TRUE(races->Contains(RaceDataGenerator::DEFAULT_RACE_ID));
    EXPECT_EQ(ResourceCenter::GetResourcePriceWithDiscount("skin_sunny", 1, 0.5f), 40);
}

TEST(GameDataLoaderKinds, UnknownNamesMakeNothingAndEachAskMakesAFreshGenerator) {
    EXPECT_FALSE(DataClassGenerator::MakeKind("NoSuchGenerator"));
    const auto first = DataClassGenerator::MakeKind("RequirementsFactory");
    const auto second = DataClassGenerator::MakeKind("RequirementsFactory");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::dynamic_pointer_cast<RequirementsFactory>(first));
}

// A reloaded main scene asks for the race simulation's generators again: it gets a new set, and
// the set's gadget catalogue reads that set's own state machines.
TEST(GameDataLoaderKinds, ASecondLoaderGetsSimulationGeneratorsOfItsOwn) {
    const auto run = [] {
        std::vector<std::shared_ptr<DataClassGenerator>> generators;
        for (const char* kind : {"GadgetStateMachineDataGenerator", "GadgetDataGenerator"})
            generators.push_back(DataClassGenerator::MakeKind(kind));
        auto loader = std::make_unique<BalancingLoader>(generators);
        loader->Start(ShippedDocument());
        return loader;
    };
    const auto earlier = run();
    const auto later = run();
    const auto earlierMachines =
        earlier->GetDataClassGenerator<deterministic::GadgetStateMachineDataGenerator>();
    const auto laterMachines =
        later->GetDataClassGenerator<deterministic::GadgetStateMachineDataGenerator>();
    EXPECT_NE(earlierMachines, laterMachines);
    EXPECT_EQ(later->GetDataClassGenerator<deterministic::GadgetDataGenerator>()
                  ->GadgetStateMachineDataGenerator(),
              laterMachines);
    EXPECT_FALSE(later->GetDataClassGenerator<deterministic::GadgetDataGenerator>()
                     ->GadgetsByStringId()
                     .empty());
}


std::vector<std::shared_ptr<DataClassGenerator>> NoGenerators() { return {}; }

// A document of one flat curve, at the given height, and perhaps a refused price row.
engine::JsonValue FlatCurve(int height, bool refusedPrice = false) {
    const std::string y = std::to_string(height);
    std::string json = R"({"game_curves":{"GAME_CURVES":[)"
                       R"({"CURVE_ID":"flat","POINT_INDEX":0,"X_AXIS":0,"Y_AXIS":)" + y + "}," +
                       R"({"CURVE_ID":"flat","POINT_INDEX":1,"X_AXIS":1,"Y_AXIS":)" + y + "}]}";
    if (refusedPrice) {
        json += R"(,"game_data":{"PRICE_CENTER":[{"RESOURCE_ID":"training_time_minute",)"
                R"("HC_PRICE":-1,"GLOBAL_DESCRIPTION_KEY":"","TIME_PRICE_SECONDS":60,)"
                R"("MAX_VALUE":0,"INITIAL_VALUE":0}]})";
    }
    return Document(json + "}");
}

// Whatever a loader started inside a keeper's life, the document the keeper found is in use
// again when it ends, with its curves, and a refused document falls back to it.
TEST(KeptBalancing, PutsBackTheDocumentItFoundItsCurvesAndItsFallback) {
    const KeptBalancing before;  // the balancing the earlier tests left
    BalancingLoader first(NoGenerators());
    StartCheckedOrKeepPrevious(first, FlatCurve(1));
    const auto firstData = GameDataLoader::QuorvaneData();
    ASSERT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 1.0f);
    {
        const KeptBalancing kept;
        BalancingLoader second(NoGenerators());
        StartCheckedOrKeepPrevious(second, FlatCurve(2));
        ASSERT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 2.0f);
    }
    EXPECT_EQ(GameDataLoader::QuorvaneData(), firstData);
    EXPECT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 1.0f) << "refilled from the kept document";

    const LoggedErrors errors;
    BalancingLoader refused(NoGenerators());
    StartCheckedOrKeepPrevious(refused, FlatCurve(3, true));
    ASSERT_TRUE(errors.Contains("HC_PRICE")) << "the price row is refused";
    EXPECT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 1.0f)
        << "the fallback is the kept document, not the one started inside the keeper";
}

}  // namespace
}  // namespace game::gamedata
