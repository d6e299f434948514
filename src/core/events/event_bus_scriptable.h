#pragma once

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"

namespace game::events {

/// The data asset that owns the game-wide event bus, as a manager of the game. It outlives the
/// main scene, and so do the events queued on its bus; its teardown drops the listeners only.
class EventBusScriptable : public AScriptableManager {
public:
    EventBusScriptable() = default;

    events::EventBus& GetEventBus() { return _eventBus; }
    operator events::EventBus&() { return _eventBus; }

    /// Marks it not started and clears the bus's listeners.
    void DoDestroy() override;

protected:
    /// Started at once: the bus needs nothing.
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(EventBusScriptable);

    events::EventBus _eventBus{10};
};

}  // namespace game::events
