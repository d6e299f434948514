/*
 * Checks the trophy road's screens against one small road whose level ends are known, from the
 * record made for a single level up to the whole page played after a race. Tests set the player's
 * trophies or pass counts in directly, then read back records, heights, texts and slider ranges.
 * The fixture makes its road the one the screens use, and withdraws it before anything is
 * destroyed. Root objects a test creates go through Keep, which has them destroyed at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "progression/road/league_info_buttons.h"
#include "progression/road/milestone_cards.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_element_data.h"
#include "progression/road/trophy_road_endgame_animation.h"
#include "progression/road/trophy_road_list_entries.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/road/trophy_road_widget.h"
#include "progression/trophyroad/road_fixture.h"
#include "ui/flow/localization/localize.h"

namespace game::testing {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

// Creates the object with a RectTransform as its transform, which is what makes the cast below
// valid. Without a parent the object is a root, and the caller has to pass it to Keep; a child
// goes with its parent.
RectTransform& UI(const std::string& name, SceneObject* parent = nullptr) {
    auto& object = SceneObject::Create(name, engine::TypeOf<RectTransform>(),
                                       parent ? &parent->GetTransform() : nullptr);
    return static_cast<RectTransform&>(object.GetTransform());
}

/// The trophy road's screens over a real road: the bronze league with sub-leagues at 0 and 30,
/// the silver league at 60 and the champion league from 120, the road's end.
class RoadScreenTest : public TrophyRoadTest {
protected:
    void SetUp() override {
        TrophyRoadTest::SetUp();
        // A level runs from the count of the row before it to its own: 0 to 10, 10 to 30, 30 to
        // 60, 60 to 100, 100 to 110 and 110 to 120, with indices 0 to 5. The row at 30 gives no
        // item but names two features, parted by a slash. Many expected values below rest on these
        // bounds, so a change here moves them.
        Road({LevelRow("league_bronze", 10, "currency_softcurrency", 50),
              LevelRow("league_bronze", 30, "", 0, "shop/xproad"),
              LevelRow("league_bronze", 60, "chest_basic", 1),
              LevelRow("league_silver", 100, "currency_hardcurrency", 5),
              LevelRow("league_silver", 110, "chest_basic", 1),
              LevelRow("league_silver", 120, "currency_softcurrency", 500)},
             {LeagueRow("league_bronze", "bronze_1", 0), LeagueRow("league_bronze", "bronze_2", 30),
              LeagueRow("league_silver", "", 60), LeagueRow("league_master", "", 100),
              LeagueRow("league_champion", "", 120)});
        SetRoadScreenManager(road);
    }
    void TearDown() override {
        // The screens lose the road first, then the objects go, and the road's own fixture is torn
        // down last.
        SetRoadScreenManager(nullptr);
        for (SceneObject* object : _objects) engine::Object::DestroyImmediate(object);
        TrophyRoadTest::TearDown();
    }
    // The list holds plain pointers that do not notice a destroyed object. Keep only roots, and do
    // not destroy them in the test, or TearDown would destroy them a second time.
    SceneObject& Keep(SceneObject& object) {
        _objects.push_back(&object);
        return object;
    }
    // The generator shares the fixture's overrider, so a test can change the override after making
    // the generator.
    TrophyRoadUiElementDataGenerator Generator(std::vector<FeatureUnlock> features = {}) {
        return TrophyRoadUiElementDataGenerator(nullptr, overrider, nullptr, features);
    }

    std::shared_ptr<TrophyRoadOverrider> overrider = std::make_shared<TrophyRoadOverrider>();

private:
    std::vector<SceneObject*> _objects;
};

TEST(TrophyRoadOverrider, SwitchingOffForgetsTheOverriddenCounts) {
    TrophyRoadOverrider overrider;
    EXPECT_FALSE(overrider.ShouldOverride());
    EXPECT_FALSE(overrider.HasBumpBehavior());
    overrider.SetShouldOverride(true);
    overrider.SetCurrentTrophyValue(40);
    overrider.SetMaxTrophiesValueReached(90);
    overrider.SetShouldOverride(false);
    // -1 stands for a count that is not overridden. A fresh overrider has no bump behaviour, while
    // one that was switched on and off again has.
    EXPECT_EQ(overrider.CurrentTrophyValue(), -1);
    EXPECT_EQ(overrider.MaxTrophiesValueReached(), -1);
    EXPECT_TRUE(overrider.HasBumpBehavior());
}

TEST(TrophyRoadUiElementDataGenerator, SliderValueIsTheShareOfTheRangeReached) {
    struct Case {
        int32_t from, to, current;
        float value;
    };
    // The value is (current - from) / (to - from), held between 0 and 1: 15 in 10 to 30 gives 5 /
    // 20 = 0.25, while 5 gives 0 and 31 gives 1. The range 20 to 20 has no width and must count as
    // full, not divide by zero.
    const Case cases[] = {{10, 30, 5, 0},  {10, 30, 10, 0}, {10, 30, 15, 0.25f},
                          {10, 30, 30, 1}, {10, 30, 31, 1}, {20, 20, 20, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(
            TrophyRoadUiElementDataGenerator::GetTrophySliderValue(c.from, c.to, c.current),
            c.value)
            << c.current;
}

TEST_F(RoadScreenTest, RecordsSayWhatEachLevelShows) {
    // 35 trophies lie in 30 to 60, so the level at index 2 is current and the two before it are
    // passed.
    SetTrophies(35);
    SetBestTrophies(35);
    auto generator = Generator();
    const TrophyRoadUiElementData first = generator.GetDataFromElementIndex(0);
    EXPECT_EQ(first.startingTrophiesValue, 0);
    EXPECT_EQ(first.nextStepTrophiesValue, 10);
    EXPECT_TRUE(first.isLeagueLevel);
    EXPECT_TRUE(first.areRewardsObtained);
    EXPECT_FALSE(first.isCurrentLevel);
    ASSERT_EQ(first.rewardItems.size(), 1u);
    EXPECT_EQ(first.rewardItems[0]->ResourceId(), "currency_softcurrency");

    // The level before a sub-league opening says so; the current level knows it is current.
    const TrophyRoadUiElementData second = generator.GetDataFromElementIndex(1);
    EXPECT_TRUE(second.nextLevelIsSubLeague);
    EXPECT_FALSE(second.nextLevelIsLeague);
    // This level only opens a feature, so its list of rewards is empty although it has been
    // reached.
    EXPECT_TRUE(second.rewardItems.empty());
    const TrophyRoadUiElementData third = generator.GetDataFromElementIndex(2);
    EXPECT_TRUE(third.isCurrentLevel);
    EXPECT_TRUE(third.isSubLeagueLevel);
    EXPECT_TRUE(third.havingNextReward);
    // The reward comes at the level's end, and a best count of 35 is short of 60.
    EXPECT_FALSE(third.areRewardsObtained);
    EXPECT_TRUE(third.nextLevelIsLeague);

    // The last level has no next one, and a level ending at the road's end is the champion's.
    const TrophyRoadUiElementData last = generator.GetDataFromElementIndex(5);
    EXPECT_FALSE(last.nextLevelIsLeague);
    EXPECT_FALSE(last.nextLevelIsSubLeague);
    EXPECT_TRUE(last.subLeagueIcon.empty());
    // The level starts at 110, within the master league's range, but the champion league opens at
    // its end, 120, and that is the league it shows.
    ASSERT_TRUE(last.currentLeague);
    EXPECT_EQ(last.currentLeague->LeagueId(), "league_champion");
}

TEST_F(RoadScreenTest, TheOverrideMovesTheRewardsButNotTheCurrentLevel) {
    SetTrophies(40);
    SetBestTrophies(40);
    auto generator = Generator();
    overrider->SetShouldOverride(true);
    // Both overridden counts lie below the level's start at 30, while the real count of 40 lies
    // inside it. This tells apart the fields that follow the override from those that follow the
    // player.
    overrider->SetCurrentTrophyValue(5);
    overrider->SetMaxTrophiesValueReached(5);
    TrophyRoadUiElementData data = generator.GetDataFromElementIndex(2);
    EXPECT_EQ(data.currentTrophiesValue, 5);
    EXPECT_FALSE(data.areRewardsObtained);
    EXPECT_TRUE(data.isCurrentLevel);  // the real 40 trophies lie in [30, 60)
    EXPECT_FALSE(data.havingNextReward);
    // The record does not follow the overrider by itself; UpdateDynamicData refreshes it in place.
    // A best count of 60 just reaches the level's end, which is enough for the reward.
    overrider->SetMaxTrophiesValueReached(60);
    generator.UpdateDynamicData(data);
    EXPECT_TRUE(data.areRewardsObtained);
    EXPECT_FALSE(data.shouldTriggerBumpDisplayAnim);
}

TEST_F(RoadScreenTest, AFeatureOfSeveralIdsShowsTheFirstOneWithACard) {
    auto& shop = Keep(SceneObject::Create("Shop")).AddComponent<NewFeatureUiElement>();
    // Inside this test the name road means this card and hides the fixture's road.
    auto& road = Keep(SceneObject::Create("XpRoad")).AddComponent<NewFeatureUiElement>();
    // The level names "shop" and then "xproad". No card is listed for shop, so the second id is
    // used, and of the two cards listed for it the first wins.
    auto withXpRoad = Generator({{"xproad", &road}, {"xproad", &shop}});
    EXPECT_EQ(withXpRoad.GetDataFromElementIndex(1).newFeatureTemplate.Get(), &road);
    auto withShop = Generator({{"shop", &shop}, {"xproad", &road}});
    EXPECT_EQ(withShop.GetDataFromElementIndex(1).newFeatureTemplate.Get(), &shop);
    // A card for an unrelated feature leaves the template empty. The level at index 0 names no
    // feature at all, so not even its flag is set.
    auto without = Generator({{"missions", &shop}});
    EXPECT_FALSE(without.GetDataFromElementIndex(1).newFeatureTemplate);
    EXPECT_FALSE(without.GetDataFromElementIndex(0).hasNewFeature);
}

TEST_F(RoadScreenTest, AnEndOfRaceOpeningShowsSeventyPercentOfTheChange) {
    struct Case {
        int32_t before, change, target;
    };
    // The road's end is at 120: a change that crosses it upwards stops one trophy short.
    const Case cases[] = {{100, 30, 119},  {10, 20, 24},  {20, -5, 16},
                          {130, -20, 116}, {119, 1, 119}, {0, 0, 0}};
    // From 10 with a change of 20 the target is 10 + 14 = 24. Fractions are dropped from the
    // result: 20 - 3.5 = 16.5 gives 16. From 100 with 30 it would be 121, past the end, so it
    // becomes 119. Going down from 130 the end does not hold it back: 130 - 14 = 116.
    for (const Case& c : cases)
        EXPECT_EQ(TrophyRoadMenu::EndGameOpenTarget(*road, c.before, c.change), c.target)
            << c.before << " " << c.change;
}

TEST_F(RoadScreenTest, TheFillTakesLongerOnlyForBigGains) {
    auto& animation =
        Keep(SceneObject::Create("Animation")).AddComponent<TrophyRoadEndgameAnimation>();
    // Up to a gain of 75 the fill takes 1.3 s; beyond that it grows in proportion, so 150 takes
    // 150 / 75 * 1.3 = 2.6 s. A loss keeps to 1.3 s however large it is.
    const std::pair<int32_t, float> cases[] = {{74, 1.3f}, {75, 1.3f}, {150, 2.6f}, {-200, 1.3f}};
    for (const auto& [change, seconds] : cases)
        EXPECT_NEAR(animation.GetFillDurationFromTrophies(change), seconds, 1e-5f) << change;
}

TEST_F(RoadScreenTest, TrophyBurstsSpreadOverAtMostTheMaximumTime) {
    auto& particles = Keep(SceneObject::Create("Burst")).AddComponent<TrophyParticlesController>();
    struct Case {
        int32_t trophies, cap, bursts;
        float interval;
    };
    // There is one burst for two trophies shown, so 30 give 15. The interval is 4 divided by the
    // trophies shown, but at most 0.2: 4 / 10 would be 0.4 and is held at 0.2. With a cap of 20,
    // 100 trophies count as 20 and give 10 bursts.
    const Case cases[] = {{30, 0, 15, 4.0f / 30}, {10, 0, 5, 0.2f}, {100, 20, 10, 0.2f}};
    for (const Case& c : cases) {
        particles.maxDisplayedParticles = c.cap;
        EXPECT_EQ(particles.BurstCount(c.trophies), c.bursts) << c.trophies;
        // A cap of 0 means no cap. GetInterval takes the count after capping, unlike BurstCount,
        // which is given the full one.
        const int32_t shown = c.cap > 0 && c.cap < c.trophies ? c.cap : c.trophies;
        EXPECT_NEAR(particles.GetInterval(shown), c.interval, 1e-5f) << c.trophies;
    }
}

TEST_F(RoadScreenTest, AStackerLaysItsActiveChildrenEndToEnd) {
    RectTransform& stack = UI("Stack");
    Keep(stack.GetSceneObject());
    auto& stacker = stack.GetSceneObject().AddComponent<UiElementsStacker>();
    const float heights[] = {100, 50, 30};
    std::vector<RectTransform*> children;
    for (float height : heights) {
        RectTransform& child = UI("Child", &stack.GetSceneObject());
        child.SetSizeDelta({10, height});
        children.push_back(&child);
    }
    // A child that is switched off takes no room: the third starts at -100, not -150, and the
    // stack is 100 + 30 = 130 high.
    children[1]->GetSceneObject().SetActive(false);
    stacker.ComputePositions();  // down from the top by default
    EXPECT_FLOAT_EQ(children[0]->AnchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(children[2]->AnchoredPosition().y, -100);
    EXPECT_FLOAT_EQ(stack.SizeDelta().y, 130);
    EXPECT_FLOAT_EQ(children[0]->Pivot().y, 1);
    // The simulated height leaves out the listed child and adds the extra: 130 - 100 + 7 = 37. The
    // stack itself keeps its 130, as the check after ClearPositions shows.
    EXPECT_FLOAT_EQ(stacker.SimulateHeight(7, {children[0]}), 37);
    stacker.ClearPositions();  // a negative height leaves the stacker's own height alone
    EXPECT_FLOAT_EQ(children[2]->AnchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(stack.SizeDelta().y, 130);
    stacker.ClearPositions(40);
    EXPECT_FLOAT_EQ(stack.SizeDelta().y, 40);
}

TEST_F(RoadScreenTest, TheGapBesideALevelFollowsWhatItShows) {
    auto& shifter = Keep(UI("Gap").GetSceneObject()).AddComponent<PrevNextHeightShifter>();
    TrophyRoadUiElementData data;
    EXPECT_FLOAT_EQ(shifter.GetHeight(data), 0);
    data.rewardItems.push_back(InventoryResourceFactory::ResourceFromResourceId("chest_basic", 1));
    EXPECT_FLOAT_EQ(shifter.GetHeight(data), 100);
    // A record with nothing to show switches the gap's object off, so the next record that has
    // content must switch it on again.
    shifter.UpdateHeight(TrophyRoadUiElementData{});
    EXPECT_FALSE(shifter.GetSceneObject().ActiveSelf());
    data.hasNewFeature = true;
    data.hasEvent = true;
    shifter.UpdateHeight(data);
    EXPECT_TRUE(shifter.GetSceneObject().ActiveSelf());
}

TEST_F(RoadScreenTest, AMilestoneSaysAtHowManyTrophiesItUnlocks) {
    TrophyRoadUiElementData data;
    // The message names the trophies at which the level ends, not those the player has. Reaching
    // that number exactly already counts as unlocked.
    data.nextStepTrophiesValue = 60;
    data.currentTrophiesValue = 20;
    const std::string soon = MilestoneUiElement::MilestoneMessage("Shop", data);
    EXPECT_EQ(soon,
              "Shop " + uiflow::Localize::TranslateSingleXParam("MILESTONE_UNLOCK_SOON", "60"));
    data.currentTrophiesValue = 60;
    EXPECT_EQ(MilestoneUiElement::MilestoneMessage("Shop", data),
              "Shop " + uiflow::Localize::TranslateSingleXParam("MILESTONE_UNLOCK_DONE", "60"));
}

TEST_F(RoadScreenTest, TheHomeGaugeRunsBetweenTheRewardsAroundTheCount) {
    RectTransform& root = UI("Widget");
    Keep(root.GetSceneObject());
    auto& slider =
        UI("Slider", &root.GetSceneObject()).GetSceneObject().AddComponent<engine::ui::Slider>();
    auto& widget = root.GetSceneObject().AddComponent<TrophyRoadWidget>();
    // The widget is built without its prefab, so its slider is linked by hand.
    widget.slider = &slider;
    struct Case {
        int32_t trophies;
        float minimum, maximum;
    };
    // Below 110 the gauge starts at 0; from 110 at the previous reward's end.
    const Case cases[] = {{50, 0, 60}, {109, 0, 110}, {110, 110, 120}, {115, 110, 120}};
    // The gauge ends at the next level that gives an item: from 50 that is 60. A count equal to a
    // reward's end belongs to the next stretch, so 110 moves the gauge on to 110 to 120 and leaves
    // it empty, not full.
    for (const Case& c : cases) {
        widget.UpdateTrophiesInstant(c.trophies, c.trophies, false);
        EXPECT_FLOAT_EQ(slider.minValue, c.minimum) << c.trophies;
        EXPECT_FLOAT_EQ(slider.maxValue, c.maximum) << c.trophies;
        EXPECT_FLOAT_EQ(slider.Value(), std::max<float>(c.minimum, c.trophies)) << c.trophies;
    }
}

TEST_F(RoadScreenTest, TheLockedButtonSaysWhenItUnlocks) {
    auto& button = Keep(SceneObject::Create("Button")).AddComponent<TrophyRoadWidgetButton>();
    const std::string message = button.LockedMessage();
    // Only the leftover placeholder is looked for, so the wording of the message is free to
    // change.
    EXPECT_EQ(message.find("{[UNLOCK]}"), std::string::npos);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(RoadScreenTest, AfterARaceTheRoadPlaysTheChangeAndRevealsTheNewLevelOnce) {
    // The player already has the 45 trophies of after the race, while the best count is still the
    // 25 of before it. The parameters below describe the same change, 25 + 20.
    SetTrophies(45);
    SetBestTrophies(25);
    std::vector<int32_t> revealed;
    auto& witness = Keep(SceneObject::Create("Witness"));
    Bus().AddListener<TrophyRoadRaceUpdateEvent>(
        {&witness, "reveal",
         [&revealed](TrophyRoadRaceUpdateEvent event) { revealed.push_back(event.trophyCount); }});
    SceneObject& screen =
        Keep(engine::AssetDatabase::Instantiate("progression/road/trophy_road_page"));
    auto* menu = screen.GetComponent<TrophyRoadMenu>();
    bool closed = false;
    TrophyRoadMenu::EndGameOpenParam param;
    param.trophyCount = 25;
    param.maxTrophyCountReached = 25;
    param.trophiesToAdd = 20;
    param.onCloseCallback = [&closed] { closed = true; };
    menu->OnOpen(uiflow::Payload::Of(param));
    ASSERT_TRUE(menu->IsBuilt());
    EXPECT_EQ(menu->Scroller()->ItemCount(), 6u);
    // The road opens on 70% of the change, showing the trophies before the race.
    EXPECT_EQ(menu->CurrentIndex(), 2);
    EXPECT_TRUE(menu->Overrider().ShouldOverride());
    EXPECT_EQ(menu->Overrider().CurrentTrophyValue(), 25);
    ASSERT_TRUE(menu->EndgameAnimation()->TrophyAnimationIsRunning());
    // Ten seconds at 60 frames a second leave time for the whole animation. The close callback
    // must have run by then without the test closing the page.
    RunFrames(60 * 10);
    EXPECT_FALSE(menu->EndgameAnimation()->TrophyAnimationIsRunning());
    EXPECT_TRUE(closed);
    // Between 25 and 45 the only level bound is 30, so one reveal is expected, and it must not be
    // repeated.
    EXPECT_EQ(revealed, (std::vector<int32_t>{30}));
}

TEST_F(RoadScreenTest, ALeagueDisplayShowsTheLeagueItsTypeNamesOfThePlayersTrophies) {
    auto& object = Keep(SceneObject::Create("League"));
    auto& league = object.AddComponent<LeagueUI>();
    auto& name = object.AddComponent<engine::ui::Text>();
    league.leagueText = &name;
    auto& levelObject = SceneObject::Create("Level", &object.GetTransform());
    auto& level = levelObject.AddComponent<engine::ui::Text>();
    // The level text starts filled so that the check for an empty text below proves the display
    // cleared it.
    level.SetText("7");
    league.leagueLevel = &level;
    // Each league is named by its id here.
    const auto nameOf = [this](const char* id) {
        // Sets the league's display name to its id and returns that id, so the expected texts do
        // not depend on translations. An unknown id fails the test and gives an empty name.
        LeaguePtr found;
        EXPECT_TRUE(road->TryGetLeagueFromId(id, found)) << id;
        if (!found) return std::string();
        found->SetLocalizedDisplayName(id);
        return std::string(id);
    };
    struct Case {
        LeagueUI::LeagueType type;
        int trophies;
        std::string linked;
        std::string shown;
    };
    using Type = LeagueUI::LeagueType;
    // 70 trophies lie in the silver league, from 60 to 100, and the next one is the master league.
    // With type None the linked id decides and the trophies do not matter.
    const Case cases[] = {{Type::CurrentLeague, 70, "", nameOf("league_silver")},
                          {Type::NextLeague, 70, "", nameOf("league_master")},
                          {Type::None, 70, "league_champion", nameOf("league_champion")}};
    for (const Case& c : cases) {
        SetTrophies(c.trophies);
        // Reset for each case, so that a display that writes nothing cannot pass with the name
        // left by the case before.
        name.SetText("?");
        league.leagueType = c.type;
        league.linkedLeague = c.linked;
        league.UpdateLeague();
        EXPECT_EQ(name.GetText(), c.shown) << static_cast<int>(c.type);
        EXPECT_EQ(level.GetText(), "");
    }
    // The widget's own display shows only what it is given; a missing linked league changes
    // nothing.
    name.SetText("?");
    // Neither of these two updates may write a name, so one check after both is enough.
    league.leagueType = Type::Slider;
    league.UpdateLeague();
    league.leagueType = Type::None;
    league.linkedLeague = "league_gone";
    league.UpdateLeague();
    EXPECT_EQ(name.GetText(), "?");
}

}  // namespace
}  // namespace game::testing
