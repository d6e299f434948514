/*
 * Registers the abstract resource view as a behaviour without fields of its own.
 */
#include "ui/widgets/resource_view.h"

#include "engine/reflect/type_registry.h"

namespace game::ui {

REGISTER_TYPE(AResourceView, engine::Behaviour) {}

}  // namespace game::ui
