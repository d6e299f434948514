/*
 * Registers ASquadGauge with the reflection system, without any fields.
 */
#include "liveevents/squad/ui/squad_gauge.h"

#include "engine/reflect/type_registry.h"

namespace game::liveevents {

REGISTER_TYPE(ASquadGauge, engine::Behaviour) {}

}  // namespace game::liveevents
