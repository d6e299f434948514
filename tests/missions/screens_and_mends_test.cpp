// The home page's mission button, the gauge's bar by claimed missions and its fill after a
// claim, and what the missions do with
// data that lacks a part: a layout without its reward list, a pass granted while the season pass
// is locked.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "missions_fixture.h"
#include "missions_screens/mission_gauge.h"
#include "missions_screens/season_screens.h"

namespace game::missions::testing {
namespace {

// The position is the number of steps already reached plus the part covered towards the next one,
// divided by the number of steps. With steps at 3, 6 and 10, a count of 4 has passed one step and
// covered (4 - 3) / (6 - 3) = 1/3 of the second, so it stands at (1 + 1/3) / 3, about 0.444. The
// shares are equal although the gaps between the counts are not.
TEST(MissionGauge, EachStepTakesAnEqualShareOfTheBar) {
    const auto gold = InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 10);
    const std::vector<MissionGaugeItem> steps{
        {gold, 3, false}, {gold, 6, false}, {gold, 10, false}};
    // The pairs hold each step's own count, one count between two steps, and 12, which lies past
    // the last step and must stay at 1.
    const std::pair<int32_t, float> cases[] = {{0, 0.f},     {3, 1.f / 3}, {4, (1.f / 3 + 1) / 3},
                                               {6, 2.f / 3}, {10, 1.f},    {12, 1.f}};
    for (const auto& [count, position] : cases)
        EXPECT_FLOAT_EQ(MissionGaugeUI::GetSliderProgress(steps, count), position) << count;
    // With no steps there is nothing to divide by, yet the result must still be a usable slider
    // value: full at count 0, empty below it.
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
    // The caller works out the share and the step only places itself: 6 is the second of three
    // steps, hence 2/3.
    step->Set({gold, 6, false}, 2.f / 3);
    // The share goes into the anchor, which is relative to the parent, so the step keeps its place
    // on a bar of any width; y stays at the middle.
    EXPECT_EQ(step->rectTransform->AnchorMin(), glm::vec2(2.f / 3, 0.5f));
    EXPECT_EQ(step->missionCount->GetText(), "6");
    auto* card = object.GetTransform().Find("Card");
    ASSERT_TRUE(card);
    engine::Routine claim = step->RewardAnim();
    // Nine frames of 1/60 s are 0.15 s, a moment when the card is swollen and the clip is still
    // running. A change to the clip's timing can move that moment.
    RunFrames(9, 1.0 / 60.0);
    EXPECT_GT(card->LocalScale().x, 1.1f);
    EXPECT_TRUE(claim.IsRunning());
    RunUntil([&claim] { return !claim.IsRunning(); });
    EXPECT_FALSE(claim.IsRunning());
    // The clip must give the card its normal size back, as the step stays on the bar after the
    // claim.
    EXPECT_FLOAT_EQ(card->LocalScale().x, 1.f);
}

// Steps at 3, 6 and 10: a fill from 2 to 4 stops at the first frame that shows 3, plays that
// step's claim clip and only then hands the reward over; a fill from 3 to 5 crosses no step and
// ends on 5. The count text stops at the last step.
TEST_F(MissionMendsTest, AFillStopsAtTheStepItReachesAndPlaysItBeforeTheReward) {
    Load();
    // The gauge is put together by hand with just the parts its fill touches, so each field set
    // below has to be filled before Load.
    engine::SceneObject& object = engine::SceneObject::Create(
        "Gauge", engine::TypeOf<engine::ui::RectTransform>(), &uiRoot->GetTransform());
    engine::SceneObject& steps = engine::SceneObject::Create(
        "Steps", engine::TypeOf<engine::ui::RectTransform>(), &object.GetTransform());
    engine::SceneObject& bubble = engine::SceneObject::Create(
        "Bubble", engine::TypeOf<engine::ui::RectTransform>(), &object.GetTransform());
    engine::SceneObject& count = engine::SceneObject::Create(
        "Count", engine::TypeOf<engine::ui::RectTransform>(), &object.GetTransform());
    engine::SceneObject& step = engine::Addressables::Instantiate("missions/gauge_step");
    // The pattern step hangs under the gauge and not under the reward holder, so the three
    // children counted later are the ones Load made.
    step.GetTransform().SetParent(&object.GetTransform(), false);
    step.SetActive(false);
    auto& gauge = object.AddComponent<MissionGaugeUI>();
    gauge.rewardHolder = static_cast<engine::ui::RectTransform*>(&steps.GetTransform());
    gauge.missionGaugeReward = step.GetComponent<MissionGaugeReward>();
    gauge.bubbleText = &bubble.AddComponent<engine::ui::Text>();
    auto& textCount = count.AddComponent<MissionGaugeTextCount>();
    textCount.text = &count.AddComponent<engine::ui::Text>();
    gauge.missionGaugeTextCount = &textCount;

    const auto gold = InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 10);
    missions->GaugeItems = {{gold, 3, false}, {gold, 6, false}, {gold, 10, false}};
    missions->MissionCount = 2;
    gauge.Load();
    RunFrames(1);
    ASSERT_EQ(steps.GetTransform().Children().size(), 3u);
    // The fill starts from the saved count, so 2 has to be saved before the mission count rises to
    // 4. Saved afterwards, the start would already be 4 and the step at 3 would never be crossed.
    gauge.SaveMissionCount();
    missions->MissionCount = 4;
    bool rewarded = false, ended = false;
    // The first callback is for a fill that stops at a step, the second for one that gets to the
    // current count. Both write to local flags by reference, so the flags have to outlive the
    // routine.
    engine::Routine fill =
        gauge.UpdateGaugeRewardsAnim([&] { return rewarded = true; }, [&] { return ended = true; });
    // The saved count moves along with the fill, which lets the test catch the frame that reaches
    // 3 while the claim clip is still to be played.
    ASSERT_TRUE(RunUntil([&] { return gauge.SavedMissionsCount() == 3; }));
    EXPECT_EQ(gauge.bubbleText->GetText(), "3");
    EXPECT_FALSE(rewarded) << "the step's claim clip plays first";
    // The routine finishes at the step although the count is 4; the rest of the way is left to the
    // next call.
    ASSERT_TRUE(RunUntil([&] { return !fill.IsRunning(); }));
    EXPECT_TRUE(rewarded);
    EXPECT_FALSE(ended);
    EXPECT_EQ(gauge.bubbleText->GetText(), "3") << "the bar waits at the step";

