// The unlock conditions on the hall of fame: an item already revealed in a frame on show, and a
// frame being observed on the diorama page.
#include "collection/halloffame/hof_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/unlock/unlock_condition.h"

namespace game {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

HofManager* FindHallOfFame() { return RunningManager<HofManager>(); }

bool TestHofItemAlreadyReveal(const UnlockCondition&) {
    const HofManager* hof = FindHallOfFame();
    return hof && hof->GetTotalRevealedItemCount(true) > 0;
}

bool TestIsFrameFocused(const UnlockCondition&) {
    const HofManager* hof = FindHallOfFame();
    return hof && hof->IsFrameFocused();
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::HofItemAlreadyReveal, &TestHofItemAlreadyReveal);
QUORVANE_UNLOCK_CONDITION(ConditionType::IsFrameFocused, &TestIsFrameFocused);

}  // namespace game
