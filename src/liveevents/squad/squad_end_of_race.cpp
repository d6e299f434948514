// What a race pays the squad: during a run of the squad event, every race the player finishes
// earns squad power (the camp's flames) by the place it finished in, in the race's own grant.
#include "events/rolling/rolling_timer.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"
#include "race/runtime/end_of_race_steps.h"

namespace game::liveevents {
namespace {

/// The ranking whose rows give the squad power of each place.
constexpr const char* SQUAD_POWER_LEADERBOARD_ID = "lb_squad_power";

/// The squad event the player trains in now: reached, set up and in one of its runs.
std::shared_ptr<SquadTrainingEvent> RunningSquad() {
    const LiveEventManager* manager = LiveEventManager::Instance();
    std::shared_ptr<SquadTrainingEvent> squad;
    if (!manager || !manager->TryGetAvailableEvent(squad) || !squad) return nullptr;
    if (!squad->HasBeenInit || !squad->Timer || !squad->Timer->IsInProgress()) return nullptr;
    return squad;
}

void AddSquadPower(EndOfRace& race) {
    if (!race.rewards || race.playerPosition < 1 || !RunningSquad()) return;
    const LeaderboardReward* table = nullptr;
    if (!LeaderboardRewardManager::TryGetLeaderboardById(SQUAD_POWER_LEADERBOARD_ID, table) ||
        !table)
        return;
    const LeaderboardRewardElement* row = table->GetRewardFromPosition(race.playerPosition, true);
    if (!row || row->resourceQuantity <= 0) return;
    // The squad's own power, which the event captures from the grant (not a derived kind).
    race.rewards->push_back(
        std::make_shared<SquadCurrencyInventoryResource>(std::string(), row->resourceQuantity));
}

}  // namespace

QUORVANE_END_OF_RACE_STEP(Rewards, 60, "squad power", &AddSquadPower);

}  // namespace game::liveevents
