/*
 * Pulls a virtual camera's computed position toward its target when a sphere cast from the target
 * hits something on the way. Only the passed state changes, not a transform.
 */
#include "engine/camera/camera_collider.h"

#include <algorithm>

#include "engine/camera/virtual_camera.h"
#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace engine {

REGISTER_TYPE(CameraCollider, Behaviour) {
    type.FullName("CameraCollider");
    type.Field("collideAgainst", &CameraCollider::collideAgainst);
    type.Field("cameraRadius", &CameraCollider::cameraRadius);
    type.Field("minimumDistanceFromTarget", &CameraCollider::minimumDistanceFromTarget);
}

void CameraCollider::Adjust(const VirtualCamera& camera, CameraState& state) const {
    // Cleared first, so that every early return below reports an undisplaced camera.
    _displaced = false;
    const Transform* target = camera.LookAt() ? camera.LookAt() : camera.Follow();
    if (!target) return;
    const glm::vec3 from = target->Position();
    const glm::vec3 toward = state.position - from;
    const float distance = glm::length(toward);
    // This also stops a zero distance from reaching the division below, as long as the minimum is
    // not negative.
    if (distance <= minimumDistanceFromTarget) return;
    const auto hit = physics::Physics::SphereCast(from, std::max(0.01f, cameraRadius), toward,
                                                  distance, collideAgainst);
    if (!hit) return;
    // With a minimum of 0.5, a hit at 2.5 puts the camera 2.5 from the target, while a hit at 0.3
    // leaves it at 0.5.
    const float kept = std::max(hit->distance, minimumDistanceFromTarget);
    state.position = from + toward / distance * kept;
    _displaced = true;
}

}  // namespace engine
