#pragma once

#include <glm/glm.hpp>

#include "engine/camera/virtual_camera.h"

namespace engine {

/// An aim that turns the camera toward its look-at target (plus `trackedObjectOffset` in the
/// target's own axes), so that the target sits at (`screenX`, `screenY`) of the picture
/// (fractions from the left and from the bottom). It turns late by the damping, about that
/// many seconds, sideways and up and down. Aimed at a target group with `groupFramingSize`
/// above 0, it also sets the field of view so that the group fills that share of the height.
class Composer : public CameraStage {
public:
    Kind StageKind() const override { return Kind::Aim; }
    void Mutate(const VirtualCamera& camera, CameraState& state, float deltaTime) override;

    glm::vec3 trackedObjectOffset{0};
    float horizontalDamping = 0.5f;
    float verticalDamping = 0.5f;
    float screenX = 0.5f;
    float screenY = 0.5f;
    float groupFramingSize = 0;  // share of the picture's height; 0 leaves the lens alone
    float minimumFieldOfView = 3;
    float maximumFieldOfView = 60;

private:
    REFLECT(Composer);

    float _yaw = 0, _pitch = 0, _fieldOfView = 0;
    bool _hasPrevious = false;
};

}  // namespace engine
