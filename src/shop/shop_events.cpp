/*
 * Registers the two shop event assets with the reflection system under their full type names.
 */
#include "shop/shop_events.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(PurchaseEvent, engine::Object) { type.FullName("Game.Shop.PurchaseEvent"); }

REGISTER_TYPE(TransactionEvent, engine::Object) { type.FullName("Game.Shop.TransactionEvent"); }

}  // namespace game
