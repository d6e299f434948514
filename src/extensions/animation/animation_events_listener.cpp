/*
 * Keeps callbacks in lists by event name and in one further list for every name, and calls them in
 * the order they were added when an event is raised. Raise is also registered with the type, which
 * lets it be called by its name.
 */
#include "extensions/animation/animation_events_listener.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::extensions {

void AnimationEventsListener::AddGenericListener(GenericListener callback) {
    _genericListeners.push_back(std::move(callback));
}

void AnimationEventsListener::RemoveGenericListener(const GenericListener& callback) {
    const auto found = std::find(_genericListeners.begin(), _genericListeners.end(), callback);
    if (found != _genericListeners.end()) _genericListeners.erase(found);
}

void AnimationEventsListener::AddEventListener(const std::string& eventName, Listener callback) {
    // The first registration of a name creates its list.
    _listeners[eventName].push_back(std::move(callback));
}

void AnimationEventsListener::RemoveEventListener(const std::string& eventName,
                                                  const Listener& callback) {
    auto list = _listeners.find(eventName);
    // Looking the name up with find keeps a removal for an unknown name from adding an empty list.
    if (list == _listeners.end()) return;
    auto& callbacks = list.value();
    const auto found = std::find(callbacks.begin(), callbacks.end(), callback);
    if (found != callbacks.end()) callbacks.erase(found);
}

void AnimationEventsListener::Raise(std::string eventName) {
    // Copies: a listener may change the lists it is called from.
    if (const auto list = _listeners.find(eventName); list != _listeners.end()) {
        const std::vector<Listener> named = list->second;
        for (const Listener& listener : named) {
            try {
                listener();
            } catch (...) {
                engine::Log::CurrentException("AnimationEventsListener");
            }
        }
    }
    // Copied after the named listeners have run, so a generic listener that one of them adds hears
    // this event too, and one it removes does not.
    const std::vector<GenericListener> generic = _genericListeners;
    for (const GenericListener& listener : generic) {
        try {
            listener(eventName);
        } catch (...) {
            engine::Log::CurrentException("AnimationEventsListener");
        }
    }
}

REGISTER_TYPE(AnimationEventsListener, engine::Behaviour) {
    type.FullName("Game.Utils.AnimationEventsListener");
    type.Method("Raise", &AnimationEventsListener::Raise);
}

}  // namespace pellwick::extensions
