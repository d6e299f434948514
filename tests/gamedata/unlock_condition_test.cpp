/*
 * Asks an UnlockCondition asset for its answer under several condition types, without a saved game
 * behind it. The first fixture needs nothing but the asset. The second also builds a small screen
 * flow, because a condition on a layer depends on what the flow manager has open. Both change the
 * public fields of one condition and ask again, so the steps within a test build on each other.
 */
#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "gamedata/unlock/unlock_condition.h"
#include "gamedata_fixture.h"
#include "support/engine_test.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::gamedata {
namespace {

using testing::LoggedErrors;

class UnlockConditions : public ::testing::Test {
protected:
    // The condition is made with engine::New for each test and is destroyed here explicitly.
    void TearDown() override { engine::Object::DestroyImmediate(&condition); }
    UnlockCondition& condition = engine::New<UnlockCondition>();
};

// With reverseCondition set, the asset's own false becomes true. An answer handed in by the caller
// is returned as it is: IsUnlocked(false) stays false.
TEST_F(UnlockConditions, TheReverseFlagInvertsOnlyTheAssetsOwnAnswer) {
    condition.conditionType = static_cast<ConditionType>(57);
    EXPECT_FALSE(condition.GetIsUnlocked());
    EXPECT_FALSE(condition.IsUnlocked());
    condition.reverseCondition = true;
    EXPECT_TRUE(condition.IsUnlocked());
    EXPECT_FALSE(condition.IsUnlocked(false));
}

TEST_F(UnlockConditions, AGadgetThatDoesNotExistNeverHolds) {
    LoggedErrors errors;
    condition.conditionType = ConditionType::GadgetOwned;
    condition.equipmentId = "gadget_nowhere";
    EXPECT_FALSE(condition.GetIsUnlocked());
    // An unknown gadget is logged and counts as locked; it does not throw.
    EXPECT_TRUE(errors.Contains("[GetIsUnlocked] :: Equipment id not found gadget_nowhere"));
    // A currency condition without its currency holds nothing either.
    condition.conditionType = ConditionType::CurrencyValueReached;
    EXPECT_FALSE(condition.GetIsUnlocked());
}

// The type alone decides which fields are shown; none of the fields has been filled in here.
TEST_F(UnlockConditions, TheInspectorShowsTheFieldsOfTheType) {
    condition.conditionType = ConditionType::FeatureUnlockValueReached;
    EXPECT_TRUE(condition.ShouldDisplayCurrency());
    EXPECT_TRUE(condition.ShouldDisplayFeatureUnlock());
    EXPECT_FALSE(condition.ShouldDisplayValue());
    condition.conditionType = ConditionType::EventLevelEquals;
    EXPECT_TRUE(condition.ShouldDisplayValue());
    EXPECT_TRUE(condition.ShouldDisplayEventId());
    EXPECT_FALSE(condition.ShouldDisplayEquipment());
}

// A flow of one page layer with one screen on it.
class UnlockConditionOnLayer : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The flow manager keeps static state, which is reset before and after each test so that
        // an open screen does not carry over to the next.
        uiflow::UIFlowManager::ResetStatics();
        page.id = uiflow::UILayerIds::PageLayer;
        page.openType = uiflow::OpenType::STACK;
        other.id = uiflow::UILayerIds::PopupsLayer;
        other.openType = uiflow::OpenType::ENQUEUE;
        // The sets are filled before their Init calls, and the screen is tied to its layer before
        // its config is added.
        layers.SetUILayers({&page, &other});
        layers.Init();
        shop.Setup(uiflow::UIIds::ShopPage, &page);
        configs.SetUIConfigs({&shop});
        configs.Init();
        pool.Init();
        condition.conditionType = ConditionType::AnyUiOpenOnLayer;
    }
    void TearDown() override {
        uiflow::UIFlowManager::ResetStatics();
        EngineTest::TearDown();
    }

    uiflow::UILayer& page = engine::New<uiflow::UILayer>();
    uiflow::UILayer& other = engine::New<uiflow::UILayer>();
    uiflow::UILayersSet& layers = engine::New<uiflow::UILayersSet>();
    uiflow::UIConfig& shop = engine::New<uiflow::UIConfig>();
    uiflow::UIConfigsSet& configs = engine::New<uiflow::UIConfigsSet>();
    uiflow::UIFlowPool& pool = engine::New<uiflow::UIFlowPool>();
    UnlockCondition& condition = engine::New<UnlockCondition>();
};

TEST_F(UnlockConditionOnLayer, HoldsWhileAScreenIsShownOnItsLayer) {
    EXPECT_FALSE(condition.GetIsUnlocked()) << "no layer set";
    condition.uiLayer = &page;
    EXPECT_FALSE(condition.GetIsUnlocked());
    uiflow::UIFlowManager::OpenElement(shop);
    // Checked with ASSERT so that a screen that failed to open is not taken for a wrong answer of
    // the condition.
    ASSERT_TRUE(shop.Opened());
    EXPECT_TRUE(condition.GetIsUnlocked());
    // The screen stays open and only the layer asked about changes, so the condition must look at
    // its own layer and not at whether anything is open.
    condition.uiLayer = &other;
    EXPECT_FALSE(condition.GetIsUnlocked()) << "the screen is on another layer";
}

}  // namespace
}  // namespace game::gamedata
