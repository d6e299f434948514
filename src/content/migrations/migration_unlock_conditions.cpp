// The unlock condition on a player who played a version older than the migrations know.
#include "content/versioning_tool.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/unlock/unlock_condition.h"

namespace game {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

bool TestIsOldPlayer(const UnlockCondition&) {
    auto* versions = RunningManager<VersioningTool>();
    return versions && versions->IsOldPlayer();
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::IsOldPlayer, &TestIsOldPlayer);

}  // namespace game
