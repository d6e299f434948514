/*
 * Checks the next trophy threshold shown by a level text, and which label a currency card writes
 * its amount to. The threshold check is a plain table of inputs and results. The card test wires a
 * card by hand with a default label and one for gold, then switches currencies to see the labels
 * change over.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/currencies/currency.h"
#include "support/engine_test.h"
#include "ui/widgets/reward_cards.h"

namespace game::ui {
namespace {

using engine::SceneObject;

class RewardCardsTest : public engine::testing::EngineTest {
protected:
    static engine::ui::Text& Label(const char* name, SceneObject& parent) {
        return SceneObject::Create(name, engine::TypeOf<engine::ui::RectTransform>(),
                                   &parent.GetTransform())
            .AddComponent<engine::ui::Text>();
    }
};

TEST_F(RewardCardsTest, TrophyThresholdsComeEveryFiftyThenEveryHundred) {
    // A count that stands on a threshold already looks to the next one: 49 gives 50, but 50 gives
    // 100. The step changes at 200, so 199 still gives 200 while 200 gives 300.
    const std::pair<int, int> cases[] = {{0, 50},    {49, 50},   {50, 100}, {199, 200},
                                         {200, 300}, {299, 300}, {300, 400}};
    for (const auto& [trophies, next] : cases)
        EXPECT_EQ(NextLevelText::NextThreshold(trophies), next) << trophies;
}

TEST_F(RewardCardsTest, ACurrencyCardShowsTheAmountInTheCurrencysOwnLabel) {
    auto& root = SceneObject::Create("Card", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    // The card stays inactive until its labels are assigned, so it wakes with them in place.
    root.SetActive(false);
    auto& card = root.AddComponent<CurrencyCardUi>();
    auto& plain = Label("Value", root);
    auto& goldLabel = Label("GoldValue", root);
    auto& gold = engine::New<Currency>();
    auto& gems = engine::New<Currency>();
    card._defaultNumberText = &plain;
    // Gems are left out on purpose of the labels by currency, which makes them the case that falls
    // back to the default label.
    card._customLabelForCurrency = {{&gold, &goldLabel}};
    root.SetActive(true);
    card.WonValueLabel(5);  // before any currency: the default label
    EXPECT_EQ(plain.GetText(), "x5");
    RunFrames(1);
    EXPECT_FALSE(goldLabel.GetSceneObject().ActiveSelf());

    card.SetCurrency(gold);
    card.WonValueLabel(150);
    EXPECT_EQ(goldLabel.GetText(), "x150");
    EXPECT_TRUE(goldLabel.GetSceneObject().ActiveSelf());
    EXPECT_FALSE(plain.GetSceneObject().ActiveSelf());
    EXPECT_EQ(card.WonLabel(), &goldLabel);

    // Switching away from gold must also hide its label, or two amounts would show at once.
    card.SetCurrency(gems);
    card.WonValueLabel(20);
    EXPECT_EQ(plain.GetText(), "x20");
    EXPECT_FALSE(goldLabel.GetSceneObject().ActiveSelf());
}

}  // namespace
}  // namespace game::ui
