/*
 * Looks up the running bus asset afresh on each call, so the answer can turn null between two
 * calls.
 */
#include "core/events/game_bus.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"

namespace game::events {

EventBus* GameBus() {
    auto* holder = RunningManager<EventBusScriptable>();
    return holder ? &holder->GetEventBus() : nullptr;
}

}  // namespace game::events
