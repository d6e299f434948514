// The unlock conditions on a currency's value.
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"

namespace game {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

bool TestValueReached(const UnlockCondition& condition) {
    // Tests the highest amount reached, so spending does not undo it: after reaching 100 and
    // spending 80, a condition of 100 still holds.
    return condition.currency && condition.currency->MaxCurrencyReached() >= condition.value;
}

bool TestValueEquals(const UnlockCondition& condition) {
    // Tests the amount held now, so the condition can stop holding as the currency is gained or
    // spent.
    return condition.currency && condition.currency->CurrentValue() == condition.value;
}

bool TestValueAboveEqual(const UnlockCondition& condition) {
    return condition.currency && condition.currency->CurrentValue() >= condition.value;
}

bool TestValueStrictlyBelow(const UnlockCondition& condition) {
    // A missing currency fails this test too, so it is not the exact opposite of
    // TestValueAboveEqual.
    return condition.currency && condition.currency->CurrentValue() < condition.value;
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::CurrencyValueReached, &TestValueReached);
QUORVANE_UNLOCK_CONDITION(ConditionType::CurrencyValueEquals, &TestValueEquals);
QUORVANE_UNLOCK_CONDITION(ConditionType::CurrencyValueAboveEqual, &TestValueAboveEqual);
QUORVANE_UNLOCK_CONDITION(ConditionType::CurrencyValueStrictlyBelow, &TestValueStrictlyBelow);

}  // namespace game
