#pragma once

#include <glm/vec3.hpp>

#include "core/tweens/tween_profiles.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
namespace ui {
class CanvasGroup;
}
}  // namespace engine

namespace game {

/// Tries profiles out: moves, scales and fades one element together.
class EasyTweenTester : public engine::Behaviour {
public:
    /// Puts `from` back where it began, then moves it to `target`, scales it to 1 and fades
    /// `fromCanvasGroup` out, all over `duration`.
    void LaunchTween();

    engine::Ref<engine::Transform> from;
    engine::Ref<engine::ui::CanvasGroup> fromCanvasGroup;
    engine::Ref<engine::Transform> target;
    MoveProfilePOCO moveProfilePoco;
    TweenCurveProfilePoco scaleProfilePoco;
    TweenCurveProfilePoco alphaProfilePoco;
    float duration = 0.5f;

protected:
    void Awake() override;

private:
    REFLECT(EasyTweenTester);

    glm::vec3 _initialPos{0};
};

}  // namespace game
