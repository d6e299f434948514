#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// How a camera projects: a vertical field of view, or an orthographic half height.
struct Lens {
    float fieldOfView = 50;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, world units

    /// The field of view, or the orthographic size for an orthographic lens.
    float Zoom() const { return orthographic ? orthographicSize : fieldOfView; }
    void SetZoom(float value) { (orthographic ? orthographicSize : fieldOfView) = value; }
};

/// Where a virtual camera puts the engine camera this frame, and through which lens.
struct CameraState {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    Lens lens;
};

/// A camera placed in a scene that draws nothing itself: while it is active and enabled, the
/// camera brain may drive the engine camera from its place and lens. Of the live virtual
/// cameras, the one of highest priority is on screen; among equals, the one enabled last.
/// The recomposer and the noise on its object shape what it shows. Main thread only.
class VirtualCamera : public Behaviour {
public:
    /// The live virtual camera of highest priority (ties: the one enabled last), or null.
    static VirtualCamera* Active();

    int Priority() const { return priority; }
    void SetPriority(int value) { priority = value; }
    /// The place and lens of this frame, after the recomposer and the noise of its object.
    CameraState State() const;

    int priority = 10;
    Lens lens;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(VirtualCamera);
};

}  // namespace engine
