#pragma once

// Game events made from a row alone, for tests that only need an event's levels and rewards.

#include <memory>
#include <string>

#include "events/game/game_events.h"
#include "events/levels/game_event_level.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/event_tables.h"

namespace game::events::testing {

/// An event of three levels, each won from the first place of "Race1" and paying 10 of
/// `reward` (nothing when it is empty).
inline std::shared_ptr<AGameEvent> ThreeLevelEvent(const std::string& id,
                                                   GameEventProgressType type,
                                                   const std::string& reward,
                                                   engine::Ref<InventoryManager> inventory) {
    gamedata::SerializeGameEventItem row;
    row.EVENT_ID = id;
    auto event = AGameEventFactory::GenerateEvent(row, type, false, {},
                                                  std::make_shared<gamedata::RequirementsFactory>(),
                                                  {}, {}, std::move(inventory));
    for (int32_t i = 0; i < 3; ++i) {
        GameEventLevel::Params params;
        params.index = i;
        params.eventId = id;
        params.rewardId = reward;
        params.rewardQuantity = 10;
        params.minRankWinCondition = 1;
        params.raceId = "Race1";
        event->AddLevel(std::make_shared<GameEventLevel>(params));
    }
    return event;
}

}  // namespace game::events::testing
