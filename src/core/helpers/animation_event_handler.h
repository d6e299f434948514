#pragma once

#include <string>

#include "engine/object/callback.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

/// Hands the events that animation clips fire ("TriggerEvent" with a name) to one callback.
class AnimationEventHandler : public engine::Behaviour {
public:
    using EventMethod = engine::Callback<void(const std::string&)>;

    const EventMethod& eventMethod() const { return _eventMethod; }
    void SeteventMethod(EventMethod method) { _eventMethod = std::move(method); }

    /// Calls the callback with `name` when one is set.
    void TriggerEvent(std::string name);

private:
    REFLECT(AnimationEventHandler);

    EventMethod _eventMethod;
};

}  // namespace game
