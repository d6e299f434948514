#include "core/events/game_bus.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"

namespace game::events {

EventBus* GameBus() {
    const GameManager* game = GameManager::Instance();
    auto* holder = game ? game->GetManager<EventBusScriptable>() : nullptr;
    return holder ? &holder->GetEventBus() : nullptr;
}

}  // namespace game::events
