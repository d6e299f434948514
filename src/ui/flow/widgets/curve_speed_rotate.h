#pragma once

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}

namespace game::uiflow {

/// Spins an icon round its z axis while something is under way: the curve gives the fraction of
/// a full turn at each moment of one loop, and the loop lasts until the curve's last key. The
/// spin ends with `StopRotation` or when the object is deactivated.
class CurveSpeedRotate : public engine::Behaviour {
public:
    void StartRotation();
    void StopRotation();
    bool IsRotating() const { return _isRotating; }

    /// The transform turned; the component's own when unset.
    engine::Ref<engine::Transform> _target;
    engine::animation::AnimationCurve _animationCurve =
        engine::animation::AnimationCurve::Linear(0, 0, 1, 1);

protected:
    void OnDisable() override;

private:
    REFLECT(CurveSpeedRotate);

    engine::Routine Rotate();
    engine::Transform& Target();

    bool _isRotating = false;
    engine::Routine _rotation;
};

}  // namespace game::uiflow
