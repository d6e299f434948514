// The designers' race tools: results per gadget, opponent profiles copied by flags, custom races
// and the gadgets a custom modifier concerns.
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_catalogue.h"
#include "gamedata/tables/ai_tables.h"
#include "inventory/rarity/rarity.h"
#include "race/runtime/race.h"
#include "race/tools/race_test_tools.h"
#include "race/tools/race_tester_loading_screen.h"
#include "support/engine_test.h"

namespace game {
namespace {

using RaceTestToolsTest = engine::testing::EngineTest;
using namespace reviewer;

// The number serves as the unique id and, after "gadget_", as the string id: 7 gives "gadget_7".
// `tag` is what a category restriction compares, and the null pointer leaves the gadget without a
// rarity.
std::shared_ptr<Equipment> Gadget(int id, std::string tag = "") {
    return std::make_shared<Equipment>(id, "gadget_" + std::to_string(id), nullptr, tag, "", "", "",
                                       "", false, "", "");
}

TEST_F(RaceTestToolsTest, AGadgetKeepsItsFirstTimeAndResultsSortShortestFirst) {
    GadgetTesterRaceResult result("RSCF_Meadow", "");
    const auto a = Gadget(1), b = Gadget(2), c = Gadget(3);
    EXPECT_TRUE(result.AddGadgetResult(a, 12.5f));
    EXPECT_TRUE(result.AddGadgetResult(b, 10.0f));
    EXPECT_TRUE(result.AddGadgetResult(c, 11.2f));
    // The refused time is shorter than the one recorded, so the first result stands because it
    // came first, not because it was better.
    EXPECT_FALSE(result.AddGadgetResult(a, 1.0f));
    EXPECT_EQ(result.gadgetResults.size(), 3u);
    // Sorting is a step of its own. Gadget and time move as a pair: `a`, added first with 12.5,
    // ends up last.
    result.SortResults();
    EXPECT_EQ(result.gadgetResults[0].second, 10.0f);
    EXPECT_EQ(result.gadgetResults[1].second, 11.2f);
    EXPECT_EQ(result.gadgetResults[2].second, 12.5f);
    EXPECT_EQ(result.gadgetResults[2].first, a);
}

TEST_F(RaceTestToolsTest, CopyingAProfileTakesOnlyTheFlaggedValues) {
    RaceProfileParameter target = RaceProfileParameter::CreateCustom(1, 1, 1, 1, "rocket", 2);
    const RaceProfileParameter source = RaceProfileParameter::CreateCustom(
        7, 8, 9, 10, "glider", 5, {{PermaBoostRaceReviewer::permaboost_end_fly, 3}});
    // The flags are bits to be summed: 1 takes the run level and 16 the picked gadget. The swim
    // level, the gadget's level and the permanent boosts therefore keep the target's values.
    target.CopyParameter(1 + 16, source);
    EXPECT_EQ(target.runPowerLevel, 7);
    EXPECT_EQ(target.swimPowerLevel, 1);
    EXPECT_EQ(target.pickedGadget, "glider");
    EXPECT_EQ(target.gadgetLevel, 2);
    EXPECT_TRUE(target.permaBoostLvls.empty());
    // The bit 128 takes the permanent boosts, which the previous call left empty.
    target.CopyParameter(128, source);
    EXPECT_EQ(target.permaBoostLvls.at(PermaBoostRaceReviewer::permaboost_end_fly), 3);
    // The mode decides which field receives the id: a remote AI profile stores it as its profile
    // id, whereas the custom mode below leaves that field empty.
    EXPECT_EQ(RaceProfileParameter(RaceProfileMode::RemoteAiProfile, "p1").aiProfileRemoteId, "p1");
    EXPECT_EQ(RaceProfileParameter::CreateRemoteHandmade("h1").aiHandmadeRemoteId, "h1");
    EXPECT_TRUE(RaceProfileParameter(RaceProfileMode::Custom, "x").aiProfileRemoteId.empty());
    EXPECT_EQ(CustomAiProfileParameters("PLAYER_BASED_POWER", 0, -1, 1, 0, 0, 0, 0, 0).profileType,
              AiProfileType::PLAYER_BASED_POWER);
    // A type name that is not recognised falls back to `DEFINED` instead of failing.
    EXPECT_EQ(CustomAiProfileParameters("nonsense", 0, -1, 1, 0, 0, 0, 0, 0).profileType,
              AiProfileType::DEFINED);
}

TEST_F(RaceTestToolsTest, ACustomRaceIsNamedAfterItsSequenceAndBiome) {
    CustomRaceParameters parameters;
    parameters.sequence = "RSCF";
    parameters.biomeId = BiomeEnum::Meadow;
    const auto race = parameters.TryGenerateRace(nullptr, 6, {}, "");
    ASSERT_TRUE(race);
    EXPECT_EQ(race->RaceId(), "RSCF_Meadow");
    // The same sequence and biome give no race in this mode with these arguments, so a caller has
    // to test the pointer before using it.
    parameters.mode = CustomRaceMode::RaceLocalData;
    EXPECT_FALSE(parameters.TryGenerateRace(nullptr, 6, {}, ""));
}

TEST_F(RaceTestToolsTest, ACustomModifierConcernsTheGadgetsItsRestrictionSelects) {
    const std::vector<std::shared_ptr<Equipment>> all{Gadget(1, "wings"), Gadget(2, "wheels"),
                                                      Gadget(3, "wings")};
    CustomModifierParams params;
    params.type = events::AffectedEquipmentType::Category;
    params.restrictionValue = "wings";
    EXPECT_EQ(params.GetConcernedEquipments(all).size(), 2u);
    // `Any` ignores the restriction, which still holds "wings", and selects all three gadgets.
    params.type = events::AffectedEquipmentType::Any;
    EXPECT_EQ(params.GetConcernedEquipments(all).size(), 3u);
    params.type = events::AffectedEquipmentType::GadgetLevel;
    params.operation = gamedata::ComparisonOperation::SuperiorOrEqual;
    params.restrictionValue = "2";
    // The level does not come from the gadget: the caller supplies a function for it. Here the
    // unique id plays that part, so the levels are 1, 2 and 3, and two of them are at least 2.
    const auto levelOf = [](const Equipment& gadget) { return gadget.uniqueId(); };
    EXPECT_EQ(params.GetConcernedEquipments(all, levelOf).size(), 2u);
    // Text that is not a number selects nothing. Were it read as 0, all three gadgets would pass
    // the comparison.
    params.restrictionValue = "two";
    EXPECT_TRUE(params.GetConcernedEquipments(all, levelOf).empty());
}

TEST_F(RaceTestToolsTest, ARarityModifierComparesTheGadgetsRaritiesByRank) {
    std::vector<EquipmentRaritySpecs*> specs;
    // The first element must keep its explicit `std::pair`: it fixes the list's element type,
    // which the bare braces after it cannot do.
    for (const auto& [id, order] : {std::pair{"common", 0}, {"rare", 1}, {"epic", 2}}) {
        Rarity& rarity = engine::New<Rarity>();
        rarity.rarity = id;
        rarity.sortOrder = order;
        EquipmentRaritySpecs& spec = engine::New<EquipmentRaritySpecs>();
        spec.rarity = &rarity;
        specs.push_back(&spec);
    }
    std::vector<std::shared_ptr<Equipment>> all;
    for (int i = 0; i < 3; ++i) {
        all.push_back(std::make_shared<Equipment>(i + 1, "gadget_" + std::to_string(i + 1),
                                                  specs[size_t(i)], "", "", "", "", "", false, "",
                                                  ""));
    }
    all.push_back(Gadget(9));  // a gadget without rarity is never concerned
    CustomModifierParams params;
    params.type = events::AffectedEquipmentType::Rarity;
    // Written with a capital while the rarity's id is "rare": the comparison ignores case.
    params.restrictionValue = "Rare";
    using Op = gamedata::ComparisonOperation;
    // Gadget ids are one above their rarity's sort order, so "Rare", of order 1, is gadget 2.
    // Orders 1 and up give ids 2 and 3, and orders below 1 give id 1. Gadget 9 stays out even of
    // `NotEqual`.
    const std::pair<Op, std::vector<int>> cases[] = {{Op::Equal, {2}},
                                                     {Op::SuperiorOrEqual, {2, 3}},
                                                     {Op::Inferior, {1}},
                                                     {Op::NotEqual, {1, 3}}};
    for (const auto& [operation, ids] : cases) {
        params.operation = operation;
        std::vector<int> seen;
        for (const auto& gadget : params.GetConcernedEquipments(all))
            seen.push_back(gadget->uniqueId());
        EXPECT_EQ(seen, ids) << int(operation);
    }
    // The operation is still the loop's last, `NotEqual`; even so, an unknown rarity does not
    // count as different from the others.
    params.restrictionValue = "mythic";
    EXPECT_TRUE(params.GetConcernedEquipments(all).empty()) << "an unknown rarity concerns none";
}

TEST_F(RaceTestToolsTest, AProfileTakesAHandMadeOpponentAndTheListedGadgetsComeInListOrder) {
    EquipmentManager& gadgets =
        engine::SceneObject::Create("EquipmentManager").AddComponent<EquipmentManager>();
    GadgetCatalogue catalogue;
    catalogue.SetEquipments({Gadget(4), Gadget(7), Gadget(5)});
    gadgets.SetCatalogue(std::move(catalogue));

    gamedata::SerializedAiHandMadeItem row;
    row.RUN_LEVEL = 3;
    row.SWIM_LEVEL = 4;
    row.CLIMB_LEVEL = 5;
    row.FLY_LEVEL = 6;
    // The row names its gadget by number, while the profile keeps a string id; the manager's
    // catalogue makes the link, so it has to be filled before the override.
    row.GADGET_ID = 7;
    row.GADGET_LEVEL = 9;
    RaceProfileParameter profile = RaceProfileParameter::CreateCustom(1, 1, 1, 1, "gadget_4", 1);
    profile.OverrideWithAI(row, gadgets);
    EXPECT_EQ(profile.runPowerLevel, 3);
    EXPECT_EQ(profile.swimPowerLevel, 4);
    EXPECT_EQ(profile.climbPowerLevel, 5);
    EXPECT_EQ(profile.flyPowerLevel, 6);
    EXPECT_EQ(profile.pickedGadget, "gadget_7");
    EXPECT_EQ(profile.gadgetLevel, 9);
    row.GADGET_ID = 99;
    profile.OverrideWithAI(row, gadgets);
    EXPECT_EQ(profile.pickedGadget, "gadget_7") << "an unknown gadget keeps the id";

    RaceReviewer& reviewer = engine::SceneObject::Create("Reviewer").AddComponent<RaceReviewer>();
    // The result follows this list and not the catalogue, which holds 4 before 5. A name the
    // catalogue lacks is skipped without leaving a null entry.
    reviewer.gadgetLists = {"gadget_5", "gadget_missing", "gadget_4"};
    std::vector<std::string> listed;
    for (const auto& gadget : reviewer.GadgetList(gadgets))
        listed.push_back(gadget->uniqueStringId());
    EXPECT_EQ(listed, (std::vector<std::string>{"gadget_5", "gadget_4"}));
}

TEST_F(RaceTestToolsTest, TheTestersLoadingScreensHideWhenTheTesterIsReady) {
    engine::SceneObject& tester = engine::SceneObject::Create("TesterLoading");
    tester.AddComponent<RaceTesterLoadingScreen>();
    engine::SceneObject& reviewer = engine::SceneObject::Create("ReviewerLoading");
    reviewer.AddComponent<RaceReviewerLoadingScreen>();
    // The event is static and reaches both screens without a tester in the scene. The two
    // components are added beforehand, so they are in place to hear it.
    RaceTester::raceTesterReady().Invoke();
    EXPECT_FALSE(tester.ActiveSelf());
    EXPECT_FALSE(reviewer.ActiveSelf());
}

}  // namespace
}  // namespace game
