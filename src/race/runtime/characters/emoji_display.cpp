#include "race/runtime/characters/emoji_display.h"

#include "engine/animation/animator.h"

namespace game {

REGISTER_TYPE(EmojiAnimator, engine::Behaviour) {
    type.Field("inRaceClip", &EmojiAnimator::inRaceClip);
    type.Field("player", &EmojiAnimator::player);
}

REGISTER_TYPE(CharacterEmojiAnimator, engine::Behaviour) {
    type.Field("animator", &CharacterEmojiAnimator::animator);
    type.Method("CanStartEmojiAnim", &CharacterEmojiAnimator::CanStartEmojiAnim);
}

void EmojiAnimator::Play() {
    engine::animation::ClipPlayer* clips = player.Get();
    const std::string clip = _clip.empty() ? inRaceClip : _clip;
    if (!clips || !clips->Play(clip)) {
        animCompletedEvent.Invoke();
        return;
    }
    _playing = true;
    clips->onEnd.Remove(this, &EmojiAnimator::OnClipEnded);
    clips->onEnd.Add(this, &EmojiAnimator::OnClipEnded);
}

void EmojiAnimator::OnClipEnded(std::string) {
    if (!_playing) return;
    _playing = false;
    animCompletedEvent.Invoke();
}

}  // namespace game
