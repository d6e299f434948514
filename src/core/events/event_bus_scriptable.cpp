/*
 * Runs the base manager's teardown before clearing the listeners from the bus, and registers the
 * type under its full name.
 */
#include "core/events/event_bus_scriptable.h"

#include "engine/reflect/type_registry.h"

namespace game::events {

void EventBusScriptable::DoDestroy() {
    AScriptableManager::DoDestroy();
    _eventBus.Clear();
}

REGISTER_TYPE(EventBusScriptable, AScriptableManager) {
    type.FullName("Game.Events.EventBusScriptable");
}

}  // namespace game::events