    // This fill sets out from the saved 3. That step was already reached and must not pay again,
    // and 5 falls short of the next one at 6, so the end callback alone is due.
    rewarded = false;
    missions->MissionCount = 5;
    fill =
        gauge.UpdateGaugeRewardsAnim([&] { return rewarded = true; }, [&] { return ended = true; });
    ASSERT_TRUE(RunUntil([&] { return !fill.IsRunning(); }));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(gauge.bubbleText->GetText(), "5");
    // Nothing is pending once the saved count has caught up with the mission count, here 5.
    EXPECT_FALSE(gauge.HasPendingAnimation());

    missions->MissionCount = 12;
    // Both sides of the text come from the step list when the count exceeds it: 12 is cut to 10,
    // the last step's count.
    textCount.Refresh();
    EXPECT_EQ(textCount.text->GetText(), "10/10");
}

/// The home page's mission button, refreshed as the home page's opening refreshes it.
MissionCenterButton& MakeButton(engine::SceneObject& parent) {
    engine::SceneObject& object =
        engine::Addressables::Instantiate("missions/mission_center_button");
    object.GetTransform().SetParent(&parent.GetTransform(), false);
    auto* button = object.GetComponent<MissionCenterButton>();
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(button);
    button->Refresh();
    return *button;
}

