/*
 * Registers the abstract counter as a behaviour type, with no fields.
 */
#include "inventory/currencies/currency_counter.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(ACurrencyCounter, engine::Behaviour) {}

}  // namespace game
