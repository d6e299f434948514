/*
 * Writes the end pose of the current clip straight onto the scene properties, without playing the
 * animator forward; with no current clip nothing changes.
 */
#include "core/helpers/animation_utility.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"

namespace game {

void AnimationUtility::ForceEnd(const engine::animation::Animator& animation,
                                engine::SceneObject* target) {
    const engine::animation::AnimationClip* clip = animation.CurrentClip();
    if (!clip) return;
    engine::SceneObject& root = target && target->IsAlive() ? *target : animation.GetSceneObject();
    const float end = clip->Length();
    // Each property is resolved from the root, so the target needs the layout the clip was
    // authored for.
    for (const auto& [property, curve] : clip->curves) {
        engine::animation::PropertyBinding::Resolve(root, property).Set(curve.Evaluate(end));
    }
}

}  // namespace game