// The button does not follow the missions by itself: its sprite and shine are worked out in
// Refresh, so a claimable mission shows after the next call.
TEST_F(MissionMendsTest, TheMissionButtonShinesOnGoldWhileAMissionWaitsAndSaysWhenOffline) {
    Load();
    MissionCenterButton& button = MakeButton(*uiRoot);
    EXPECT_EQ(button.buttonBackgroundImage->SpriteName(), "missions/button_normal");
    EXPECT_FALSE(button.uiShiny->Enabled());
    EXPECT_EQ(button.canvasGroup->Alpha(), 1.f);
    const MissionPtr mission = AllMissions().front();
    // Adding the whole total completes the mission whatever its count was, which makes exactly one
    // claimable.
    mission->AddCurrent(mission->TotalCount());
    ASSERT_EQ(missions->CountClaimableMissions(), 1);
    EXPECT_EQ(button.buttonBackgroundImage->SpriteName(), "missions/button_normal")
        << "the look changes at the home page's next opening";
    button.Refresh();
    EXPECT_EQ(button.buttonBackgroundImage->SpriteName(), "missions/button_claim");
    EXPECT_TRUE(button.uiShiny->Enabled());

    SetOnline(false);
    button.OnButtonClick();
    // The frames give a page time to open, so that its absence means the click was turned down and
    // not merely still under way.
    RunFrames(10);
    EXPECT_FALSE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::MissionCenterPage));
}

TEST_F(MissionMendsTest, TheMissionButtonHidesAndLetsTouchesThroughWhileTheSeasonPassIsLocked) {
    // The override is JSON text put in at a path of the tables, hence the raw string that carries
    // its own quotes.
    Load({{"game_data.REQUIREMENTS.0.REQUIREMENT_VALUE", R"("100000")"}});
    ASSERT_FALSE(seasons->IsFeatureUnlocked());
    MissionCenterButton& button = MakeButton(*uiRoot);
    EXPECT_EQ(button.canvasGroup->Alpha(), 0.f);
    // Alpha says nothing about touches: an unseen button could still swallow them, so both flags
    // have to be off as well.
    EXPECT_FALSE(button.canvasGroup->BlocksRaycasts());
    EXPECT_FALSE(button.canvasGroup->Interactable());
}

TEST_F(MissionMendsTest, ALayoutWithoutItsRewardListDeliversMissionsThatPayNothing) {
    // The error collector must exist before Load, since the missing reward list is reported while
    // the layout is being delivered.
    gamedata::testing::LoggedErrors errors;
    Load({{"game_data.MISSION_LAYOUTS_POOL.1.MISSION_REWARD_LIST_ID", R"("rewards_gone")"}});
    const auto season = Layout("layout_season");
    ASSERT_TRUE(season);
    ASSERT_EQ(season->Missions.size(), 4u);
    // The layout keeps its four missions; a list that cannot be found costs them their rewards on
    // both sides, not their place.
    for (const auto& mission : season->Missions) {
        EXPECT_FALSE(mission->FreeReward());
        EXPECT_FALSE(mission->PremiumReward());
    }
    EXPECT_TRUE(errors.Contains("layout_season"));
    // Its missions still complete and claim, paying only the count.
    season->Missions.front()->AddCurrent(season->Missions.front()->TotalCount());
    // A claim with nothing to hand over still counts as received, and the completed missions
    // counter goes up by one.
    EXPECT_TRUE(missions->ReceiveMissionRewards());
    EXPECT_EQ(Held("lifetime_completed_missions"), 1);
}

TEST_F(MissionMendsTest, APassGrantedWhileTheSeasonPassIsLockedGrantsThePassAlone) {
    Load({{"game_data.REQUIREMENTS.0.REQUIREMENT_VALUE", R"("100000")"}});
    EXPECT_FALSE(seasons->IsFeatureUnlocked());
    EXPECT_TRUE(perks->CurrentActivePerks().empty());
    // This path gives the pass without going through the season pass, so VIP status must hold
    // while the perks tied to it stay off.
    vip->OnVipPassCompensated();
    EXPECT_TRUE(vip->IsVip());
    // Holding a perk and having it activated are separate states, and neither may change here.
    for (const char* perk : {"golden_name", "queue_training", "vip_missions"}) {
        EXPECT_EQ(Held(perk), 0) << perk;
        EXPECT_FALSE(perks->GetPerk(perk)->IsActivated) << perk;
    }
}

}  // namespace
}  // namespace game::missions::testing
