/*
 * Registers two HUD behaviour types with the engine's type registry, listing no fields for either.
 */
#include "race/runtime/hud/race_rules_displayer.h"

#include "race/runtime/hud/collectible_quantity_display.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(ARaceRulesDisplayer, engine::Behaviour) {}

REGISTER_TYPE(ACollectibleQuantityDisplay, engine::Behaviour) {}

}  // namespace game
