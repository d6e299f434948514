/*
 * Ties a list of registerers to this component's lifetime, walking it in the same order on
 * creation and on destruction and skipping empty entries.
 */
#include "core/events/event_bus_manager.h"

#include "core/events/event_bus_scriptable.h"
#include "engine/reflect/type_registry.h"

namespace game::events {

// Only swaps the list: it neither registers the new entries nor unregisters the old, so it must
// run before Awake.
void EventBusManager::SetEventRegisterers(std::vector<engine::Ref<AEventRegisterer>> registerers) {
    _eventRegisterers = std::move(registerers);
}

void EventBusManager::Awake() {
    for (const auto& registerer : _eventRegisterers) {
        if (registerer) registerer->Register();
    }
}

void EventBusManager::OnDestroy() {
    for (const auto& registerer : _eventRegisterers) {
        if (registerer) registerer->UnRegister();
    }
}

REGISTER_TYPE(AEventRegisterer, engine::Behaviour) {
    type.FullName("Game.Events.AEventRegisterer")
        .Field("_eventBusScriptable", &AEventRegisterer::_eventBusScriptable);
}

REGISTER_TYPE(EventBusManager, engine::Behaviour) {
    type.FullName("Game.Events.EventBusManager")
        .Field("_eventRegisterers", &EventBusManager::_eventRegisterers);
}

}  // namespace game::events
