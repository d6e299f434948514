/*
 * Gives the reflection registry the names of the two states a champ display request can carry.
 */
#include "race/runtime/characters/character_ui_display_event.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(CharacterUIDisplayEnum) {
    type.Value("DISPLAY", CharacterUIDisplayEnum::DISPLAY);
    type.Value("HIDE", CharacterUIDisplayEnum::HIDE);
}

}  // namespace game
