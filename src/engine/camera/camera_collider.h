#pragma once

#include <cstdint>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

struct CameraState;
class VirtualCamera;

/// An extension of the virtual camera on its object that keeps the view of its target clear:
/// when a collider on the layers of `collideAgainst` stands between the target (the look-at
/// target, else the followed one) and the camera, the camera moves in front of it, never
/// nearer the target than `minimumDistanceFromTarget`. Disabled, it changes nothing.
class CameraCollider : public Behaviour {
public:
    /// Moves `state` out from behind obstacles, as the camera's update does.
    void Adjust(const VirtualCamera& camera, CameraState& state) const;
    /// Whether the last adjustment moved the camera.
    bool CameraWasDisplaced() const { return _displaced; }

    uint32_t collideAgainst = 0xFFFFFFFFu;
    float cameraRadius = 0.2f;
    float minimumDistanceFromTarget = 0.5f;

private:
    REFLECT(CameraCollider);
    mutable bool _displaced = false;
};

}  // namespace engine
