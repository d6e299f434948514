#include "core/events/event_bus_scriptable.h"

#include "engine/reflect/type_registry.h"

namespace game::events {

void EventBusScriptable::DoDestroy() {
    // TODO(core): run the data-asset manager's own teardown first, once that base exists.
    _started = false;
    _eventBus.Clear();
}

REGISTER_TYPE(EventBusScriptable, engine::Object) {
    type.FullName("Game.Events.EventBusScriptable");
}

}  // namespace game::events
