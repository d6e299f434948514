// The unlock condition on the trophies a feature of the road unlocks at.
#include "core/managers/game_manager.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "progression/trophyroad/trophy_road_manager.h"

namespace game {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

bool TestFeatureUnlockValueReached(const UnlockCondition& condition) {
    GameManager* game = GameManager::Instance();
    auto* road = game ? game->GetManager<TrophyRoadManager>() : nullptr;
    return condition.currency && road &&
           condition.currency->MaxCurrencyReached() >=
               road->GetTrophiesForFeatureUnlock(condition.featureUnlock);
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::FeatureUnlockValueReached, &TestFeatureUnlockValueReached);

}  // namespace game
