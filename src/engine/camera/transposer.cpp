/*
 * Places a camera at an offset from its followed target, in a frame that depends on the binding
 * mode. `Mutate` asks `BindingFrame` for that frame, turns the offset by it and damps the way
 * there from its own last result. That result and the rotation taken at a fresh start are carried
 * between frames, and a fresh start renews both.
 */
#include "engine/camera/transposer.h"

#include <cmath>

#include "engine/camera/tracked_dolly.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace engine {

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::length(forward) < 1e-6f) return {1, 0, 0, 0};
    forward = glm::normalize(forward);
    // Nearly parallel vectors would give a cross product too short to normalize. Looking straight
    // up, up becomes (0, 0, -1) and right comes out as (1, 0, 0), just as when pitching up from
    // +z.
    if (std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f)
        up = {0, 0, forward.y > 0 ? -1.0f : 1.0f};
    const glm::vec3 right = glm::normalize(glm::cross(up, forward));
    return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

namespace {

glm::quat Heading(glm::vec3 forward) {
    // Dropping y leaves the turn about the vertical; a target facing straight up or down has none
    // left and gets the identity.
    forward.y = 0;
    return glm::length(forward) < 1e-6f ? glm::quat(1, 0, 0, 0) : LookRotation(forward);
}

}  // namespace

glm::quat Transposer::BindingFrame(glm::quat targetRotation, glm::vec3 targetPosition,
                                   glm::vec3 cameraPosition) const {
    const glm::vec3 forward = targetRotation * glm::vec3(0, 0, 1);
    switch (bindingMode) {
        case BindingMode::LockToTargetOnAssign:
            return _assigned;
        case BindingMode::LockToTargetWithWorldUp:
            return Heading(forward);
        case BindingMode::LockToTargetNoRoll:
            return LookRotation(forward);
        case BindingMode::LockToTarget:
            return targetRotation;
        case BindingMode::WorldSpace:
            return {1, 0, 0, 0};
        case BindingMode::SimpleFollowWithWorldUp:
            // Facing from the camera to the target, so that an offset behind (z < 0) stays on
            // the side the camera is on.
            return Heading(targetPosition - cameraPosition);
    }
    return {1, 0, 0, 0};
}

void Transposer::Mutate(const VirtualCamera& camera, CameraState& state, float deltaTime) {
    Transform* target = camera.Follow();
    if (!target) return;
    const bool fresh = deltaTime < 0 || !_hasPrevious;
    if (fresh) _assigned = target->Rotation();
    // On a fresh start `_previous` may be unset or stale, so the incoming position tells which
    // side the camera is on.
    const glm::vec3 from = fresh ? state.position : _previous;
    const glm::quat frame = BindingFrame(target->Rotation(), target->Position(), from);
    // With the offset (0, 0, -10) and a heading along +x, the goal lies 10 units from the target
    // toward -x.
    glm::vec3 goal = target->Position() + frame * followOffset;
    if (!fresh) {
        goal = DampedPosition(_previous, goal, frame, {xDamping, yDamping, zDamping}, deltaTime);
    }
    // The damped place is remembered here, before later stages or a collider change the state, so
    // their changes don't enter the next frame's damping.
    _previous = goal;
    _hasPrevious = true;
    state.position = goal;
}

REGISTER_TYPE(Transposer::BindingMode) {
    type.Value("LockToTargetOnAssign", Transposer::BindingMode::LockToTargetOnAssign);
    type.Value("LockToTargetWithWorldUp", Transposer::BindingMode::LockToTargetWithWorldUp);
    type.Value("LockToTargetNoRoll", Transposer::BindingMode::LockToTargetNoRoll);
    type.Value("LockToTarget", Transposer::BindingMode::LockToTarget);
    type.Value("WorldSpace", Transposer::BindingMode::WorldSpace);
    type.Value("SimpleFollowWithWorldUp", Transposer::BindingMode::SimpleFollowWithWorldUp);
}

// The remembered place and rotation are left unregistered: they are running state, not settings.
REGISTER_TYPE(Transposer, CameraStage) {
    type.FullName("Transposer");
    type.Field("bindingMode", &Transposer::bindingMode);
    type.Field("followOffset", &Transposer::followOffset);
    type.Field("xDamping", &Transposer::xDamping);
    type.Field("yDamping", &Transposer::yDamping);
    type.Field("zDamping", &Transposer::zDamping);
}

}  // namespace engine
