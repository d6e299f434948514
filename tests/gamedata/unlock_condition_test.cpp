#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "gamedata/unlock/unlock_condition.h"
#include "gamedata_fixture.h"

namespace game::gamedata {
namespace {

using testing::LoggedErrors;

class UnlockConditions : public ::testing::Test {
protected:
    void TearDown() override { engine::Object::DestroyImmediate(&condition); }
    UnlockCondition& condition = engine::New<UnlockCondition>();
};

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
    EXPECT_TRUE(errors.Contains("[GetIsUnlocked] :: Equipment id not found gadget_nowhere"));
    // A currency condition without its currency holds nothing either.
    condition.conditionType = ConditionType::CurrencyValueReached;
    EXPECT_FALSE(condition.GetIsUnlocked());
}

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

}  // namespace
}  // namespace game::gamedata
