/*
 * Covers the model behind gadgets: how a rarity turns its token and cost curves into level steps,
 * and how a gadget reads its ownership, level, cost and description from those steps and the
 * inventory. Tests swap in edited balancing documents with LoadBalancing and then look at the
 * rebuilt rarities. Stored quantities stay in the inventory between loads, and a level is brought
 * into the rarity's range when it is read, so a stored value and the level shown can differ. The
 * last tests follow the displayed bonus from the visual asset and the state machine data into the
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/data_test.h"
#include "gadgets/gadgets_fixture.h"
#include "gadgets/visuals/visual_gadget_so.h"
#include "gamedata/tables/misc_tables.h"
#include "race/simulation/gadgets/gadget_extra_data.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game {
namespace {

using pellwick::data::testing::ErrorCapture;
using Milestone = EquipmentRaritySpecs::Milestone;

class RarityMilestonesTest : public testing::GadgetsTest {};

/// The shipped curves with more rows after them, as the JSON of the curve table.
std::string ShippedCurvesWith(const std::string& rows) {
    std::ifstream file(std::filesystem::path(engine::render::AssetPath("remote")) /
                       "pellwick.quorvane/baseline/game_curves/GAME_CURVES.json");
    std::string shipped((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Cuts the array at its last bracket and closes it again after the new rows: [A] with B
    // becomes [A,B]. The rows must come without a comma at either end.
    return shipped.substr(0, shipped.rfind(']')) + "," + rows + "]";
}

TEST_F(RarityMilestonesTest, TheShippedRaritiesClimbToLevelTenFromAscendingStartLevels) {
    const struct {
        const char* asset;
        int32_t start;
    } cases[] = {{"Common", 1}, {"Rare", 3}, {"Epic", 5}, {"Legendary", 7}};
    // Zero lies below the first starting level, so the first comparison holds too.
    int32_t previousStart = 0;
    for (const auto& c : cases) {
        const EquipmentRaritySpecs& rarity = RarityAsset(c.asset);
        EXPECT_EQ(rarity.StartingLevel(), c.start) << c.asset;
        EXPECT_EQ(rarity.MaxLevel(), 10) << c.asset;
        EXPECT_GT(rarity.StartingLevel(), previousStart) << c.asset;
        previousStart = rarity.StartingLevel();
    }
    // Token value, starting level and the general rarity's order agree.
    const auto& all = EquipmentRaritySpecs::AllRarity();
    ASSERT_EQ(all.size(), 4u);
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_LT(all[i - 1]->CompareTo(all[i].Get()), 0);
        EXPECT_LT(all[i - 1]->LinkedRarity()->SortOrder(), all[i]->LinkedRarity()->SortOrder());
    }
}

TEST_F(RarityMilestonesTest, StepsCountThePointsRoundHalvesToEvenAndAnswerAtTheEnds) {
    // The worked example: 3 cost points make 3 steps although the token curve has 2.
    LoadBalancing(testing::EditedDocument({
        {"gadgets.GADGET_RARITIES",
         R"([{"RARITY_ID": "common", "STARTING_LEVEL": 1, "LEVEL_COST_CURVE_ID": "cost",
              "LEVEL_TOKEN_CURVE_ID": "token"}])"},
        {"game_curves.GAME_CURVES",
         ShippedCurvesWith(R"({"CURVE_ID": "token", "POINT_INDEX": 0, "X_AXIS": 2, "Y_AXIS": 10},
             {"CURVE_ID": "token", "POINT_INDEX": 1, "X_AXIS": 5, "Y_AXIS": 40},
             {"CURVE_ID": "cost", "POINT_INDEX": 0, "X_AXIS": 2, "Y_AXIS": 12.5},
             {"CURVE_ID": "cost", "POINT_INDEX": 1, "X_AXIS": 3, "Y_AXIS": 13.5},
             {"CURVE_ID": "cost", "POINT_INDEX": 2, "X_AXIS": 4, "Y_AXIS": 400})")},
    }));
    const EquipmentRaritySpecs& common = RarityAsset("Common");
    const auto& steps = common.LevelMilestones();
    ASSERT_EQ(steps.size(), 3u);
    // Each entry is level, token, cost. The token curve climbs from 10 at X 2 to 40 at X 5, so
    // levels 3 and 4 give 20 and 30. The costs 12.5 and 13.5 round to the even neighbours 12 and
    // 14; rounding halves up would give 13 for the first.
    const Milestone expected[] = {{2, 10, 12}, {3, 20, 14}, {4, 30, 400}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i].level, expected[i].level) << i;
        EXPECT_EQ(steps[i].token, expected[i].token) << i;
        EXPECT_EQ(steps[i].cost, expected[i].cost) << i;
    }
    EXPECT_EQ(common.StartingLevel(), 1);
    // The top is the level of the last step, not the number of steps.
    EXPECT_EQ(common.MaxLevel(), 4);
    // The step after level 3 asks for 30 tokens: 25 fall short, and exactly 30 are enough.
    EXPECT_FALSE(common.IsOverMilestone(3, 25));
    EXPECT_TRUE(common.IsOverMilestone(3, 30));
    EXPECT_EQ(common.GetNextMilestoneCost(3), 400);
    // Below the start asks for the first step; at and above the top nothing is left.
    EXPECT_EQ(common.GetNextMilestoneToken(0), 10);
    // However many tokens there are, a level below the start is never over its step.
    EXPECT_FALSE(common.IsOverMilestone(0, 1000));
    // 4 is the top itself and 9 lies beyond it; both must answer alike, without reading past the
    // last step.
    for (const int32_t top : {4, 9}) {
        EXPECT_TRUE(common.IsMaxLevel(top));
        // With nothing left to collect, even 0 tokens count as enough.
        EXPECT_TRUE(common.IsOverMilestone(top, 0));
        EXPECT_EQ(common.GetNextMilestoneToken(top), 0);
        EXPECT_EQ(common.GetNextMilestoneCost(top), 0);
    }
    // The step that reached a level, with the next step's rule at the top: nothing.
    EXPECT_EQ(common.GetMilestoneToken(3), 20);
    EXPECT_EQ(common.GetMilestoneCost(3), 14);
    for (const int32_t top : {4, 9}) {
        // A step to level 4 exists, with 30 tokens and a cost of 400, yet the answer at the top is
        // 0.
        EXPECT_EQ(common.GetMilestoneToken(top), 0) << top;
        EXPECT_EQ(common.GetMilestoneCost(top), 0) << top;
    }
    EXPECT_EQ(common.GetMilestoneToken(0), 0) << "below the start no step reached it";
}

TEST_F(RarityMilestonesTest, AMissingCurveLeavesTheRarityAtLevelOneAndItsSavedLevelsAlone) {
    // A player with a rare gadget at level 6 meets a balancing without the rare curves.
    inventory->SetQuantity("gadget_wings", 3);
    inventory->SetQuantity("equipment_level_gadget_wings", 6);
    // The capture starts before the load, because the missing curve is reported while the
    // balancing loads.
    ErrorCapture errors;
    LoadBalancing(testing::EditedDocument({
        {"gadgets.GADGET_RARITIES",
         R"([{"RARITY_ID": "rare", "STARTING_LEVEL": 3, "LEVEL_COST_CURVE_ID": "gone",
              "LEVEL_TOKEN_CURVE_ID": "gone_too"}])"},
    }));
    const auto wings = Gadget("gadget_wings");
    ASSERT_TRUE(wings);
    EXPECT_GE(errors.Count("[couldn't retrieve game curve with id gone "), 1);
    const EquipmentRaritySpecs& rare = RarityAsset("Rare");
    // The row still says 3, but without its curves the rarity falls back to a range of level 1
    // alone.
    EXPECT_EQ(rare.StartingLevel(), 1);
    EXPECT_EQ(rare.MaxLevel(), 1);
    EXPECT_TRUE(rare.IsMaxLevel(1));
    EXPECT_FALSE(rare.IsOverMilestone(0, 99));
    // The stored 6 is read within the range 1 to 1, so the gadget shows level 1 and has no cost.
    EXPECT_EQ(wings->ItemLevel(), 1);
    EXPECT_TRUE(wings->IsMaxLevel());
    EXPECT_EQ(wings->GetCost(), 0);
    // The start wrote nothing back: a later balancing with the curves finds level 6 again.
    EXPECT_EQ(Held("equipment_level_gadget_wings"), 6);
    // The rarity row itself missing is the same.
    ErrorCapture more;
    LoadBalancing(testing::EditedDocument({{"gadgets.GADGET_RARITIES", "[]"}}));
    EXPECT_GE(more.Count("[couldn't retrieve serialized Gadget Rarity with id rare "), 1);
    EXPECT_EQ(Held("equipment_level_gadget_wings"), 6);
    // Loads the settings without the edits, which brings the rare curves back.
    LoadBalancing(deterministic::testing::RemoteSettingsDocument());
    EXPECT_EQ(Gadget("gadget_wings")->ItemLevel(), 6);
}

class EquipmentTest : public testing::GadgetsTest {};

TEST_F(EquipmentTest, OwnershipAndAvailabilityFollowTheInventory) {
    // Tokens or past upgrades make a gadget owned. The availability quantity alone makes it
    // available but leaves it locked, as the second row shows.
    const struct {
        int32_t tokens, upgrades, availability;
        bool locked, available;
    } cases[] = {
        {0, 0, 0, true, false},
        {0, 0, 1, true, true},
        {3, 0, 0, false, true},
        {0, 2, 0, false, true},  // an upgrade spent every token: still owned
    };
    const auto gills = Gadget("gadget_gills");
    for (const auto& c : cases) {
        // All three quantities are set for each row, so nothing carries over from the row before.
        inventory->SetQuantity("gadget_gills", c.tokens);
        inventory->SetQuantity("equipment_upgrades_gadget_gills", c.upgrades);
        inventory->SetQuantity("equipment_availabilities_gadget_gills", c.availability);
        EXPECT_EQ(gills->IsLocked(), c.locked) << c.tokens << " " << c.upgrades;
        EXPECT_EQ(gills->IsAvailable(), c.available) << c.tokens << " " << c.availability;
    }
}

TEST_F(EquipmentTest, UnlockGivesOneTokenAtTheStartLevelAndLevelsReadWithinTheRange) {
    const auto dynamo = Gadget("gadget_dynamo");  // rare: levels 3 to 10
    EXPECT_TRUE(dynamo->IsLocked());
    // Nothing has been stored yet; the level reads as the bottom of the range.
    EXPECT_EQ(dynamo->ItemLevel(), 3);
    dynamo->Unlock();
    EXPECT_FALSE(dynamo->IsLocked());
    EXPECT_EQ(Held("gadget_dynamo"), 1);
    EXPECT_EQ(Held("equipment_level_gadget_dynamo"), 3);
    // The quantity may hold any number; ItemLevel() reads 40 as 10 and 1 as 3.
    inventory->SetQuantity("equipment_level_gadget_dynamo", 40);
    EXPECT_EQ(dynamo->ItemLevel(), 10);
    inventory->SetQuantity("equipment_level_gadget_dynamo", 1);
    EXPECT_EQ(dynamo->ItemLevel(), 3);
    // A restart writes a stored level back within the range.
    inventory->SetQuantity("equipment_level_gadget_dynamo", 40);
    RestartGame();
    // Held() reads the raw quantity, so 10 shows that the restart changed the stored value and not
    // just the reading.
    EXPECT_EQ(Held("equipment_level_gadget_dynamo"), 10);
}

TEST_F(EquipmentTest, CountsTokensAgainstTheNextStep) {
    const auto battery = Gadget("gadget_battery");  // common: 2 tokens from level 1 to 2
    inventory->SetQuantity("gadget_battery", 7);
    inventory->SetQuantity("equipment_level_gadget_battery", 2);
    const int32_t next = battery->NextTokenMilestone();
    EXPECT_EQ(next, RarityAsset("Common").GetNextMilestoneToken(2));
    EXPECT_EQ(battery->CountToString(), "7 / " + std::to_string(next));
    // Converting to float first keeps the fraction, which an integer division would drop.
    EXPECT_FLOAT_EQ(battery->GetCurrentRatio(), 7.0f / float(next));
    // Level 10 is the top, where the next step asks for 0 tokens: the text drops its second half,
    // and the ratio of 7 to 0 is infinite. Code that draws a progress bar from it has to expect
    // that.
    inventory->SetQuantity("equipment_level_gadget_battery", 10);
    EXPECT_EQ(battery->CountToString(), "7");
    EXPECT_TRUE(std::isinf(battery->GetCurrentRatio()));
    // This is true at the top as well, so it does not by itself mean that a higher level exists.
    EXPECT_TRUE(battery->CanBeUpgrade());
}

TEST_F(EquipmentTest, TerrainFlagsReadRunSwimClimbFlyInOrder) {
    using deterministic::DeterministicTerrain;
    // Run, swim, climb and fly are the bits 1, 2, 4 and 8. 10 is 2 + 8, which gives swim and fly;
    // 15 has all four bits set.
    EXPECT_EQ(Equipment::ConvertTerrainFlags(DeterministicTerrain(10)),
              (std::vector<TrackTerrain>{TrackTerrain::SWIM, TrackTerrain::FLY}));
    EXPECT_TRUE(Equipment::ConvertTerrainFlags(DeterministicTerrain::None).empty());
    EXPECT_EQ(Equipment::ConvertTerrainFlags(DeterministicTerrain(15)).size(), 4u);
}

TEST_F(EquipmentTest, TheDescriptionShowsTheBonusOfTheCurrentLevel) {
    const auto shoes = Gadget("gadget_shoes");
    ASSERT_TRUE(shoes);
    ASSERT_TRUE(shoes->visualGadgetSO());
    // Shoes run 1.2 times faster at level 1: a bonus of 20 %.
    EXPECT_EQ(shoes->GetCurrentDisplayBonus(), 20);
    EXPECT_EQ(shoes->LocalizedDescription(), "Run 20% faster.");
    EXPECT_EQ(shoes->LocalizedDisplayName(), "Shoes");
    EXPECT_EQ(shoes->LocalizedTagValues(), std::vector<std::string>{"Ground"});
    EXPECT_EQ(shoes->LocalizedItemRarity(), "Common");
}

TEST_F(EquipmentTest, NoShippedDescriptionReadsAsANegativeBonus) {
    // The gills swim at the running speed: their description names no number, and no gadget
    // reads as slowing its racer down.
    for (const char* id : {"gadget_wings", "gadget_rocket", "gadget_battery", "gadget_dynamo",
                           "gadget_gills", "gadget_spring", "gadget_snowball", "gadget_shoes"}) {
        const auto gadget = Gadget(id);
        ASSERT_TRUE(gadget) << id;
        // A negative bonus would bring a minus sign into the text, so the search for "-" finds it.
        // The same search would also trip over a hyphen in the wording.
        EXPECT_EQ(gadget->LocalizedDescription().find("-"), std::string::npos)
            << id << ": " << gadget->LocalizedDescription();
    }
    EXPECT_EQ(Gadget("gadget_gills")->LocalizedDescription(), "Swim as fast as you run.");
}

/// A factory whose record holds only a slowing effect.
class MalusOnly : public deterministic::IGadgetStateMachineFactory {
public:
    std::shared_ptr<deterministic::GadgetStateMachineData> GenerateStateMachineData(
        int32_t level) const override {
        using namespace deterministic;
        // The factor 0.8 lies below 1 and would read as -20 % if it were taken for a bonus.
        auto malus = std::make_shared<GadgetStateMachineExtraData>(
            GadgetStateMachineRemoteLink::Malus, DeterministicTerrain::Swim, 10.0f, 1, 0.8f);
        return std::make_shared<GadgetStateMachineData>(
            "gadget_odd", level, GadgetStateMachineType{}, GadgetSharedData{},
            std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{malus});
    }
};

TEST_F(EquipmentTest, AGadgetWithOnlyAMalusOrNoBehaviourShowsNoBonus) {
    // This gadget is built directly and stands outside the catalogue, so it starts with no visual
    // asset and no state machine factory.
    Equipment odd(99, "gadget_odd", &RarityAsset("Common"), "ground", "", "", "", "gadgets", false,
                  "GADGET_SHOES_NAME", "GADGET_SHOES_DESCRIPTION");
    EXPECT_EQ(odd.GetDisplayBonusFromLevel(1), 0);  // no visual asset
    // With the visual asset set, the next 0 comes from the record that holds nothing but a malus,
    // and no longer from the missing asset.
    odd.SetVisualGadgetSO(VisualGadgetSO::FindByStringId("gadget_shoes"));
    odd.SetGadgetStateMachineFactory(std::make_shared<MalusOnly>());
    EXPECT_EQ(odd.GetDisplayBonusFromLevel(1), 0);
    // The text is rebuilt after the asset and the factory are in place, and the shoes' description
    // then shows the bonus as 0.
    odd.SetGadgetLocalizedTextFromData();
    EXPECT_EQ(odd.LocalizedDescription(), "Run 0% faster.");
}

}  // namespace
}  // namespace game
