// What the end of an event's race asks of the event center: the win by the level's condition,
// the rewards of the finishing position, and the report of the race once they are granted.
#include "core/managers/game_manager.h"
#include "events/core/event_center_manager.h"
#include "race/runtime/end_of_race_steps.h"

namespace game::events {
namespace {

/// The event of the race that just ended, or none for a race of the trophy road.
std::shared_ptr<AGameEvent> EventOfRace(const EndOfRace& race) {
    if (race.isMainLeague) return nullptr;
    auto* center = EventCenterManager::Instance();
    if (!center || !center->CurrentGameEvent()) return nullptr;
    return center->CurrentGameEvent()->CurrentEventLevel() ? center->CurrentGameEvent() : nullptr;
}

void SettleEventRace(EndOfRace& race) {
    const auto gameEvent = EventOfRace(race);
    if (!gameEvent) return;
    race.eventProgressType = int32_t(gameEvent->ProgressType());
    race.hasWon = gameEvent->CurrentEventLevel()->HasWon(race.playerPosition);
}

void AddEventRewards(EndOfRace& race) {
    if (!race.rewards || !EventOfRace(race)) return;
    for (auto& reward :
         EventCenterManager::Instance()->GetRewardsOnLevelFinished(race.playerPosition))
        race.rewards->push_back(std::move(reward));
}

void ReportEventRace(EndOfRace& race) {
    if (!EventOfRace(race)) return;
    EventCenterManager::Instance()->OnLevelFinished(race.playerPosition);
}

}  // namespace

QUORVANE_END_OF_RACE_STEP(Settle, 50, "event race", &SettleEventRace);
QUORVANE_END_OF_RACE_STEP(Rewards, 50, "event level rewards", &AddEventRewards);
QUORVANE_END_OF_RACE_STEP(AfterGrant, 50, "event level result", &ReportEventRace);

}  // namespace game::events
