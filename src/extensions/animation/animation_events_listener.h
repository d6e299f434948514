#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/callback.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::extensions {

/// Relays the events that animation clips fire (as the operation "Raise" with the event's name)
/// to listeners of that name and to listeners of every name. A callback may be registered more
/// than once; each registration is called. Listeners may register and unregister while an event
/// is being raised: the raise goes on with the listeners it started with.
class AnimationEventsListener : public engine::Behaviour {
public:
    using Listener = engine::Callback<void()>;
    using GenericListener = engine::Callback<void(const std::string&)>;

    void AddGenericListener(GenericListener callback);
    /// Removes its first registration.
    void RemoveGenericListener(const GenericListener& callback);
    void AddEventListener(const std::string& eventName, Listener callback);
    void RemoveEventListener(const std::string& eventName, const Listener& callback);
    /// Calls the listeners of the name in order, then every generic listener with the name. A
    /// listener that throws is logged and the others still run.
    void Raise(std::string eventName);

private:
    REFLECT(AnimationEventsListener);

    engine::OrderedMap<std::string, std::vector<Listener>> _listeners;
    std::vector<GenericListener> _genericListeners;
};

}  // namespace pellwick::extensions
