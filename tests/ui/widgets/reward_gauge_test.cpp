/*
 * Checks how a reward gauge maps values to bar progress, places a marker for each milestone and
 * moves markers from idle to claimed. Tests feed it milestones through Initialize, change the
 * value at once or as a timed roll, and read the result from the scene: the clip a marker plays,
 * the bubble, the count and the slider. The last test puts a split view over the same gauge, which
 * shows one group of milestones at a time and rebuilds the markers when the value enters another
 * group.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "support/engine_test.h"
#include "ui/widgets/reward_gauge.h"

namespace game::ui {
namespace {

using engine::SceneObject;

// Each element is worth 10 coins and keeps the order given, which lets tests pass unsorted
// milestones. Without a split the id stays unset, which is not the same as an empty id.
std::vector<RoadElementPtr> Milestones(std::vector<int64_t> values, const char* split = nullptr) {
    std::vector<RoadElementPtr> elements;
    for (const int64_t value : values) {
        std::optional<std::string> id;
        if (split) id = split;
        elements.push_back(std::make_shared<GaugeRewardRoadElement>(value, "coins", 10, id));
    }
    return elements;
}

std::vector<int64_t> Values(const std::vector<RoadElementPtr>& elements) {
    std::vector<int64_t> values;
    for (const auto& element : elements) values.push_back(element->value);
    return values;
}

class RewardGaugeTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = &engine::AssetDatabase::Instantiate("ui/widgets/reward_gauge");
        gauge = root->GetComponent<GenericRewardGauge>();
    }
    std::string Claim(int64_t milestone) const {
        // A marker's state is read from the clip it plays. The lookup throws if the milestone has
        // no marker, so a missing marker fails the test.
        return gauge->CurrencyMilestoneToUiItem().at(milestone)->animation->CurrentClip();
    }
    std::string Bubble() const {
        return root->Find("Bubble/Value")->GetComponent<engine::ui::Text>()->GetText();
    }
    float Fill() const {
        return root->Find("Bar")->GetComponent<engine::ui::Slider>()->NormalizedValue();
    }

    SceneObject* root = nullptr;
    GenericRewardGauge* gauge = nullptr;
};

constexpr const char* kIdle = "ui/widgets/clips/marker_idle";
constexpr const char* kClaim = "ui/widgets/clips/marker_claim";
constexpr const char* kClaimed = "ui/widgets/clips/marker_claimed";

TEST_F(RewardGaugeTest, EveryGapTakesAnEqualShareOfTheBar) {
    // The milestones are unsorted, yet the gaps must run 0-10, 10-30 and 30-60, each a third of
    // the bar whatever its length.
    gauge->Initialize(Milestones({30, 10, 60}), 0, 0);
    // Progress is the number of full gaps plus the part of the current one, over three. 20 is
    // halfway through the second gap: (1 + 0.5) / 3 = 0.5. Past the last milestone it stays at 1,
    // but below the start it goes negative: -5 gives -0.5 / 3.
    const std::pair<int64_t, float> cases[] = {
        {20, 0.5f}, {60, 1.f}, {75, 1.f}, {-5, (-5.f / 10) / 3}, {10, 1.f / 3}, {45, 2.5f / 3}};
    for (const auto& [value, progress] : cases)
        EXPECT_FLOAT_EQ(gauge->GetSliderProgress(value), progress) << value;

    // Without a start value the bar is full from the start.
    gauge->Initialize(Milestones({10, 30, 60}), 5, -1);
    for (const int64_t value : {-1, 0, 20, 100})
        EXPECT_FLOAT_EQ(gauge->GetSliderProgress(value), 1);

    // A first milestone at the start value is a gap of no length: complete, never NaN.
    gauge->Initialize(Milestones({0, 10}), 0, 0);
    // There are two gaps here. At 0 the empty one counts as done, giving 1 / 2; at 5 half of the
    // second is added, giving 1.5 / 2 = 0.75.
    EXPECT_FLOAT_EQ(gauge->GetSliderProgress(0), 0.5f);
    EXPECT_FLOAT_EQ(gauge->GetSliderProgress(5), 0.75f);
}

TEST_F(RewardGaugeTest, InitializeMakesOneMarkerPerMilestoneAlongTheBar) {
    gauge->Initialize(Milestones({60, 10, 30}), 20, 0);
    const auto& markers = gauge->CurrencyMilestoneToUiItem();
    ASSERT_EQ(markers.size(), 3u);
    // Milestones already below the starting value show as claimed straight away, without the claim
    // clip.
    EXPECT_EQ(Claim(10), kClaimed);
    EXPECT_EQ(Claim(30), kIdle);
    EXPECT_FLOAT_EQ(markers.at(10)->rectTransform->AnchorMin().x, 1.f / 3);
    EXPECT_FLOAT_EQ(markers.at(60)->rectTransform->AnchorMax().x, 1.f);
    EXPECT_EQ(markers.at(30)->currencyNotchCountText->GetText(), "30");
    EXPECT_EQ(Bubble(), "20");
    // The count is set against the highest milestone, 60, which was passed first rather than last.
    EXPECT_EQ(root->Find("Count")->GetComponent<engine::ui::Text>()->GetText(), "20/60");
    EXPECT_FLOAT_EQ(Fill(), 0.5f);

    // A second Initialize replaces the markers.
    gauge->Initialize(Milestones({5}), 0, 0);
    // Lets a frame pass before the old marker is looked up by name, so its removal need not be
    // immediate.
    RunFrames(1);
    EXPECT_EQ(gauge->CurrencyMilestoneToUiItem().size(), 1u);
    EXPECT_EQ(root->Find("Bar/Markers/Milestone30"), nullptr);
}

TEST_F(RewardGaugeTest, AGaugeFilledWhileHiddenStillSpreadsItsMarkers) {
    // A pooled screen fills its gauge before it shows: the markers have not woken yet.
    root->SetActive(false);
    gauge->Initialize(Milestones({100, 250, 500}), 0, 0);
    const auto& markers = gauge->CurrencyMilestoneToUiItem();
    ASSERT_EQ(markers.size(), 3u);
    const std::pair<int64_t, float> cases[] = {{100, 1.f / 3}, {250, 2.f / 3}, {500, 1.f}};
    for (const auto& [milestone, x] : cases) {
        // The marker's rect must be set even though the marker has not woken, because placing it
        // along the bar depends on it.
        ASSERT_NE(markers.at(milestone)->rectTransform, nullptr) << milestone;
        EXPECT_FLOAT_EQ(markers.at(milestone)->rectTransform->AnchorMin().x, x) << milestone;
    }
    root->SetActive(true);
}

TEST_F(RewardGaugeTest, SetValueClaimsOnlyTheMarkersItPasses) {
    gauge->Initialize(Milestones({10, 30, 60}), 5, 0);
    // Without animation both passed markers must be on the claimed clip before any frame runs. 30
    // is reached exactly and counts as passed.
    gauge->SetValue(30, false);
    EXPECT_EQ(root->Find("Count")->GetComponent<engine::ui::Text>()->GetText(), "30/60")
        << "the count follows the fill";
    EXPECT_EQ(Claim(10), kClaimed);
    EXPECT_EQ(Claim(30), kClaimed);
    EXPECT_EQ(Claim(60), kIdle);

    // Going down un-claims nothing; going up again claims with the animation.
    gauge->SetValue(5, false);
    EXPECT_EQ(Claim(30), kClaimed);
    gauge->SetValue(60, true);
    // With animation the marker first plays the claim clip, and only later settles on the claimed
    // one.
    EXPECT_EQ(Claim(60), kClaim);
    RunSeconds(0.5);
    EXPECT_EQ(Claim(60), kClaimed);
}

TEST_F(RewardGaugeTest, AnAnimatedRollClaimsAndReportsEveryMilestonePassed) {
    struct Case {
        int from, to;
        double frame;  // seconds a frame
        std::vector<int64_t> reported;
    };
    const Case cases[] = {
        {5, 70, 1.0 / 60, {10, 30, 60}},
        {5, 70, 0.6, {10, 30, 60}},  // one frame past the end: claimed after it
        {30, 60, 1.0 / 60, {60}},    // the start value's own milestone is not claimed again
        {60, 5, 1.0 / 60, {}},
    };
    for (const Case& test : cases) {
        // Initializing again for each case clears the claims of the one before.
        gauge->Initialize(Milestones({10, 30, 60}), test.from, 0);
        std::vector<int64_t> reported;
        // A flag of its own is needed because an empty report looks the same as a callback that
        // never ran.
        bool called = false;
        gauge->SetValueAnimated(test.to, [&](const std::vector<RoadElementPtr>& reached) {
            reported = Values(reached);
            called = true;
        });
        // The frame length is part of the case: at 0.6 seconds the roll takes so few steps that
        // several milestones are passed in one.
        RunSeconds(1, test.frame);
        EXPECT_TRUE(called) << test.from << "->" << test.to;
        EXPECT_EQ(reported, test.reported) << test.from << "->" << test.to;
        EXPECT_EQ(gauge->CurrentGaugeValue(), test.to);
        EXPECT_EQ(Bubble(), std::to_string(test.to));
        EXPECT_FLOAT_EQ(Fill(), gauge->GetSliderProgress(test.to));
        for (const int64_t milestone : test.reported) EXPECT_EQ(Claim(milestone), kClaimed);
    }
}

TEST_F(RewardGaugeTest, AnAnimatedRollOverNoMilestonesStillEnds) {
    gauge->Initialize({}, 3, 0);
    bool called = false;
    gauge->SetValueAnimated(
        8, [&](const std::vector<RoadElementPtr>& reached) { called = reached.empty(); });
    // The count jumps to the new value before a frame has run, while the bubble is checked only
    // after the roll. With no milestones the total reads 0.
    EXPECT_EQ(root->Find("Count")->GetComponent<engine::ui::Text>()->GetText(), "8/0");
    RunSeconds(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(Bubble(), "8");
}

TEST_F(RewardGaugeTest, TheSplitViewSwapsSpritesAndRebuildsMarkersOnANewSplit) {
    auto& view = root->AddComponent<SplitRewardGaugeView>();
    auto& background =
        SceneObject::Create("Background", engine::TypeOf<engine::ui::RectTransform>(),
                            &root->GetTransform())
            .AddComponent<engine::ui::Image>();
    view.genericRewardGauge = gauge;
    view.gaugeBackgroundImage = &background;
    view.gaugeFillImage = root->Find("Bar/Fill")->GetComponent<engine::ui::Image>();
    view.gaugeSprites = {"kit/pill", "kit/round", "kit/panel"};  // after the empty entry: 4
    view.gaugeSprites.insert(view.gaugeSprites.begin(), std::string());

    // Indices past the four entries alternate between the last two: 4 and 6 give entry 2, while 5
    // and 7 give entry 3.
    const std::pair<int, const char*> loops[] = {
        {4, "kit/round"}, {5, "kit/panel"}, {6, "kit/round"}, {7, "kit/panel"}};
    for (const auto& [index, sprite] : loops) EXPECT_EQ(view.GetGaugeSpriteByIndex(index), sprite);

    // Two splits of two milestones each. Build comes after the last element is added and before
    // the view reads the road.
    GaugeRewardRoad road("power", nullptr);
    for (auto& element : Milestones({10, 20}, "a")) road.AddElement(element);
    for (auto& element : Milestones({35, 50}, "b")) road.AddElement(element);
    road.Build();
    view.Initialize(road, 5);
    EXPECT_EQ(view.SplitGaugeIndex(), 0);
    EXPECT_FALSE(background.GetSceneObject().ActiveSelf());
    EXPECT_EQ(view.gaugeFillImage->SpriteName(), "kit/pill");
    EXPECT_EQ(Values({}).size(), 0u);
    // Only the markers of the current split exist, two of the road's four.
    EXPECT_EQ(gauge->CurrencyMilestoneToUiItem().size(), 2u);

    // 15 is still within the first split, so the call returns false, the markers stay and the
    // passed one plays its claim clip.
    EXPECT_FALSE(view.SetValue(15));
    EXPECT_EQ(Claim(10), kClaim);

    // 40 lies beyond the first split's 20, so the view moves on and returns true. The new
    // background is the sprite that filled the bar before, and 35 is already passed, so its marker
    // is built as claimed.
    EXPECT_TRUE(view.SetValue(40));
    EXPECT_EQ(view.SplitGaugeIndex(), 1);
    EXPECT_TRUE(background.GetSceneObject().ActiveSelf());
    EXPECT_EQ(background.SpriteName(), "kit/pill");
    EXPECT_EQ(view.gaugeFillImage->SpriteName(), "kit/round");
    ASSERT_EQ(gauge->CurrencyMilestoneToUiItem().count(35), 1u);
    EXPECT_EQ(Claim(35), kClaimed);
    // The markers pop in one after another from nothing.
    auto& first = gauge->CurrencyMilestoneToUiItem().at(35)->GetTransform();
    auto& second = gauge->CurrencyMilestoneToUiItem().at(50)->GetTransform();
    EXPECT_FLOAT_EQ(first.LocalScale().x, 0);
    // At 0.2 seconds the first marker is over half size and the second is not, which shows the
    // delay between them.
    RunSeconds(0.2);
    EXPECT_GT(first.LocalScale().x, 0.5f);
    EXPECT_LT(second.LocalScale().x, 0.5f);
    RunSeconds(1);
    EXPECT_NEAR(second.LocalScale().x, 1, 1e-4);
    // Hiding takes effect at once, without a frame or a shrinking animation.
    view.HideRewards();
    EXPECT_FLOAT_EQ(first.LocalScale().x, 0);

    view.gaugeSprites.clear();
    // With no sprites there is nothing to loop over, so the lookup must throw rather than index an
    // empty list.
    EXPECT_THROW(view.GetGaugeSpriteByIndex(0), std::logic_error);
}

}  // namespace
}  // namespace game::ui
