/*
 * Checks that GemRewardButton pays its gems once, remembers the claim over a restart and pays
 * again after a reset. Clicks go through the linked Button, the gems land in the fixture's
 * inventory, and the tooltip is visible only while the gift is unclaimed. Show switches the holder
 * off and on, so that the gift refreshes as it would on a reopened screen.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "inventory/inventory_fixture.h"
#include "shop/ads/game/rewarded_ads.h"

namespace game {
namespace {

/// A gem gift on a button, over the real inventory.
class GemGift : public testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        holder = &engine::SceneObject::Create("Gift");
        tooltip = &engine::SceneObject::Create("Tooltip", &holder->GetTransform());
        button = &holder->AddComponent<engine::ui::Button>();
        gift = &holder->AddComponent<GemRewardButton>();
        gift->_linkedButton = button;
        gift->_buttonId = "welcome";
        gift->_gemsValue = 15;
        gift->_tooltip = tooltip;
        // The component was added before its fields were set, so the holder is shown again once
        // they are filled in.
        Show();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(holder);
        TypedInventoryTest::TearDown();
    }
    /// The screen that holds the button shows again.
    void Show() {
        holder->SetActive(false);
        holder->SetActive(true);
    }

    engine::SceneObject* holder = nullptr;
    engine::SceneObject* tooltip = nullptr;
    engine::ui::Button* button = nullptr;
    GemRewardButton* gift = nullptr;
};

TEST_F(GemGift, IsClaimedOnceAcrossARestartUntilItIsReset) {
    const int32_t gems = Held("currency_hardcurrency");
    ASSERT_FALSE(gift->IsClaimed());
    EXPECT_TRUE(tooltip->ActiveSelf());
    button->Click();
    // The second click must pay nothing: gems + 15, not gems + 30.
    button->Click();
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 15);
    EXPECT_TRUE(gift->IsClaimed());
    EXPECT_FALSE(tooltip->ActiveSelf());

    // The claim is kept with the player's items.
    Restart();
    Show();
    EXPECT_TRUE(gift->IsClaimed());
    EXPECT_FALSE(tooltip->ActiveSelf());
    button->Click();
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 15);

    gift->ResetButtonStatus();
    EXPECT_FALSE(gift->IsClaimed());
    EXPECT_TRUE(tooltip->ActiveSelf());
    button->Click();
    // Two payments of 15: the first claim and the one after the reset.
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 30);
}

}  // namespace
}  // namespace game
