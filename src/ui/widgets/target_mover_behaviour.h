#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/object/ref.h"
#include "ui/flow/transform_behavior.h"

namespace engine {
class Transform;
}
namespace engine::animation {
class ClipPlayer;
}

namespace game::ui {

/// Moves its object, after an optional wait with its own clip, to another object's place on a
/// tween eased by a curve, playing a moving clip as the move begins. A second start starts a
/// second move; there is no stop.
class TargetMoverBehaviour final : public TransformBehavior {
public:
    void StartAnim();
    /// World position := `startPosition` as fractions of the screen's pixels.
    void SetStartPosition();
    /// The target's world position, with the ignored axes (and z with either) at 0.
    glm::vec3 GetTargetPosition() const;
    void TriggerBehavior() override { StartAnim(); }

    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string waitingDelayAnimationClip;
    std::string movingAnimationClip;
    engine::Ref<engine::Transform> targetTransfrom;
    float moveDelay = 0;
    float moveDuration = 1;
    bool useStartPosition = true;
    glm::vec2 startPosition{0, 0};
    bool ignoreMovingX = false;
    bool ignoreMovingY = false;
    engine::animation::AnimationCurve movingCurveProgression;

private:
    REFLECT(TargetMoverBehaviour);
    void PlayClip(const std::string& clip);
};

}  // namespace game::ui
