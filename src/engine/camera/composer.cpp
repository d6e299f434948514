/*
 * Turns a camera so that its look-at target appears at a chosen screen position, and can set the
 * field of view to fit a target group. Mutate works out the ideal yaw, pitch and field of view,
 * eases toward them from the values it stored last time, and writes the result into the state. It
 * aims from `state.position`, so whatever places the camera has to run earlier.
 */
#include "engine/camera/composer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/target_group.h"
#include "engine/camera/tracked_dolly.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"

namespace engine {

REGISTER_TYPE(Composer, CameraStage) {
    type.FullName("Composer");
    type.Field("trackedObjectOffset", &Composer::trackedObjectOffset);
    type.Field("horizontalDamping", &Composer::horizontalDamping);
    type.Field("verticalDamping", &Composer::verticalDamping);
    type.Field("screenX", &Composer::screenX);
    type.Field("screenY", &Composer::screenY);
    type.Field("groupFramingSize", &Composer::groupFramingSize);
    type.Field("minimumFieldOfView", &Composer::minimumFieldOfView);
    type.Field("maximumFieldOfView", &Composer::maximumFieldOfView);
}

namespace {

// Brings an angle into -180 up to but not including 180. fmod keeps the sign of its input, so a
// negative remainder gets a full turn added.
float WrapDegrees(float angle) {
    angle = std::fmod(angle + 180.0f, 360.0f);
    return (angle < 0 ? angle + 360.0f : angle) - 180.0f;
}

}  // namespace

void Composer::Mutate(const VirtualCamera& camera, CameraState& state, float deltaTime) {
    Transform* target = camera.LookAt();
    if (!target) return;
    const TargetGroup* group = target->GetSceneObject().GetComponent<TargetGroup>();
    // An empty group has no use as a centre, so the target is then aimed at like any plain object.
    if (group && group->IsEmpty()) group = nullptr;
    const glm::vec3 anchor = group ? group->Center() : target->Position();
    // The offset is in the target's own axes and turns with it; for a group this is still the
    // group object's rotation.
    const glm::vec3 point = anchor + target->Rotation() * trackedObjectOffset;
    const glm::vec3 toward = point - state.position;
    const float horizontal = std::sqrt(toward.x * toward.x + toward.z * toward.z);
    // A camera sitting on the point has no direction to aim in, so the state and the stored angles
    // stay as they are.
    if (glm::length(toward) < 1e-5f) return;
    float fieldOfView = state.lens.fieldOfView;
    if (group && groupFramingSize > 0 && !state.lens.orthographic) {
        const float radius = group->BoundingSphere().radius;
        // The angle at which the sphere's radius fills the `groupFramingSize` share of the half
        // view: radius 2, size 0.8 and distance 5 give atan(2 / 4) = 26.6 degrees, doubled to
        // 53.1.
        const float wanted =
            2 * glm::degrees(std::atan(radius / (groupFramingSize * glm::length(toward))));
        fieldOfView = std::clamp(wanted, minimumFieldOfView, maximumFieldOfView);
    }
    // Straight at the point, then turned away so that the point lands at the screen position.
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec2 screen = ui::Screen::Size();
    // Falls back to a fixed shape while the screen has no height, which avoids dividing by zero.
    const float aspect = screen.y > 0 ? screen.x / screen.y : 9.0f / 16.0f;
    // At `screenX` 0.5 the correction is zero. At 0.75 with a 60 degree view and a 16:9 screen it
    // is atan(0.5 * 0.577 * 1.778), about 27 degrees away from the straight aim.
    float yaw = glm::degrees(std::atan2(toward.x, toward.z)) -
                glm::degrees(std::atan((screenX - 0.5f) * 2 * halfHeight * aspect));
    // Positive pitch looks down.
    float pitch = -glm::degrees(std::atan2(toward.y, horizontal)) +
                  glm::degrees(std::atan((screenY - 0.5f) * 2 * halfHeight));
    // The first update and a negative time step jump straight to the aim, as there is no
    // meaningful earlier view to ease from.
    if (_hasPrevious && deltaTime >= 0) {
        // The wrapped difference takes the short way round: from 170 to -170 is 20 degrees, not
        // -340. Pitch needs no wrapping because it does not run full circle.
        yaw = DampedValue(_yaw, yaw, WrapDegrees(yaw - _yaw), horizontalDamping, deltaTime,
                          kRestDegrees);
        pitch =
            DampedValue(_pitch, pitch, pitch - _pitch, verticalDamping, deltaTime, kRestDegrees);
        fieldOfView = DampedValue(_fieldOfView, fieldOfView, fieldOfView - _fieldOfView,
                                  verticalDamping, deltaTime, kRestDegrees);
    }
    // The damped values are stored, not the ideal ones, since the next update eases on from what
    // was shown.
    _yaw = yaw;
    _pitch = pitch;
    _fieldOfView = fieldOfView;
    _hasPrevious = true;
    state.rotation = Transform::FromEuler({pitch, yaw, 0});
    state.lens.fieldOfView = fieldOfView;
}

}  // namespace engine
