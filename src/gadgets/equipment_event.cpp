/*
 * Registers EquipmentEvent with the reflection system under the name Game.EquipmentEvent.
 */
#include "gadgets/equipment_event.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(EquipmentEvent, engine::Object) { type.FullName("Game.EquipmentEvent"); }

}  // namespace game
