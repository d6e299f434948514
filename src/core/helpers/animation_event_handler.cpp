/*
 * Forwards a named animation event to the callback, dropping it when none is set; the reflected
 * method name is "TriggerEvent".
 */
#include "core/helpers/animation_event_handler.h"

#include "engine/reflect/type_registry.h"

namespace game {

void AnimationEventHandler::TriggerEvent(std::string name) {
    if (_eventMethod) _eventMethod(name);
}

REGISTER_TYPE(AnimationEventHandler, engine::Behaviour) {
    type.Method("TriggerEvent", &AnimationEventHandler::TriggerEvent);
}

}  // namespace game
