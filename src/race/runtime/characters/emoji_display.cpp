/*
 * Registers the bubble's animator field and its end callback by name, the callback being what the
 * opening clip calls.
 */
#include "race/runtime/characters/emoji_display.h"

#include "engine/animation/animator.h"

namespace game {

REGISTER_TYPE(CharacterEmojiAnimator, engine::Behaviour) {
    type.Field("animator", &CharacterEmojiAnimator::animator);
    type.Method("EndAnimationCallback", &CharacterEmojiAnimator::EndAnimationCallback);
}

}  // namespace game
