// The consumable data asset's durations and developer setter, and the conversion popup over the
// shipped prefab.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/object/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/consumables/consumable.h"
#include "gadgets/gadgets_fixture.h"
#include "gadgets/screens/currency_conversion_popup.h"
#include "gamedata/balancing_curve.h"
#include "inventory/currencies/temporary_currency_manager.h"
#include "ui/flow/payload.h"

namespace game {
namespace {

using ConsumableTest = testing::GadgetsTest;

TEST_F(ConsumableTest, TheDurationIsTheCurvesLastXOrTheUsageDurationOfARepeatedItem) {
    auto& consumable = engine::New<Consumable>();
    // With no curve assigned and no repeated use, both durations answer -1.
    EXPECT_FLOAT_EQ(consumable.EffectDuration(), -1);
    EXPECT_FLOAT_EQ(consumable.Duration(), -1);

    auto& curve = engine::New<BalancingCurve>();
    consumable.balancingCurve = engine::Ref<BalancingCurve>(&curve);
    EXPECT_FLOAT_EQ(consumable.EffectDuration(), -1) << "a curve without points";
    // The first list holds the X values and the second the Y values; the last X, 3.5, is the
    // duration, whatever its Y.
    curve.SetCurvesCheat({0, 1.5f, 3.5f}, {1, 1.4f, 1});
    EXPECT_FLOAT_EQ(consumable.EffectDuration(), 3.5f);
    EXPECT_FLOAT_EQ(consumable.Duration(), 3.5f);

    // Repeated use switches Duration() to usageDuration, while EffectDuration() keeps reading the
    // curve, so the two now differ.
    consumable.hasMultipleUsage = true;
    consumable.usageDuration = 8;
    EXPECT_FLOAT_EQ(consumable.Duration(), 8);
    EXPECT_FLOAT_EQ(consumable.EffectDuration(), 3.5f);
    engine::Object::DestroyImmediate(&consumable);
    engine::Object::DestroyImmediate(&curve);
}

TEST_F(ConsumableTest, TheDeveloperSetterRewritesTheSettingsAndRebuildsTheCurve) {
    auto& consumable = engine::New<Consumable>();
    auto& curve = engine::New<BalancingCurve>();
    consumable.balancingCurve = engine::Ref<BalancingCurve>(&curve);
    // The arguments run: uses in a race, cooldown, additive, multiple usage, capped, capped speed,
    // usage duration, then the curve's X and Y values.
    consumable.SetForCheat(3, 2.5f, true, false, true, 14, 6, {0, 4}, {2, 1});
    EXPECT_EQ(consumable.NumberOfUseInRace(), 3);
    EXPECT_FLOAT_EQ(consumable.Cooldown(), 2.5f);
    EXPECT_TRUE(consumable.IsAdditive());
    EXPECT_FALSE(consumable.HasMultipleUsage());
    EXPECT_TRUE(consumable.IsCapped());
    EXPECT_FLOAT_EQ(consumable.CappedSpeed(), 14);
    EXPECT_FLOAT_EQ(consumable.usageDuration, 6);
    // Multiple usage is off, so the curve's last X of 4 wins over the usage duration of 6.
    EXPECT_FLOAT_EQ(consumable.Duration(), 4);
    // Halfway between the points (0, 2) and (4, 1), a straight line gives 2 - 1 * 2 / 4 = 1.5.
    EXPECT_FLOAT_EQ(curve.EvaluateCurve(2), 1.5f);

    // Without a curve the settings still change and nothing breaks.
    consumable.balancingCurve = {};
    // Multiple usage is now on, so Duration() reads the 2 passed here; the points up to 9 have no
    // curve to go to, and EffectDuration() stays at -1.
    consumable.SetForCheat(1, 0, false, true, false, 0, 2, {0, 9}, {0, 1});
    EXPECT_FLOAT_EQ(consumable.Duration(), 2);
    EXPECT_FLOAT_EQ(consumable.EffectDuration(), -1);
    engine::Object::DestroyImmediate(&consumable);
    engine::Object::DestroyImmediate(&curve);
}

TEST_F(ConsumableTest, TheConversionPopupShowsBothAmountsAndIgnoresAnyOtherPayload) {
    engine::SceneObject& made =
        engine::AssetDatabase::Instantiate("gadgets/currency_conversion_popup");
    auto* popup = made.GetComponent<CurrencyConversionPopup>();
    // The test stops here when one of these is missing, since the lines below follow the pointers.
    ASSERT_TRUE(popup && popup->currencyQuantityLabel && popup->convertedQuantityLabel);
    const std::string before = popup->currencyQuantityLabel->GetText();
    const std::string title = popup->titleText->GetText();

    // A payload of another type and an empty one must both leave the prefab's texts as they were.
    popup->OnOpen(uiflow::Payload::Of(std::string("not a conversion")));
    popup->OnOpen({});
    EXPECT_EQ(popup->currencyQuantityLabel->GetText(), before);
    EXPECT_EQ(popup->titleText->GetText(), title);

    CurrencyConversionPopupOpenParam param;
    param.titleText = "Over";
    param.descriptionText = "Tickets became coins";
    param.currencyQuantity = "7";
    param.convertedQuantity = "18";
    param.crossedCurrencySprite = "shell/cross";
    param.currencySprite = "inventory/gadget_ticket";
    param.convertedSprite = "core/coin";
    popup->OnOpen(uiflow::Payload::Of(param));
    EXPECT_EQ(popup->titleText->GetText(), "Over");
    EXPECT_EQ(popup->descriptionText->GetText(), "Tickets became coins");
    // The popup puts the "x" in front; the param carries the bare number as text.
    EXPECT_EQ(popup->currencyQuantityLabel->GetText(), "x7");
    EXPECT_EQ(popup->convertedQuantityLabel->GetText(), "x18");
    EXPECT_EQ(popup->crossedCurrencyImage->SpriteName(), "shell/cross");
    EXPECT_EQ(popup->currencyImage->SpriteName(), "inventory/gadget_ticket");
    EXPECT_EQ(popup->convertedImage->SpriteName(), "core/coin");
    // The popup is a component of this object, so its pointer must not be used after this.
    engine::Object::DestroyImmediate(&made);
}

}  // namespace
}  // namespace game
