#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <vector>

#include "engine/camera/camera_recomposer.h"
#include "engine/camera/multi_channel_noise.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace engine {

namespace {

// The live virtual cameras, in the order they were last enabled. A camera leaves the list in
// OnDisable, which also runs before it is destroyed.
std::vector<VirtualCamera*>& Live() {
    static std::vector<VirtualCamera*> live;
    return live;
}

}  // namespace

VirtualCamera* VirtualCamera::Active() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : Live()) {
        if (!best || camera->priority >= best->priority) best = camera;
    }
    return best;
}

void VirtualCamera::OnEnable() {
    std::erase(Live(), this);
    Live().push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(Live(), this); }

CameraState VirtualCamera::State() const {
    CameraState state{GetTransform().Position(), GetTransform().Rotation(), lens};
    const SceneObject& object = GetSceneObject();
    if (const auto* recomposer = object.GetComponent<CameraRecomposer>();
        recomposer && recomposer->IsActiveAndEnabled()) {
        state.lens.SetZoom(lens.Zoom() * recomposer->zoomScale);
    }
    if (const auto* noise = object.GetComponent<MultiChannelNoise>();
        noise && noise->IsActiveAndEnabled()) {
        const MultiChannelNoise::Offset offset = noise->At(Clock::Time());
        state.position += state.rotation * offset.position;
        state.rotation = state.rotation * offset.rotation;
    }
    return state;
}

REGISTER_TYPE(Lens) {
    type.Field("fieldOfView", &Lens::fieldOfView);
    type.Field("orthographic", &Lens::orthographic);
    type.Field("orthographicSize", &Lens::orthographicSize);
}

REGISTER_TYPE(VirtualCamera, Behaviour) {
    type.FullName("VirtualCamera");
    type.Field("priority", &VirtualCamera::priority);
    type.Field("lens", &VirtualCamera::lens);
}

}  // namespace engine
