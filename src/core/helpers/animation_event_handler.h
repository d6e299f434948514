#pragma once

#include <string>

#include "engine/object/callback.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

/// Hands the events that animation clips fire ("TriggerEvent" with a name) to one callback.
class AnimationEventHandler : public engine::Behaviour {
public:
    using EventCallback = engine::Callback<void(const std::string&)>;

    const EventCallback& EventMethod() const { return _eventMethod; }
    void SetEventMethod(EventCallback method) { _eventMethod = std::move(method); }

    /// Calls the callback with `name` when one is set.
    void TriggerEvent(std::string name);

private:
    REFLECT(AnimationEventHandler);

    EventCallback _eventMethod;
};

}  // namespace game
