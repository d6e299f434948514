/*
 * Drives a one-shot move of its transform. StartAnim optionally jumps to the start place, fixes
 * the destination, then queues a wait and a tween on a sequence made for its scene object. The
 * tween's callbacks share the start point through `from`, which the start callback fills before
 * the eased steps read it.
 */
#include "ui/widgets/target_mover_behaviour.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"

namespace game::ui {

void TargetMoverBehaviour::StartAnim() {
    // This comes before the target is read: with no target set, GetTargetPosition returns the
    // object's own place, which is then the start place.
    if (useStartPosition) SetStartPosition();
    if (moveDelay > 0) PlayClip(waitingDelayAnimationClip);
    const glm::vec3 to = GetTargetPosition();
    engine::Transform& transform = GetTransform();
    // The start is read when the move begins, after the wait.
    auto from = std::make_shared<glm::vec3>();
    engine::animation::Tweener move;
    move.duration = moveDuration;
    move.start = [this, &transform, from] {
        *from = transform.Position();
        PlayClip(movingAnimationClip);
    };
    move.apply = [this, &transform, from, to](float share) {
        // A curve without keys means linear progress.
        const float eased =
            movingCurveProgression.Length() > 0 ? movingCurveProgression.Evaluate(share) : share;
        const glm::vec3 at = *from + (to - *from) * eased;
        // Positions land on whole units: halfway from 10 to 13 is 11.5, which is set as 12.
        transform.SetPosition({std::round(at.x), std::round(at.y), std::round(at.z)});
    };
    auto sequence = engine::animation::Sequence::Create(GetSceneObject());
    if (moveDelay > 0) sequence.AppendInterval(moveDelay);
    sequence.Append(std::move(move));
}

void TargetMoverBehaviour::SetStartPosition() {
    const glm::vec2 screen = engine::ui::Screen::Size();
    GetTransform().SetPosition({startPosition.x * screen.x, startPosition.y * screen.y, 0});
}

glm::vec3 TargetMoverBehaviour::GetTargetPosition() const {
    glm::vec3 target = targetTransfrom ? targetTransfrom->Position() : GetTransform().Position();
    // With `ignoreMovingX` alone, a target at (300, 200, 5) gives (0, 200, 0).
    if (ignoreMovingX) target.x = 0;
    if (ignoreMovingY) target.y = 0;
    if (ignoreMovingX || ignoreMovingY) target.z = 0;
    return target;
}

void TargetMoverBehaviour::PlayClip(const std::string& clip) {
    // The player and both clip names are optional, so a missing one just plays nothing.
    if (animation && !clip.empty()) animation->Play(clip);
}

REGISTER_TYPE(TargetMoverBehaviour, TransformBehavior) {
    using T = TargetMoverBehaviour;
    type.Field("animation", &T::animation, engine::Optional);
    type.Field("waitingDelayAnimationClip", &T::waitingDelayAnimationClip);
    type.Field("movingAnimationClip", &T::movingAnimationClip);
    type.Field("targetTransfrom", &T::targetTransfrom, engine::Optional);
    type.Field("moveDelay", &T::moveDelay);
    type.Field("moveDuration", &T::moveDuration);
    type.Field("useStartPosition", &T::useStartPosition);
    type.Field("startPosition", &T::startPosition);
    type.Field("ignoreMovingX", &T::ignoreMovingX);
    type.Field("ignoreMovingY", &T::ignoreMovingY);
    type.Field("movingCurveProgression", &T::movingCurveProgression);
    type.Method("StartAnim", &T::StartAnim);
}

}  // namespace game::ui
