// The unlock condition on the trophies a feature of the road unlocks at, and the same trophies
// for the lock message of the bottom bar's buttons.
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/unlock/unlock_condition.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/navbar/feature_unlock_trophies.h"

namespace game {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

TrophyRoadManager* FindTrophyRoad() { return RunningManager<TrophyRoadManager>(); }

bool TestFeatureUnlockValueReached(const UnlockCondition& condition) {
    TrophyRoadManager* road = FindTrophyRoad();
    return condition.currency && road &&
           condition.currency->MaxCurrencyReached() >=
               road->GetTrophiesForFeatureUnlock(condition.featureUnlock);
}

int32_t TrophiesForFeatureUnlock(const std::string& feature) {
    TrophyRoadManager* road = FindTrophyRoad();
    return road ? road->GetTrophiesForFeatureUnlock(feature) : 0;
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::FeatureUnlockValueReached, &TestFeatureUnlockValueReached);
QUORVANE_FEATURE_UNLOCK_TROPHIES("trophy road", &TrophiesForFeatureUnlock);

}  // namespace game
