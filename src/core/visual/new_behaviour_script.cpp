/*
 * Registers an empty behaviour type, with no fields or methods.
 */
#include "core/visual/new_behaviour_script.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(NewBehaviourScript, engine::Behaviour) {}

}  // namespace game
