// The gauge's bar by claimed missions, and what the missions do with data that lacks a part:
// a layout without its reward list, a pass granted while the season pass is locked.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "missions_fixture.h"
#include "missions_screens/mission_gauge.h"

namespace game::missions::testing {
namespace {

TEST(MissionGauge, EachStepTakesAnEqualShareOfTheBar) {
    const auto gold = InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 10);
    const std::vector<MissionGaugeItem> steps{{gold, 3, false}, {gold, 6, false}, {gold, 10, false}};
    const std::pair<int32_t, float> cases[] = {
        {0, 0.f}, {3, 1.f / 3}, {4, (1.f / 3 + 1) / 3}, {6, 2.f / 3}, {10, 1.f}, {12, 1.f}};
    for (const auto& [count, position] : cases)
        EXPECT_FLOAT_EQ(MissionGaugeUI::GetSliderProgress(steps, count), position) << count;
    EXPECT_EQ(MissionGaugeUI::GetSliderProgress({}, 0), 1.f);
    EXPECT_EQ(MissionGaugeUI::GetSliderProgress({}, -1), 0.f);
}

using MissionMendsTest = MissionsTest;

// A step sits at its share of the bar; reaching it plays its claim clip, whose length the
// gauge's fill waits for before it hands the reward over.
TEST_F(MissionMendsTest, AGaugeStepSitsAtItsShareAndPlaysItsClaimClip) {
    engine::SceneObject& object = engine::Addressables::Instantiate("missions/gauge_step");
    object.GetTransform().SetParent(&uiRoot->GetTransform(), false);
    auto* step = object.GetComponent<MissionGaugeReward>();
    ASSERT_TRUE(step);
    const auto gold = InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 10);
    step->Set({gold, 6, false}, 2.f / 3);
    EXPECT_EQ(step->rectTransform->AnchorMin(), glm::vec2(2.f / 3, 0.5f));
    EXPECT_EQ(step->missionCount->GetText(), "6");
    auto* card = object.GetTransform().Find("Card");
    ASSERT_TRUE(card);
    engine::Routine claim = step->RewardAnim();
    RunFrames(9, 1.0 / 60.0);
    EXPECT_GT(card->LocalScale().x, 1.1f);
    EXPECT_TRUE(claim.IsRunning());
    RunUntil([&claim] { return !claim.IsRunning(); });
    EXPECT_FALSE(claim.IsRunning());
    EXPECT_FLOAT_EQ(card->LocalScale().x, 1.f);
}

TEST_F(MissionMendsTest, ALayoutWithoutItsRewardListDeliversMissionsThatPayNothing) {
    gamedata::testing::LoggedErrors errors;
    Load({{"game_data.MISSION_LAYOUTS_POOL.1.MISSION_REWARD_LIST_ID", R"("rewards_gone")"}});
    const auto season = Layout("layout_season");
    ASSERT_TRUE(season);
    ASSERT_EQ(season->Missions.size(), 4u);
    for (const auto& mission : season->Missions) {
        EXPECT_FALSE(mission->FreeReward());
        EXPECT_FALSE(mission->PremiumReward());
    }
    EXPECT_TRUE(errors.Contains("layout_season"));
    // Its missions still complete and claim, paying only the count.
    season->Missions.front()->AddCurrent(season->Missions.front()->TotalCount());
    EXPECT_TRUE(missions->ReceiveMissionRewards());
    EXPECT_EQ(Held("lifetime_completed_missions"), 1);
}

TEST_F(MissionMendsTest, APassGrantedWhileTheSeasonPassIsLockedGrantsThePassAlone) {
    Load({{"game_data.REQUIREMENTS.0.REQUIREMENT_VALUE", R"("100000")"}});
    EXPECT_FALSE(seasons->IsFeatureUnlocked());
    EXPECT_TRUE(perks->CurrentActivePerks().empty());
    vip->OnVipPassCompensated();
    EXPECT_TRUE(vip->IsVip());
    for (const char* perk : {"golden_name", "queue_training", "vip_missions"}) {
        EXPECT_EQ(Held(perk), 0) << perk;
        EXPECT_FALSE(perks->GetPerk(perk)->IsActivated) << perk;
    }
}

}  // namespace
}  // namespace game::missions::testing
