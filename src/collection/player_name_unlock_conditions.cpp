// The unlock condition on a player who has already chosen a name.
#include "collection/player_name_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/unlock/unlock_condition.h"

namespace game::characters {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

bool TestAlreadyChangeName(const UnlockCondition&) {
    auto* names = RunningManager<PlayerNameManager>();
    return names && names->HasAlreadyChangeName();
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::AlreadyChangeName, &TestAlreadyChangeName);

}  // namespace game::characters
