#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "gadgets/gadget_data_generator.h"
#include "gamedata/balancing_check.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata_fixture.h"
#include "inventory/rewards/resource_center.h"
#include "race/runtime/race.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/gadgets/gadgets_data.h"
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
                       R"({"CURVE_ID":"flat","POINT_INDEX":0,"X_AXIS":0,"Y_AXIS":)" +
                       y + "}," + R"({"CURVE_ID":"flat","POINT_INDEX":1,"X_AXIS":1,"Y_AXIS":)" + y +
                       "}]}";
    if (refusedPrice) {
        json += R"(,"game_data":{"PRICE_CENTER":[{"RESOURCE_ID":"training_time_minute",)"
                R"("HC_PRICE":-1,"GLOBAL_DESCRIPTION_KEY":"","TIME_PRICE_SECONDS":60,)"
                R"("MAX_VALUE":0,"INITIAL_VALUE":0}]})";
    }
    return Document(json + "}");
}

// A start that could not build logged one error, naming what (`parts`) and saying that the
// document before stays in use, and that document's flat curve, of height 1, still serves.
void ExpectTheDocumentBeforeKept(const LoggedErrors& errors,
                                 std::initializer_list<std::string> parts) {
    ASSERT_EQ(errors.lines.size(), 1u) << ::testing::PrintToString(errors.lines);
    for (const std::string& part : parts)
        EXPECT_TRUE(errors.Contains(part)) << part << " in " << errors.lines.front();
    EXPECT_TRUE(errors.Contains("the document before it stays in use")) << errors.lines.front();
    EXPECT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 1.0f);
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

// A document of one flat curve, at the given height, whose tables pass the check and still
// cannot be built: the row of a gadget's state machine gives its gadget as null, which the check
// lets through an optional column and the race simulation cannot file.
engine::JsonValue UnbuildableDocument(int height) {
    const std::string y = std::to_string(height);
    return Document(
        R"({"game_curves":{"GAME_CURVES":[)"
        R"({"CURVE_ID":"flat","POINT_INDEX":0,"X_AXIS":0,"Y_AXIS":)" +
        y + "}," + R"({"CURVE_ID":"flat","POINT_INDEX":1,"X_AXIS":1,"Y_AXIS":)" + y + "}]}," +
        R"("gadgets":{"GADGET_BOOST":[{"GADGET_ID":null,"BONUS_RUN":true,"BONUS_SWIM":false,)"
        R"("BONUS_CLIMB":false,"BONUS_FLY":false,"BONUS_USE_COUNT":1,"BONUS_DISTANCE_1":10,)"
        R"("BONUS_DISTANCE_2":10,"BONUS_DISTANCE_3":15,"BONUS_SPEED_CURVE_1":"flat",)"
        R"("BONUS_SPEED_CURVE_2":"flat","BONUS_SPEED_CURVE_3":"flat"}]}})");
}

// The tables are built from the document once it passes the check: a table that fails to build
// names itself in the log, and the game plays on with the balancing it had, whole, as it does
// with a refused document; the document that failed is no fallback for a later refusal.
TEST(BalancingLoader, ATableThatFailsToBuildLeavesTheBalancingBeforeInUse) {
    const KeptBalancing before;  // the balancing the earlier tests left
    BalancingLoader first(NoGenerators());
    StartCheckedOrKeepPrevious(first, FlatCurve(1));
    ASSERT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 1.0f);
    ASSERT_TRUE(CheckBalancing(UnbuildableDocument(2), BalancingSections()).empty());
    const auto firstData = GameDataLoader::QuorvaneData();
    BalancingLoader unchecked(NoGenerators());
    EXPECT_THROW(unchecked.Start(UnbuildableDocument(2)), BalancingNotBuilt);
    EXPECT_FALSE(unchecked.IsStarted());
    EXPECT_EQ(GameDataLoader::QuorvaneData(), firstData);
    EXPECT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 1.0f);

    const LoggedErrors errors;
    BalancingLoader failing(NoGenerators());
    StartCheckedOrKeepPrevious(failing, UnbuildableDocument(2));
    EXPECT_TRUE(failing.IsStarted());
    ExpectTheDocumentBeforeKept(
        errors, {"The balancing document's section gadgets cannot be built", "with empty id"});
    ASSERT_TRUE(GameDataLoader::GadgetsData());
    EXPECT_TRUE(GameDataLoader::GadgetsData()->GADGET_BOOST.empty()) << "the half-built one";

    BalancingLoader refused(NoGenerators());
    StartCheckedOrKeepPrevious(refused, FlatCurve(3, true));
    EXPECT_TRUE(refused.IsStarted());
    EXPECT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 1.0f)
        << "the fallback is the document that built, not the one that failed";
}

