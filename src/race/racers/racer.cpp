/*
 * Registers the abstract racer base as a behaviour without fields.
 */
#include "race/racers/racer.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(ARacer, engine::Behaviour) {}

}  // namespace game
