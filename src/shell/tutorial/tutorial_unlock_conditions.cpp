// The unlock condition on a step of the tutorial.
#include "core/managers/game_manager.h"
#include "gamedata/unlock/unlock_condition.h"
#include "shell/tutorial/tutorial_manager_anim.h"

namespace game::tutorial {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

bool TestTutorialStepDone(const UnlockCondition& condition) {
    GameManager* game = GameManager::Instance();
    auto* tutorial = game ? game->GetManager<TutorialManagerAnim>() : nullptr;
    return tutorial && tutorial->IsStepDone(condition.tutorialSectionId, condition.tutorialStepId);
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::TutorialStepDone, &TestTutorialStepDone);

}  // namespace game::tutorial