// A section that the record reader stops at although the check lets it through (the check reads
// tables, and the localization section holds its addresses as a record, here given as a list) is
// set aside as one that cannot be built: its error is logged, and the balancing before stays in
// use.
TEST(BalancingLoader, ASectionThatCannotBeReadLeavesTheBalancingBeforeInUse) {
    const KeptBalancing before;  // the balancing the earlier tests left
    BalancingLoader first(NoGenerators());
    StartCheckedOrKeepPrevious(first, FlatCurve(1));
    engine::JsonValue unreadable = FlatCurve(2);
    unreadable.Set("localization", Document(R"({"localization":[]})"));
    ASSERT_TRUE(CheckBalancing(unreadable, BalancingSections()).empty());

    const LoggedErrors errors;
    BalancingLoader reading(NoGenerators());
    StartCheckedOrKeepPrevious(reading, unreadable);
    EXPECT_TRUE(reading.IsStarted());
    ExpectTheDocumentBeforeKept(
        errors,
        {"The balancing document's section localization cannot be built", "expected an object"});
}

// A generator that files the height of the flat curve it finds when it starts, and cannot start
// on a balancing whose curve stands at `refusedHeight`.
class CurveHeightGenerator : public DataClassGenerator {
public:
    explicit CurveHeightGenerator(int refusedHeight = -1) : _refusedHeight(refusedHeight) {}
    void Initialize() override {
        height = GameCurvesGetter::Evaluate("flat", 0.5f);
        if (height == static_cast<float>(_refusedHeight))
            throw std::runtime_error("a curve of height " + std::to_string(_refusedHeight));
    }
    float height = 0;

private:
    int _refusedHeight;
};
class LaterGenerator : public CurveHeightGenerator {
    using CurveHeightGenerator::CurveHeightGenerator;
};

// A generator that throws while it starts on a document that passes the check is set aside as a
// table that fails to build is: the balancing before stays in use with its generators, and the
// failure names the generator.
TEST(BalancingLoader, AGeneratorThatFailsToStartLeavesTheBalancingAndGeneratorsBeforeInUse) {
    const KeptBalancing before;  // the balancing the earlier tests left
    auto firstCurve = std::make_shared<CurveHeightGenerator>();
    auto firstLater = std::make_shared<LaterGenerator>();
    BalancingLoader first({firstCurve, firstLater});
    StartCheckedOrKeepPrevious(first, FlatCurve(1));
    ASSERT_EQ(firstCurve->height, 1.0f);
    const auto firstData = GameDataLoader::QuorvaneData();

    auto curve = std::make_shared<CurveHeightGenerator>();
    auto later = std::make_shared<LaterGenerator>(2);
    BalancingLoader unchecked({curve, later});
    EXPECT_THROW(unchecked.Start(FlatCurve(2)), BalancingNotBuilt);
    EXPECT_FALSE(unchecked.IsStarted());
    EXPECT_EQ(GameDataLoader::QuorvaneData(), firstData);
    EXPECT_EQ(GameCurvesGetter::Evaluate("flat", 0.5f), 1.0f);
    EXPECT_EQ(DataClassGenerator::GetDataGenerator<CurveHeightGenerator>(), firstCurve)
        << "the registry points at the generator that ran on the new document";
    EXPECT_EQ(DataClassGenerator::GetDataGenerator<LaterGenerator>(), firstLater);

    const LoggedErrors errors;
    auto checkedCurve = std::make_shared<CurveHeightGenerator>();
    auto checkedLater = std::make_shared<LaterGenerator>(2);
    BalancingLoader checked({checkedCurve, checkedLater});
    StartCheckedOrKeepPrevious(checked, FlatCurve(2));
    EXPECT_TRUE(checked.IsStarted());
    ExpectTheDocumentBeforeKept(errors, {"data generator game::gamedata::(anonymous namespace)::"
                                         "LaterGenerator (its start) cannot be built (a curve of "
                                         "height 2)"});
    EXPECT_EQ(checkedCurve->height, 1.0f) << "the generators run on the document before";
    EXPECT_EQ(checkedLater->height, 1.0f);
    EXPECT_EQ(DataClassGenerator::GetDataGenerator<LaterGenerator>(), checkedLater);
}

}  // namespace
}  // namespace game::gamedata
