#include "engine/camera/camera_brain.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

void CameraBrain::ManualUpdate() {
    VirtualCamera* active = VirtualCamera::Active();
    _active = active;
    if (!active) return;
    const CameraState state = active->State();
    GetTransform().SetPosition(state.position);
    GetTransform().SetRotation(state.rotation);
    if (auto* camera = GetSceneObject().GetComponent<render::Camera>()) {
        camera->orthographic = state.lens.orthographic;
        camera->fieldOfView = state.lens.fieldOfView;
        camera->orthographicSize = state.lens.orthographicSize;
    }
}

// Late in the frame, after whatever moves the virtual cameras.
REGISTER_TYPE(CameraBrain, Behaviour) {
    type.FullName("CameraBrain");
    type.ExecutionOrder(1000);
}

}  // namespace engine
