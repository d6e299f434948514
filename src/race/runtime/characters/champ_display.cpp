/*
 * Registers the abstract champ display as a behaviour without fields.
 */
#include "race/runtime/characters/champ_display.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(AChampDisplay, engine::Behaviour) {}

}  // namespace game
