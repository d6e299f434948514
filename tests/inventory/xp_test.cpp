/*
 * Checks how XP follows from the owned skins, how levels pay their rewards, and how the bar, the
 * gauges and the road page show it. The fixtures load a small balancing of three levels, start an
 * XpManager on it, and mostly steer the XP through the cheat offset followed by
 * CalculateXpFromInventory. Two numbers matter throughout: the current XP and the XP already
 * acknowledged. What lies between them is what the fill panel runs through and the road page
 * unlocks.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "rewards/widgets/gauge_widgets.h"
#include "progression/xp/xp_manager.h"
#include "progression/xp/xp_road_page.h"
#include "progression/xp/xp_widgets.h"
#include "ui/flow/widgets/carousel.h"

namespace game::testing {
namespace {

// Levels at 100 (coins), 150 (a skin), 250 (a chest); skin_sunny is worth 40, skin_lagoon 200.
constexpr const char* kLevels =
    R"([{"LEVEL_XP":100,"REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":200},)"
    R"({"LEVEL_XP":150,"REWARD_ID":"skin_lagoon","REWARD_QUANTITY":1},)"
    R"({"LEVEL_XP":250,"REWARD_ID":"chest_basic","REWARD_QUANTITY":1}])";
// The 500 points of skin_base_white must not show up in a total, because a base skin counts for
// nothing.
constexpr const char* kPoints =
    R"([{"REWARD_ID":"skin_sunny","XP_POINTS":40},{"REWARD_ID":"skin_lagoon","XP_POINTS":200},)"
    R"({"REWARD_ID":"skin_base_white","XP_POINTS":500}])";

// The balancing is loaded before StartXp so that the manager starts on these three levels.
// TearDown goes the other way and removes the manager before the inventory fixture beneath it.
class Xp : public TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        _loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{});
        _loader->Start(gamedata::testing::ShippedDocument(
            {{"game_data.XP_LEVELS", kLevels}, {"game_data.XP_POINTS", kPoints}}));
        StartXp();
    }
    void TearDown() override {
        StopXp();
        TypedInventoryTest::TearDown();
    }
    void StartXp() {
        _holder = &engine::SceneObject::Create("XpManager");
        xp = &_holder->AddComponent<XpManager>();
        gameManager->AddCustomManager(*xp);
        xp->DoStart();
        ASSERT_TRUE(xp->IsStarted());
    }
    // Can be called without a holder, and clears the pointer so that a second call destroys
    // nothing. One frame runs after the destruction, before the base fixture is taken down.
    void StopXp() {
        if (_holder) engine::Object::DestroyImmediate(_holder);
        _holder = nullptr;
        RunFrames(1);
    }
    // Needs an index from 0 to 2: outside that range GetLevelFromIndex answers none and there is
    // nothing to dereference.
    gamedata::SerializedXpLevelsItem Level(int index) { return *xp->GetLevelFromIndex(index); }

    XpManager* xp = nullptr;

private:
    gamedata::KeptBalancing _kept;  // the tests after these read the balancing they had
    // Members are destroyed in reverse order of declaration, so the loader is gone before _kept
    // is.
    std::unique_ptr<gamedata::BalancingLoader> _loader;
    engine::SceneObject* _holder = nullptr;
};

TEST_F(Xp, TheXpIsTheWorthOfTheOwnedSkinsAndFollowsEveryGrant) {
    EXPECT_EQ(xp->CurrentXp(), 0);
    Grant({{"skin_sunny", 1}, {"skin_base_white", 1}});
    EXPECT_EQ(xp->CurrentXp(), 40) << "a base skin is worth nothing";
    EXPECT_EQ(Held(XpManager::XP_RESOURCE_ID), 40);
    EXPECT_TRUE(xp->HasReceivedXp());
    // The sum would be 40 - 100 = -60; the XP stops at 0.
    manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, -100);
    xp->CalculateXpFromInventory();
    EXPECT_EQ(xp->CurrentXp(), 0) << "a negative offset larger than the total";
}

// Level(1) needs 150 XP and pays skin_lagoon, which is itself worth 200 XP. With 40 XP
// LevelUpStart grants nothing and acknowledges nothing. With 40 + 120 = 160 it grants the skin and
// acknowledges the level's 150, not the 160 held.
TEST_F(Xp, ALevelRewardIsGrantedOnlyOnceItsXpIsReachedAndItsOwnWorthIsMeasured) {
    Grant({{"skin_sunny", 1}});
    xp->LevelUpStart(Level(1));
    EXPECT_EQ(Held("skin_lagoon"), 0) << "150 XP are not reached with 40";
    EXPECT_EQ(xp->PreviousXp(), 0);

    manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, 120);
    xp->CalculateXpFromInventory();
    ASSERT_EQ(xp->CurrentXp(), 160);
    xp->LevelUpStart(Level(1));
    EXPECT_EQ(Held("skin_lagoon"), 1);
    EXPECT_EQ(xp->PreviousXp(), 150);
    EXPECT_EQ(xp->GetLevelUpXp(), 200) << "the reward's own worth";
    EXPECT_EQ(xp->CurrentXp(), 160) << "unchanged until the XP road recomputes";
    EXPECT_TRUE(xp->HasReceivedLevelReward(Level(1)));

    // Closing the road counts the new skin, 160 + 200 = 360, but acknowledges only the 160 from
    // before that computation. The 200 XP of the reward therefore remain to be shown.
    xp->OnCloseXpRoad();
    EXPECT_EQ(xp->CurrentXp(), 360);
    EXPECT_EQ(xp->PreviousXp(), 160) << "acknowledged at the XP held when the road closed";
    EXPECT_FALSE(xp->HasLevelUpXp());
}

// Coins and chests are spent or opened, so their inventory quantity says nothing about whether
// the level was paid: only a kept reward the player lacks is granted again.
TEST_F(Xp, ThePatchGrantsOnlyTheKeptRewardsThePlayerLacks) {
    // Acknowledged and current XP both stand above the last level's 250, so all three levels are
    // passed although none of their rewards was granted here.
    manager->SetQuantity(XpManager::XP_PREVIOUS_RESOURCE_ID, 300);
    manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, 300);
    xp->CalculateXpFromInventory();
    const int32_t coins = Held("currency_softcurrency");

    EXPECT_TRUE(xp->TryPatchForMissingRewards());
    EXPECT_EQ(Held("skin_lagoon"), 1);
    EXPECT_EQ(Held("currency_softcurrency"), coins);
    EXPECT_EQ(Held("chest_basic"), 0);

    EXPECT_FALSE(xp->TryPatchForMissingRewards()) << "nothing is paid twice";
    EXPECT_EQ(Held("skin_lagoon"), 1);
}

// The index is that of the level being worked toward, so meeting a threshold moves on at once: 99
// gives 0 and 100 gives 1. It stops at the last level, 2, for 900 as well.
TEST_F(Xp, LevelsAnswerNoneOutsideTheirRange) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {99, 0}, {100, 1}, {249, 2}, {900, 2}};
    for (const auto& [amount, index] : cases)
        EXPECT_EQ(xp->GetXpLevelIndexFromXp(amount), index) << amount;
    EXPECT_FALSE(xp->GetLevelFromIndex(3));
    EXPECT_FALSE(xp->GetLevelFromIndex(-1));
    EXPECT_EQ(xp->GetLevelIndex(Level(2)), 2);
    gamedata::SerializedXpLevelsItem level;
    EXPECT_FALSE(xp->TryGetMaxXpLevel(900, level));
}

// The bar shows the XP within its level, follows each computation, and is full beyond the last
// level.
TEST_F(Xp, TheBarShowsTheXpWithinItsLevel) {
    engine::SceneObject& bar = engine::AssetDatabase::Instantiate("inventory/xp_bar");
    RunFrames(1);
    auto* count = bar.Find("Bar/Count")->GetComponent<engine::ui::Text>();
    auto* slider = bar.Find("Bar")->GetComponent<engine::ui::Slider>();
    // No skin is owned, so the offset is the whole XP. At 120 the text counts from the level's
    // start, 120 - 100 = 20 of 150 - 100 = 50, while the slider keeps the absolute bounds 100 and
    // 150. At 400, past the last level, the range becomes 0 to 250 and the text is capped at 250.
    const std::tuple<int32_t, std::string, float, float> cases[] = {{0, "0/100", 0, 100},
                                                                    {120, "20/50", 100, 150},
                                                                    {180, "30/100", 150, 250},
                                                                    {400, "250/250", 0, 250}};
    for (const auto& [offset, text, min, max] : cases) {
        manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, offset);
        xp->CalculateXpFromInventory();
        EXPECT_EQ(count->GetText(), text) << offset;
        EXPECT_EQ(slider->minValue, min) << offset;
        EXPECT_EQ(slider->maxValue, max) << offset;
    }
    engine::Object::DestroyImmediate(&bar);
    // Computes once more with the bar gone: a bar still listening would be called after its
    // destruction.
    manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, 10);
    xp->CalculateXpFromInventory();
}

// The fill-XP panel runs the gauge from the acknowledged XP to the current XP, re-ranges it at
// each level it crosses, and reports what it showed; over the last level it shows a full bar.
TEST_F(Xp, TheFillPanelRunsTheGaugeLevelByLevelAndReportsWhatItShowed) {
    engine::SceneObject& panel = engine::AssetDatabase::Instantiate("inventory/fill_xp");
    auto* fill = panel.GetComponent<FillXp>();
    auto* gauge = panel.Find("Panel/Gauge")->GetComponent<MagneticGauge>();
    RunFrames(1);
    fill->Init();
    struct Case {
        int32_t acknowledged, current;
        bool leveledUp;
        int32_t min, max;
    };
    // Levels at 100, 150 and 250, the last.
    const Case cases[] = {{20, 60, false, 0, 100},
                          {60, 120, true, 100, 150},
                          {110, 200, false, 100, 150},
                          {300, 320, false, 0, 250}};
    for (const Case& c : cases) {
        manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, c.current);
        xp->CalculateXpFromInventory();
        xp->SetLastReceivedXp(c.acknowledged);
        fill->OnOpen();
        EXPECT_TRUE(fill->IsFilling()) << c.acknowledged;
        // Opening again while the fill runs must not upset it: the reported gain is still the
        // plain difference at the end, such as 60 - 20 = 40.
        fill->OnOpen();
        // The range is read at this point, not at the end of the fill. In the second case, from 60
        // to 120, the gauge has crossed 100 by now and runs from 100 to 150.
        RunFrames(60);
        EXPECT_EQ(fill->HasLeveledUp(), c.leveledUp) << c.acknowledged;
        EXPECT_EQ(gauge->MinValue(), c.min) << c.acknowledged;
        EXPECT_EQ(gauge->MaxValue(), c.max) << c.acknowledged;
        // The wait is bounded, so a fill that does not end fails the next check instead of hanging
        // the test.
        for (int i = 0; i < 600 && fill->IsFilling(); ++i) RunFrames(1);
        EXPECT_FALSE(fill->IsFilling()) << c.acknowledged;
        EXPECT_EQ(fill->XpToGive(), c.current - c.acknowledged) << c.acknowledged;
    }
    engine::Object::DestroyImmediate(&panel);
}

// The magnet gauge moves a share of the gain with each icon that lands, at most maxIcon icons.
TEST_F(Xp, TheMagnetGaugeMovesAShareOfTheGainWithEachIcon) {
    engine::SceneObject& holder = engine::AssetDatabase::Instantiate("inventory/xp_gauge");
    auto* gauge = holder.GetComponent<MagneticGauge>();
    RunFrames(1);
    int landed = 0, completed = 0, full = 0;
    gauge->OnItemComplete = [&] { ++landed; };
    gauge->OnTransitionComplete = [&] { ++completed; };
    gauge->OnSliderComplete = [&] { ++full; };
    gauge->SetGaugeValues(0, 0, 250);
    // The gain of 250 is shared by ten icons, 25 for each, so the gauge must read 75 once three
    // have landed.
    gauge->PlayTransition(250);
    EXPECT_TRUE(gauge->IsUpdating());
    for (int i = 0; i < 600 && gauge->IsUpdating(); ++i) {
        RunFrames(1);
        if (landed == 3) EXPECT_EQ(gauge->CurrentValue(), 75);
    }
    EXPECT_EQ(landed, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(full, 1) << "reaching the maximum is told once";
    EXPECT_EQ(gauge->CurrentValue(), 250);
    // The gauge already stands at 250. No frame runs before the next checks, so the completion
    // callback has to come from within this call.
    gauge->PlayTransition(250);
    EXPECT_FALSE(gauge->IsUpdating()) << "no gain flies no icon and completes at once";
    EXPECT_EQ(completed, 2);
    engine::Object::DestroyImmediate(&holder);
}

class XpRoad : public Xp {
protected:
    // The page is created on the first call, once the XP is set, and kept; later calls show that
    // UpdateUI alone replaces what an earlier opening left. The offset equals the current XP only
    // while the player owns no skin that is worth points.
    void OpenAt(int32_t acknowledged, int32_t current) {
        manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, current);
        xp->CalculateXpFromInventory();
        xp->SetLastReceivedXp(acknowledged);
        if (!_page) {
            _pageObject = &engine::AssetDatabase::Instantiate("inventory/xp_road_page");
            _page = _pageObject->GetComponent<XpRoadPage>();
            RunFrames(1);
        }
        _page->UpdateUI();
    }
    // The page goes before the base fixture destroys the XpManager it shows.
    void TearDown() override {
        if (_pageObject) engine::Object::DestroyImmediate(_pageObject);
        Xp::TearDown();
    }
    XpRoadPage* _page = nullptr;

private:
    engine::SceneObject* _pageObject = nullptr;
};

// Each opening sets the cards and road items from the acknowledged XP and starts both
// carousels on the current level.
TEST_F(XpRoad, CardsAndRoadItemsReadTheAcknowledgedXp) {
    using Card = XpItemDisplayer::Mode;
    using Road = RoadItem::Mode;
    struct Case {
        int32_t acknowledged;
        std::vector<Card> cards;
        std::vector<Road> road;
        int start;
    };
    // 120 has passed only the threshold of 100, so the first item is unlocked, the second is the
    // current level and the third is locked. At 300 no level is left to reach, and the carousels
    // start on the last item, 2.
    const Case cases[] = {
        {120,
         {Card::Unlocked, Card::Default, Card::Locked},
         {Road::Unlocked, Road::Default, Road::Locked},
         1},
        {0,
         {Card::Default, Card::Locked, Card::Locked},
         {Road::Default, Road::Locked, Road::Locked},
         0},
        {300,
         {Card::Unlocked, Card::Unlocked, Card::Unlocked},
         {Road::Unlocked, Road::Unlocked, Road::Unlocked},
         2},
    };
    for (const Case& c : cases) {
        // Current and acknowledged XP are equal, so no level waits to be unlocked and the page
        // leaves its input free.
        OpenAt(c.acknowledged, c.acknowledged);
        ASSERT_EQ(_page->Cards().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(_page->Cards()[i]->CurrentMode(), c.cards[i]) << c.acknowledged << " " << i;
            EXPECT_EQ(_page->RoadItems()[i]->CurrentMode(), c.road[i])
                << c.acknowledged << " " << i;
        }
        EXPECT_EQ(_page->FocusedCarousel()->CurrentElementIndex(), c.start) << c.acknowledged;
        // The road's position is measured in elements, so resting on item 1 reads 1.0.
        EXPECT_FLOAT_EQ(_page->RoadCarousel()->PositionRatio(), static_cast<float>(c.start));
        EXPECT_FALSE(_page->InputsBlocked());
    }
    EXPECT_EQ(_page->Cards()[0]->Title(), "Coins") << "the card names its reward";
}

// The farther its target, the faster a redirection moves (full speed from four levels away);
// a payload other than a whole number changes nothing.
TEST_F(XpRoad, ARedirectionSpeedsUpWithItsDistance) {
    OpenAt(0, 0);
    const float speed = _page->FocusedCarousel()->Speed();
    _page->HandlePayload(uiflow::Payload::Of(2));
    // The square root of 1/3 is about 0.58, so this redirection runs at a little over half the
    // carousel's speed.
    EXPECT_FLOAT_EQ(_page->LastRedirectionSpeed(), std::sqrt(1.0f / 3.0f) * speed);
    // The text "2" is not a number, so no redirection starts and the last speed is still the one
    // from before.
    _page->HandlePayload(uiflow::Payload::Of(std::string("2")));
    EXPECT_FLOAT_EQ(_page->LastRedirectionSpeed(), std::sqrt(1.0f / 3.0f) * speed);
}

// Road items grow toward the centre, and the current level's bubble shows once the road is
// scrolled more than 0.65 of an element away from it.
TEST_F(XpRoad, RoadItemsGrowTowardTheCentreAndTheBubblePointsBack) {
    OpenAt(120, 120);
    auto* carousel = _page->FocusedCarousel();
    RoadItem* current = _page->RoadItems()[1];
    carousel->SetPositionRatio(1);
    EXPECT_FLOAT_EQ(current->GetTransform().LocalScale().x, 1.25f);
    // The growth follows 4e^x / (e^x + 1)^2, with x five times the distance from the centre in
    // elements. At the centre this is 1, hence the scale of 1.25; one element away it is about
    // 0.027, which leaves a scale of about 1.007.
    const float e5 = std::exp(5.0f);
    EXPECT_NEAR(_page->RoadItems()[2]->GetTransform().LocalScale().x,
                1 + 4 * e5 / ((e5 + 1) * (e5 + 1)) * 0.25f, 1e-5);
    _page->FocusedItemOnCarouselMoveStart(carousel, 1);
    // 1.65 lies right at the limit from item 1 and does not show the bubble; 1.66 does, and coming
    // back to 1 hides it again.
    carousel->SetPositionRatio(1.65f);
    EXPECT_FALSE(current->Bubble()->IsShown());
    carousel->SetPositionRatio(1.66f);
    EXPECT_TRUE(current->Bubble()->IsShown());
    carousel->SetPositionRatio(1.0f);
    EXPECT_FALSE(current->Bubble()->IsShown());
}

// With a level reached the page blocks its input and plays the unlock; its end collects the
// reward once, and the road goes on to the next level until none is left.
TEST_F(XpRoad, AReachedLevelIsCollectedOnceAndTheRoadGoesOn) {
    const int32_t coins = Held("currency_softcurrency");
    // Going from 60 to 120 crosses only the level at 100. Its unlock pays 200 coins and
    // acknowledges 100, not 120, so 20 XP stay open.
    OpenAt(60, 120);
    EXPECT_TRUE(_page->InputsBlocked());
    for (int i = 0; i < 600 && _page->InputsBlocked(); ++i) RunFrames(1);
    EXPECT_FALSE(_page->InputsBlocked());
    EXPECT_EQ(Held("currency_softcurrency"), coins + 200);
    EXPECT_EQ(xp->PreviousXp(), 100) << "the rest is acknowledged when the road closes";
    EXPECT_EQ(_page->FocusedCarousel()->CurrentElementIndex(), 1);
    EXPECT_EQ(_page->Cards()[1]->CurrentMode(), XpItemDisplayer::Mode::Default);
    // Another refresh and 120 frames would give a second collection time to happen; with 100
    // acknowledged, the level no longer counts as newly reached.
    _page->UpdateUI();
    RunFrames(120);
    EXPECT_EQ(Held("currency_softcurrency"), coins + 200) << "collected once";
}

}  // namespace
}  // namespace game::testing
