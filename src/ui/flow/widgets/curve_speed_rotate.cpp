/*
 * Turns a transform by running one routine that samples a looping curve each frame, started and
 * stopped by the methods here.
 */
#include "ui/flow/widgets/curve_speed_rotate.h"

#include <cmath>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace game::uiflow {

engine::Transform& CurveSpeedRotate::Target() {
    return _target ? *_target : GetSceneObject().GetTransform();
}

void CurveSpeedRotate::StartRotation() {
    _isRotating = true;
    // Ends an earlier spin, so that two loops do not turn the same target.
    _rotation.Stop();
    _rotation = Rotate();
}

void CurveSpeedRotate::StopRotation() {
    _isRotating = false;
    _rotation.Stop();
}

void CurveSpeedRotate::OnDisable() { StopRotation(); }

engine::Routine CurveSpeedRotate::Rotate() {
    const float period = _animationCurve.Duration();
    float time = 0;
    while (_isRotating) {
        // A curve of no duration turns nothing, as fmod by 0 gives NaN; the routine just waits.
        if (period > 0) {
            // With the default one-second curve, 0.9 plus a 0.2 s frame wraps to 0.1, an angle of
            // 36 degrees.
            time = std::fmod(time + static_cast<float>(engine::Clock::DeltaTime()), period);
            Target().SetLocalEulerAngles({0, 0, _animationCurve.Evaluate(time) * 360.0f});
        }
        co_await engine::NextFrame{};
    }
}

REGISTER_TYPE(CurveSpeedRotate, engine::Behaviour) {
    type.FullName("Game.Uiflow.CurveSpeedRotate");
    type.Field("_target", &CurveSpeedRotate::_target, engine::Optional);
    type.Field("_animationCurve", &CurveSpeedRotate::_animationCurve, engine::Optional);
}

}  // namespace game::uiflow
