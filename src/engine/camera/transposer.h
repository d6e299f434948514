#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/virtual_camera.h"

namespace engine {

/// A body that keeps the camera at `followOffset` from the followed target, the offset taken
/// in a frame that the binding mode gives, and trails it by the damping on each of that
/// frame's axes (about that many seconds; 0 keeps it exact).
class Transposer : public CameraStage {
public:
    enum class BindingMode : uint8_t {
        LockToTargetOnAssign,     // the target's rotation when the camera starts, kept after
        LockToTargetWithWorldUp,  // the target's heading alone
        LockToTargetNoRoll,       // the target's heading and pitch
        LockToTarget,             // the target's whole rotation
        WorldSpace,               // the world's axes
        SimpleFollowWithWorldUp,  // behind the target as seen from where the camera is
    };

    Kind StageKind() const override { return Kind::Body; }
    void Mutate(const VirtualCamera& camera, CameraState& state, float deltaTime) override;
    /// The frame the offset is taken in, for a target turned by `targetRotation`.
    glm::quat BindingFrame(glm::quat targetRotation, glm::vec3 targetPosition,
                           glm::vec3 cameraPosition) const;

    BindingMode bindingMode = BindingMode::LockToTargetWithWorldUp;
    glm::vec3 followOffset{0, 0, -10};
    float xDamping = 1;
    float yDamping = 1;
    float zDamping = 1;

private:
    REFLECT(Transposer);

    glm::vec3 _previous{0};
    glm::quat _assigned{1, 0, 0, 0};
    bool _hasPrevious = false;
};

/// The rotation looking along `forward` with y toward `up` (left-handed: +z maps to forward).
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});

}  // namespace engine
