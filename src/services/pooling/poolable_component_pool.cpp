/*
 * Registers `APoolableComponent` in the type registry as an `engine::Behaviour`, without fields.
 */
#include "services/pooling/poolable_component_pool.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::pooling {

REGISTER_TYPE(APoolableComponent, engine::Behaviour) {}

}  // namespace pellwick::pooling
