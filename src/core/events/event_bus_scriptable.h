#pragma once

#include "core/events/event_bus.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace game::events {

/// The data asset that owns the game-wide event bus. It outlives the main scene, and so do the
/// events queued on its bus; tearing it down as a manager drops the listeners only.
class EventBusScriptable : public engine::Object {
public:
    EventBusScriptable() = default;

    events::EventBus& GetEventBus() { return _eventBus; }
    operator events::EventBus&() { return _eventBus; }

    /// Started as soon as it is asked to start: the bus needs nothing.
    void StartManager() { _started = true; }
    bool IsStarted() const { return _started; }
    /// The manager teardown: marks it not started and clears the bus's listeners.
    void DoDestroy();

private:
    REFLECT(EventBusScriptable);

    events::EventBus _eventBus{10};
    bool _started = false;
};

}  // namespace game::events
