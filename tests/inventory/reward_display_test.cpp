/*
 * Checks the widgets and helpers that present rewards: sorting, id formatting, label width, strip
 * scrolling, icon bumps and gauge steps. Each widget test builds its own scene objects, drives
 * them by calls and by running frames, and destroys them at the end, so no state passes from one
 * test to the next. Sorting and formatting need no scene and are checked on plain values.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "rewards/widgets/currency_layout_widgets.h"
#include "rewards/widgets/gauge_widgets.h"
#include "rewards/widgets/reward_display_helpers.h"
#include "support/engine_test.h"

namespace game::testing {
namespace {

class RewardDisplay : public engine::testing::EngineTest {};

TEST_F(RewardDisplay, PremiumRewardsSortByKindWithMissingOnesLast) {
    std::vector<ResourcePtr> rewards = {
        InventoryResourceFactory::ResourceFromResourceId("skin_sunny", 1), nullptr,
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", 5),
        InventoryResourceFactory::ResourceFromResourceId("chest_basic", 1)};
    // The null starts at index 1 and has to end at index 3, so the comparer must accept a missing
    // reward on either side. The kinds come out as currency, chest, skin, which is not the order
    // they went in.
    engine::StableSort(rewards, PremiumRewardComparer());
    // Guards the dereferences below; if the null were sorted forward, the test would stop here.
    ASSERT_TRUE(rewards[0] && rewards[1] && rewards[2]);
    EXPECT_EQ(rewards[0]->ResourceId(), "currency_hardcurrency");
    EXPECT_EQ(rewards[1]->ResourceId(), "chest_basic");
    EXPECT_EQ(rewards[2]->ResourceId(), "skin_sunny");
    EXPECT_EQ(rewards[3], nullptr);
    const PremiumRewardComparer order;
    // A comparer that did not call an element equal to itself would break the ordering a sort
    // relies on.
    EXPECT_EQ(order.Compare(rewards[0], rewards[0]), 0);
    EXPECT_LT(order.Compare(InventoryResourceFactory::ResourceFromResourceId("chest_basic", 1),
                            InventoryResourceFactory::ResourceFromResourceId("chest_silver", 1)),
              0)
        << "the same kind sorts by id";
}

TEST_F(RewardDisplay, SmallTokensNameTrainingIdsOnly) {
    using Mode = ResourceIdFormatter::TokenDisplayMode;
    // Each case holds the mode, the given id and the text expected. Small mode adds _small to a
    // training id but leaves a currency id alone, and Normal mode leaves the training id as it is.
    const std::tuple<Mode, std::string, std::string> cases[] = {
        {Mode::Small, "training_run", "training_run_small"},
        {Mode::Normal, "training_run", "training_run"},
        {Mode::Small, "currency_hardcurrency", "currency_hardcurrency"}};
    for (const auto& [mode, id, shown] : cases)
        EXPECT_EQ(ResourceIdFormatter(mode).FormatResourceId(id), shown) << id;
}

TEST_F(RewardDisplay, ATimeLeftHolderWidensPastItsMinimumText) {
    engine::SceneObject& object = engine::SceneObject::Create("TimeLeft");
    auto& label = object.AddComponent<RemainingTime>();
    // The width for 200 is 257, so the holder adds 57 to the text. For 100 that would make only
    // 157, below the minimum, so 180 is used.
    EXPECT_FLOAT_EQ(label.HolderWidthFor(100), 180);
    EXPECT_FLOAT_EQ(label.HolderWidthFor(200), 257);
    EXPECT_TRUE(label.IsVisible());
    label.Hide();
    EXPECT_FALSE(label.IsVisible());
    engine::Object::DestroyImmediate(&object);
}

// A strip whose content fits its view waits frame by frame instead of spinning in one.
TEST_F(RewardDisplay, AStripThatFitsItsViewDoesNotScroll) {
    const auto& rectType = engine::TypeOf<engine::ui::RectTransform>();
    engine::SceneObject& view = engine::SceneObject::Create("Strip", rectType, nullptr);
    auto& rect = static_cast<engine::ui::RectTransform&>(view.GetTransform());
    rect.SetSizeDelta({600, 200});
    engine::SceneObject& content = engine::SceneObject::Create("Content", rectType, &rect);
    auto& contentRect = static_cast<engine::ui::RectTransform&>(content.GetTransform());
    // 400 of content in a view of 600 leaves no distance to scroll.
    contentRect.SetSizeDelta({400, 200});
    auto& scroll = view.AddComponent<engine::ui::ScrollView>();
    scroll.content = engine::Ref<engine::ui::RectTransform>(&contentRect);
    scroll.horizontal = true;
    scroll.vertical = false;
    auto& scroller = view.AddComponent<RewardAutoScroller>();
    RunFrames(1);
    scroller.StartAutoScroll();
    // A scroll loop that did not give up the frame when it has nowhere to go would never let this
    // call return.
    RunFrames(30);
    // Tells that scrolling was started and not stopped, not that anything moves: the position
    // below is still 0.
    EXPECT_TRUE(scroller.IsScrolling());
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 0);
    scroller.StopAutoScroll();
    EXPECT_FALSE(scroller.IsScrolling());
    engine::Object::DestroyImmediate(&view);
}

// Bumps closer than the minimum delay merge into one; each starts from a scale pulled back
// toward 1.
TEST_F(RewardDisplay, AnIconBumpsOnceForItemsLandingTogether) {
    engine::SceneObject& icon = engine::SceneObject::Create("Icon");
    auto& bumper = icon.AddComponent<QuickBumperUi>();
    RunFrames(1);
    bumper.Bump();
    RunFrames(2);
    // Taken two frames into the bump, while the icon is still enlarged, as the value to compare
    // with after the second call.
    const float grown = icon.GetTransform().LocalScale().x;
    EXPECT_GT(grown, 1.0f);
    // No frame runs between this call and the check, so a bump that was accepted would show at
    // once as a changed scale.
    bumper.Bump();
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, grown) << "too soon: ignored";
    // Enough frames for the one bump to finish, returning the icon to exactly its normal scale.
    RunFrames(30);
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 1.0f);
    engine::Object::DestroyImmediate(&icon);
}

// Each interval between steps takes an equal share of the bar; the caller's steps gain 0.
TEST_F(RewardDisplay, AGaugeGivesEachStepAnEqualShare) {
    engine::SceneObject& bar = engine::AssetDatabase::Instantiate("inventory/currency_gauge");
    auto* gauge = bar.GetComponent<CurrencyGaugeUI>();
    std::vector<int64_t> steps = {1000, 100, 300};
    // Takes the vector by reference and changes it: the caller's list comes back sorted and one
    // entry longer.
    gauge->SetGaugeSteps(steps);
    EXPECT_EQ(steps, (std::vector<int64_t>{0, 100, 300, 1000})) << "sorted in place, with 0";
    // Four steps make three intervals. 200 lies halfway between 100 and 300, so it is (1 + 0.5) /
    // 3 = 0.5; 650 lies halfway between 300 and 1000, so it is 2.5 / 3. Values below the first
    // step give 0.
    const std::pair<int64_t, float> cases[] = {
        {200, 0.5f}, {0, 0}, {-5, 0}, {1000, 1}, {650, 2.5f / 3}};
    for (const auto& [value, ratio] : cases) {
        EXPECT_NEAR(gauge->GetRatioFromGaugeSteps(value), ratio, 1e-6) << value;
        // The float overload must agree with the integer one, or an animated gauge would end at a
        // different place from a gauge set at once.
        EXPECT_NEAR(gauge->GetRatioFromGaugeSteps(float(value)), ratio, 1e-6) << value;
    }
    // An empty list becomes the single step 0, which leaves no interval to divide by, so this case
    // needs an answer of its own.
    std::vector<int64_t> lone = {};
    gauge->SetGaugeSteps(lone);
    EXPECT_FLOAT_EQ(gauge->GetRatioFromGaugeSteps(int64_t(3)), 1) << "one step: any gain fills";
    // The amount is cut to a whole number for both texts: 30.7 shows as 30, not 31.
    gauge->UpdateGaugeInstant(30.7f, 100);
    EXPECT_EQ(bar.Find("Bar/Value")->GetComponent<engine::ui::Text>()->GetText(), "30/100");
    EXPECT_EQ(bar.Find("Bar/Fill/Bubble/Text")->GetComponent<engine::ui::Text>()->GetText(), "30");
    engine::Object::DestroyImmediate(&bar);
}

}  // namespace
}  // namespace game::testing
