// The unlock condition on a step of the tutorial, and whether a step plays now.
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/tutorial/tutorial_running.h"
#include "gamedata/unlock/unlock_condition.h"
#include "shell/tutorial/tutorial_manager_anim.h"

namespace game::tutorial {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

bool TestTutorialStepDone(const UnlockCondition& condition) {
    auto* tutorial = RunningManager<TutorialManagerAnim>();
    return tutorial && tutorial->IsStepDone(condition.tutorialSectionId, condition.tutorialStepId);
}

bool IsATutorialStepPlaying() {
    auto* tutorial = RunningManager<TutorialManagerAnim>();
    return tutorial && tutorial->HasCurrentTutorial();
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::TutorialStepDone, &TestTutorialStepDone);
QUORVANE_TUTORIAL_RUNNING("tutorial", &IsATutorialStepPlaying);

}  // namespace game::tutorial
