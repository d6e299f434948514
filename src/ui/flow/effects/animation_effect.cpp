/*
 * Plays one animation clip when the effect is triggered and keeps the trigger routine waiting for
 * the clip's length, so that whoever awaits it goes on when the clip's time is up.
 */
#include "ui/flow/effects/animation_effect.h"

#include <chrono>
#include <stdexcept>

#include "engine/async/scheduler.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"

namespace game::uiflow {

void AnimationEffect::Awake() {
    // Checked before the base class wakes, so a missing player throws before any base set-up has
    // run.
    if (!_animation) throw std::invalid_argument("Missing _animation");
    AEffect::Awake();
}

void AnimationEffect::PlayAnim() {
    if (_animation && !_animationClip.empty()) _animation->Play(_animationClip);
}

engine::Routine AnimationEffect::DoTriggerRoutine() {
    PlayAnim();
    // The clip plays in game time, so its run is measured in game time too.
    co_await engine::WaitSeconds(
        std::chrono::duration<double>(engine::animation::ClipPlayer::ClipLength(_animationClip)));
}

// Ends at once: the effect has nothing to update here.
engine::Routine AnimationEffect::DoEditorUpdateRoutine() { co_return; }

REGISTER_TYPE(AnimationEffect, pellwick::zeruvud::effects::AEffect) {
    type.FullName("Game.Uiflow.AnimationEffect");
    type.Field("_animationClip", &AnimationEffect::_animationClip, engine::Optional);
    type.Field("_animation", &AnimationEffect::_animation);
}

}  // namespace game::uiflow
