// The designers' race tools: results per gadget, opponent profiles copied by flags, custom races
// and the gadgets a custom modifier concerns.
#include <gtest/gtest.h>

#include "gadgets/equipment.h"
#include "race/runtime/race.h"
#include "race/runtime/tools/race_test_tools.h"
#include "support/engine_test.h"

namespace game {
namespace {

using RaceTestToolsTest = engine::testing::EngineTest;
using namespace reviewer;

std::shared_ptr<Equipment> Gadget(int id, std::string tag = "") {
    return std::make_shared<Equipment>(id, "gadget_" + std::to_string(id), nullptr, tag, "", "",
                                       "", "", false, "", "");
}

TEST_F(RaceTestToolsTest, AGadgetKeepsItsFirstTimeAndResultsSortShortestFirst) {
    GadgetTesterRaceResult result("RSCF_Meadow", "");
    const auto a = Gadget(1), b = Gadget(2), c = Gadget(3);
    EXPECT_TRUE(result.AddGadgetResult(a, 12.5f));
    EXPECT_TRUE(result.AddGadgetResult(b, 10.0f));
    EXPECT_TRUE(result.AddGadgetResult(c, 11.2f));
    EXPECT_FALSE(result.AddGadgetResult(a, 1.0f));
    EXPECT_EQ(result.gadgetResults.size(), 3u);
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
    target.CopyParameter(1 + 16, source);
    EXPECT_EQ(target.runPowerLevel, 7);
    EXPECT_EQ(target.swimPowerLevel, 1);
    EXPECT_EQ(target.pickedGadget, "glider");
    EXPECT_EQ(target.gadgetLevel, 2);
    EXPECT_TRUE(target.permaBoostLvls.empty());
    target.CopyParameter(128, source);
    EXPECT_EQ(target.permaBoostLvls.at(PermaBoostRaceReviewer::permaboost_end_fly), 3);
    EXPECT_EQ(RaceProfileParameter(RaceProfileMode::RemoteAiProfile, "p1").aiProfileRemoteId, "p1");
    EXPECT_EQ(RaceProfileParameter::CreateRemoteHandmade("h1").aiHandmadeRemoteId, "h1");
    EXPECT_TRUE(RaceProfileParameter(RaceProfileMode::Custom, "x").aiProfileRemoteId.empty());
    EXPECT_EQ(CustomAiProfileParameters("PLAYER_BASED_POWER", 0, -1, 1, 0, 0, 0, 0, 0).profileType,
              AiProfileType::PLAYER_BASED_POWER);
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
    params.type = events::AffectedEquipmentType::Any;
    EXPECT_EQ(params.GetConcernedEquipments(all).size(), 3u);
    params.type = events::AffectedEquipmentType::GadgetLevel;
    params.operation = gamedata::ComparisonOperation::SuperiorOrEqual;
    params.restrictionValue = "2";
    const auto levelOf = [](const Equipment& gadget) { return gadget.uniqueId(); };
    EXPECT_EQ(params.GetConcernedEquipments(all, levelOf).size(), 2u);
    params.restrictionValue = "two";
    EXPECT_TRUE(params.GetConcernedEquipments(all, levelOf).empty());
}

}  // namespace
}  // namespace game
