/*
 * Checks what the shop's offers display: the price before a discount, the discount badge, the grid
 * of reward slots and the countdown to the next ticket. The price, badge and timer texts come from
 * static functions given plain values, while BestOfferHolder and SpecialOfferRewardsGrid run as
 * components on scene objects. The fixture loads a small English term table first, because the
 * loading text, the badge wording and the words of the countdown are looked up there.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shop/discount_price_displayer.h"
#include "shop/offer_layout.h"
#include "shop/refreshable_currency_ui.h"
#include "support/engine_test.h"

namespace game {
namespace {

using shop::ui::DiscountPriceDisplayer;

class OfferLayout : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Terms::Reload();
        ASSERT_EQ(engine::Terms::ImportCsv("key,English [en],French [fr]\n"
                                           "LOADING,Loading…,Chargement…\n"
                                           "BEST_OFFER_SHOP_SHORT,:X:% off,:X: % de moins\n"
                                           "ONE_IN,1 in,1 dans\n",
                                           "LOCALIZATION"),
                  "");
        ASSERT_TRUE(engine::Terms::SetLanguage("en"));
    }
    void TearDown() override {
        engine::Terms::Reload();
        EngineTest::TearDown();
    }
};

TEST_F(OfferLayout, ThePriceBeforeTheDiscountEndsLikeAStorePriceAndKeepsTheTextsForm) {
    // The price is divided by the share left to pay, then moved to a store ending. $4.99 at 50
    // gives 4.99 / 0.5 = 9.98, shown as 9.99; 19.99 at 20 gives 19.99 / 0.8 = 24.9875, shown as
    // 24.99; a discount of 0 gives 4.99 / 0.99 = 5.04, shown as 5.00.
    const struct {
        const char* price;
        float discount;
        const char* before;
    } cases[] = {
        {"$4.99", 50, "$9.99"},          // 9.98 ends on the nearest of .00, .49 and .99
        {"4,99 €", 50, "9,99 €"},        // a decimal comma, the symbol behind after a space
        {"$0.30", 50, "$0.60"},          // below 1 no ending applies
        {"$4.99", 0, "$5.00"},           // a discount of 0 counts as 1
        {"$4.99", 150, "$498.99"},       // and one above 99 as 99
        {"$4.99", -50, "$9.99"},         // its size counts, not its sign
        {"EUR 19.99", 20, "24.99"},      // letters are no symbol: none is put back
        {"£ 1,234.50", 10, "Loading…"},  // two numbers read as none
        {"free", 30, "Loading…"},       {"", 30, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiscountPriceDisplayer::BeforeDiscountPrice(c.price, c.discount), c.before)
            << c.price << " at " << c.discount;
}

// The badge's number starts the text: no blank before it.
TEST_F(OfferLayout, TheBadgeShowsTheDiscountAsItsTypeTellsIt) {
    using gamedata::DiscountType;
    // For a discount d the full price is 1 / (1 - d / 100) times the reduced one. At 30 that is
    // 1.4286: MultValue shows 1.4 and ValuePercentage 143. At 50 it is 2, so ValuePercentage shows
    // 200 and ValuePercentageExtra just the 100 on top. A key without a term leaves the bare
    // number.
    const struct {
        float discount;
        DiscountType type;
        const char* key;
        const char* shown;
    } cases[] = {
        {50, DiscountType::Percentage, "", "50% off"},
        {50, DiscountType::MultValue, "NO_SUCH_KEY", "2"},
        {50, DiscountType::ValuePercentageExtra, "NO_SUCH_KEY", "100"},
        {50, DiscountType::ValuePercentage, "NO_SUCH_KEY", "200"},
        {30, DiscountType::ValuePercentage, "NO_SUCH_KEY", "143"},
        {30, DiscountType::MultValue, "NO_SUCH_KEY", "1.4"},
        {12.5f, DiscountType::Percentage, "NO_SUCH_KEY", "12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiscountPriceDisplayer::DiscountDisplay(c.discount, c.type, c.key), c.shown)
            << c.discount << " " << int(c.type);
}

TEST_F(OfferLayout, AGridTakesAsManyRewardsAsSlotsAndPutsTheRestUnderItself) {
    using engine::ui::RectTransform;
    engine::SceneObject& root =
        engine::SceneObject::Create("Grid", engine::TypeOf<RectTransform>(), nullptr);
    auto& grid = root.AddComponent<SpecialOfferRewardsGrid>();
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& slot = engine::SceneObject::Create(
            "Slot", engine::TypeOf<RectTransform>(), &root.GetTransform());
        auto& rect = *slot.GetComponent<RectTransform>();
        // Widths of 100, 101 and 102 show that a reward takes the size of its own slot.
        rect.SetSizeDelta({100.0f + float(i), 80});
        grid._childrenParents.emplace_back(&rect);
    }
    EXPECT_TRUE(grid.MatchesCondition(3));
    EXPECT_FALSE(grid.MatchesCondition(2));
    EXPECT_FALSE(grid.MatchesCondition(4));
    grid._lookupOperator = CheckOperator::NoCheck;
    EXPECT_TRUE(grid.MatchesCondition(7));
    // A value with no operator behind it throws instead of counting as a match or a mismatch.
    grid._lookupOperator = CheckOperator(9);
    EXPECT_THROW(grid.MatchesCondition(3), std::out_of_range);

    std::vector<engine::ui::RectTransform*> rewards;
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& reward =
            engine::SceneObject::Create("Reward", engine::TypeOf<RectTransform>(), nullptr);
        auto& rect = *reward.GetComponent<RectTransform>();
        // Off the origin, so that the reset to (0, 0) in a slot can be seen.
        rect.SetAnchoredPosition({33, 44});
        grid.Add(rect);
        rewards.push_back(&rect);
    }
    EXPECT_EQ(grid.PlacedCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rewards[i]->GetSceneObject().GetTransform().Parent(),
                  &grid._childrenParents[i]->GetSceneObject().GetTransform());
        EXPECT_EQ(rewards[i]->AnchoredPosition(), glm::vec2(0, 0));
        EXPECT_EQ(rewards[i]->SizeDelta(), glm::vec2(100.0f + float(i), 80));
    }
    // The fourth reward finds no free slot: it hangs under the grid itself and isn't in
    // PlacedCount.
    EXPECT_EQ(rewards[3]->GetSceneObject().GetTransform().Parent(), &root.GetTransform());
    grid.Clear();
    EXPECT_EQ(grid.PlacedCount(), 0u);
    engine::Object::DestroyImmediate(&root);
}

TEST_F(OfferLayout, ABadgeWithoutADiscountHidesAndAnotherWritesEveryLabel) {
    engine::SceneObject& root = engine::SceneObject::Create("Badge");
    auto& badge = root.AddComponent<BestOfferHolder>();
    // The labels are not handed to the badge; it finds them among its children.
    auto& first =
        engine::SceneObject::Create("A", &root.GetTransform()).AddComponent<engine::ui::Text>();
    auto& second =
        engine::SceneObject::Create("B", &root.GetTransform()).AddComponent<engine::ui::Text>();
    badge.UpdateUI(0, gamedata::DiscountType::Percentage, "");
    EXPECT_FALSE(root.ActiveSelf());
    // The badge has to come back from its own hidden state, with both labels written.
    badge.UpdateUI(25, gamedata::DiscountType::Percentage, "");
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_EQ(first.GetText(), "25% off");
    EXPECT_EQ(second.GetText(), "25% off");
    badge.UpdateUI(nullptr);
    EXPECT_FALSE(root.ActiveSelf());
    engine::Object::DestroyImmediate(&root);
}

TEST_F(OfferLayout, ATicketCounterTellsTheNextTicketOnlyBelowTheMost) {
    EXPECT_EQ(RefreshableCurrencyUI::TimerText(5, 5, 300), "");
    EXPECT_EQ(RefreshableCurrencyUI::TimerText(7, 5, 300), "");
    // 725 seconds are 12 * 60 + 5, and the seconds are padded to two digits. The words after the
    // plus sign come from the ONE_IN term.
    EXPECT_EQ(RefreshableCurrencyUI::TimerText(3, 5, 725), "+1 in 12m05s");
    // A refill that has run out reads as none left, never a negative time.
    EXPECT_EQ(RefreshableCurrencyUI::TimerText(3, 5, -40),
              RefreshableCurrencyUI::TimerText(3, 5, 0));
    // The equality above would also hold if both texts showed the same negative time.
    EXPECT_EQ(RefreshableCurrencyUI::TimerText(3, 5, 0).find('-'), std::string::npos);
}

}  // namespace
}  // namespace game
