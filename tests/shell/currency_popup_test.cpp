// The currency increase popup with the game's screen and currency manager: counters catch up one
// increase after the other, drawn above the popup's veil, and the popup closes after the last.
#include <gtest/gtest.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_fixture.h"
#include "shell/endgame/increase_currency_popup.h"
#include "shell_fixture.h"

namespace game {
namespace {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

/// A counter of a currency, as the currency bar's are: it notes each catch-up.
struct Counter : engine::Object, ICurrencyHolder {
    bool updating = false;
    int updates = 0;
    bool IsBeingUpdated() const override { return updating; }
    void SetIsBeingUpdated(bool value) override { updating = value; }
    void ForceUpdate() override { ++updates; }
};

/// A counter drawn on the home page, as the tournament button is: a picture that takes taps.
class ShownCounter : public engine::Behaviour, public ICurrencyHolder {
public:
    bool IsBeingUpdated() const override { return updating; }
    void SetIsBeingUpdated(bool value) override { updating = value; }
    void ForceUpdate() override {}
    bool updating = false;

private:
    REFLECT(ShownCounter);
};

REGISTER_TYPE(ShownCounter, engine::Behaviour) {}

class CurrencyPopupTest : public testing::TypedInventoryTest, protected testing::FlowScreens {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        FlowScreens::SetUp();
    }
    void TearDown() override {
        FlowScreens::TearDown();
        TypedInventoryTest::TearDown();
    }
    static std::shared_ptr<CurrencyIncreaseEvent> Increase(Currency& currency, int quantity) {
        auto increase = std::make_shared<CurrencyIncreaseEvent>();
        increase->currency = &currency;
        increase->quantity = quantity;
        return increase;
    }
};

TEST_F(CurrencyPopupTest, QueuedIncreasesShowOneAfterTheOtherAndThePopupClosesAfterTheLast) {
    Counter& gold = engine::New<Counter>();
    Counter& gems = engine::New<Counter>();
    ASSERT_TRUE(currencies->TryRegisterCurrencyHolder(CurrencyAsset("Gold"), gold));
    ASSERT_TRUE(currencies->TryRegisterCurrencyHolder(CurrencyAsset("Gems"), gems));
    // The trophies have no counter here: their increase ends at once.
    IncreaseCurrencyPopup::Queue queue{Increase(CurrencyAsset("Gold"), 5),
                                       Increase(CurrencyAsset("Trophies"), 3),
                                       Increase(CurrencyAsset("Gems"), 2)};
    UIFlowManager::OpenElement(UIIds::IncreaseCurrencyPopup, Payload::Of(queue));
    queue.clear();
    ASSERT_TRUE(IsOpen(UIIds::IncreaseCurrencyPopup));
    EXPECT_TRUE(gold.updating);
    EXPECT_FALSE(gems.updating);
    RunSeconds(1.0);
    EXPECT_EQ(gold.updates, 1);
    EXPECT_EQ(gems.updates, 0);
    RunSeconds(1.0);
    EXPECT_FALSE(gold.updating);
    EXPECT_TRUE(gems.updating);
    RunSeconds(2.0);
    EXPECT_EQ(gems.updates, 1);
    EXPECT_FALSE(gems.updating);
    EXPECT_FALSE(IsOpen(UIIds::IncreaseCurrencyPopup));
}

// A counter destroyed while the manager lives is forgotten, whether it went before the increase
// or while it runs: the popup never calls it again (the address sanitizer would see the call)
// and the others catch up as usual.
TEST_F(CurrencyPopupTest, ACounterDestroyedBeforeOrDuringAnIncreaseIsForgotten) {
    Counter& gone = engine::New<Counter>();
    Counter& leaving = engine::New<Counter>();
    Counter& staying = engine::New<Counter>();
    for (Counter* counter : {&gone, &leaving, &staying})
        ASSERT_TRUE(currencies->TryRegisterCurrencyHolder(CurrencyAsset("Gold"), *counter));
    engine::Object::Destroy(&gone);
    RunFrames(1);
    ASSERT_TRUE(currencies->GetCurrencyHolders(CurrencyAsset("Gold")));
    EXPECT_EQ(currencies->GetCurrencyHolders(CurrencyAsset("Gold"))->size(), 2u);
    UIFlowManager::OpenElement(UIIds::IncreaseCurrencyPopup,
                               Payload::Of(Increase(CurrencyAsset("Gold"), 5)));
    EXPECT_TRUE(leaving.updating);
    EXPECT_TRUE(staying.updating);
    engine::Object::Destroy(&leaving);
    RunSeconds(4.0);
    EXPECT_EQ(staying.updates, 1);
    EXPECT_FALSE(staying.updating);
    EXPECT_FALSE(IsOpen(UIIds::IncreaseCurrencyPopup));
    EXPECT_EQ(currencies->GetCurrencyHolders(CurrencyAsset("Gold"))->size(), 1u);
}

TEST_F(CurrencyPopupTest, AnEmptyQueueOrAnotherPayloadClosesAtOnce) {
    for (Payload payload :
         {Payload::Of(IncreaseCurrencyPopup::Queue{}), Payload::Of(7), Payload{}}) {
        UIFlowManager::OpenElement(UIIds::IncreaseCurrencyPopup, payload);
        RunFrames(2);
        EXPECT_FALSE(IsOpen(UIIds::IncreaseCurrencyPopup));
    }
}

TEST_F(CurrencyPopupTest, LeavingTheHomePageClosesThePopup) {
    Counter& gold = engine::New<Counter>();
    ASSERT_TRUE(currencies->TryRegisterCurrencyHolder(CurrencyAsset("Gold"), gold));
    UIFlowManager::OpenElement(UIIds::MainPage);
    UIFlowManager::OpenElement(UIIds::IncreaseCurrencyPopup,
                               Payload::Of(Increase(CurrencyAsset("Gold"), 5)));
    ASSERT_TRUE(IsOpen(UIIds::IncreaseCurrencyPopup));
    UIFlowManager::CloseElement(UIIds::MainPage);
    RunFrames(2);
    EXPECT_FALSE(IsOpen(UIIds::IncreaseCurrencyPopup));
}

// The veil dims the page, not the counters that catch up: they are drawn in front of it while
// they do, its taps still go to the veil, and once the popup ends, or the home page closes it
// early, they are drawn and tapped in their page again.
TEST_F(CurrencyPopupTest, ACounterIsDrawnAboveTheVeilWhileItCatchesUpAndBackInItsPageAfter) {
    engine::ui::Screen::SetSize({1080, 1920});
    UIFlowManager::OpenElement(UIIds::MainPage);
    engine::SceneObject& object = engine::SceneObject::Create(
        "Counter", engine::TypeOf<engine::ui::RectTransform>(), &root->GetTransform());
    auto& picture = object.AddComponent<engine::ui::Image>();
    picture.GetRectTransform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    picture.GetRectTransform().SetSizeDelta({200, 200});
    auto& counter = object.AddComponent<ShownCounter>();
    ASSERT_TRUE(currencies->TryRegisterCurrencyHolder(CurrencyAsset("Gold"), counter));
    const glm::vec2 middle{540, 960};
    const auto drawnAboveVeil = [&] {
        int counterDepth = -1;
        int veilDepth = -1;
        for (const auto& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
            if (shown.graphic == &picture) counterDepth = shown.depth;
            if (shown.graphic->GetSceneObject().Name() == "Dimmer") veilDepth = shown.depth;
        }
        EXPECT_GE(counterDepth, 0) << "the counter is drawn";
        return counterDepth > veilDepth;
    };
    // Whether a tap there reaches the counter before the veil.
    const auto tapped = [&] {
        engine::ui::CanvasSystem::UpdateLayout();
        for (const auto& hit : engine::ui::CanvasSystem::Raycast(middle)) {
            if (hit.graphic == &picture) return true;
            if (hit.graphic->GetSceneObject().Name() == "Dimmer") return false;
        }
        return false;
    };

    for (const bool leaveEarly : {false, true}) {
        UIFlowManager::OpenElement(UIIds::IncreaseCurrencyPopup,
                                   Payload::Of(Increase(CurrencyAsset("Gold"), 5)));
        RunSeconds(0.5);
        ASSERT_TRUE(IsOpen(UIIds::IncreaseCurrencyPopup));
        EXPECT_TRUE(drawnAboveVeil()) << "while it catches up, leaving early " << leaveEarly;
        EXPECT_FALSE(tapped()) << "the veil takes the taps, leaving early " << leaveEarly;
        if (leaveEarly) {
            UIFlowManager::CloseElement(UIIds::MainPage);
        } else {
            RunSeconds(3.0);
        }
        RunFrames(2);
        EXPECT_FALSE(IsOpen(UIIds::IncreaseCurrencyPopup));
        EXPECT_TRUE(tapped()) << "leaving early " << leaveEarly;
        EXPECT_EQ(object.GetComponent<engine::ui::Canvas>(), nullptr) << leaveEarly;
        EXPECT_EQ(object.GetComponent<engine::ui::CanvasGroup>(), nullptr) << leaveEarly;
    }
}

}  // namespace
}  // namespace game
