/*
 * Drives the engine camera from the virtual cameras once per late update. It gathers the live
 * cameras, lets the mixer advance the blend and update the cameras, then copies the resulting
 * picture to this object's transform and Camera component. The mixer must run before its state is
 * read, or the picture would be a frame old.
 */
#include "engine/camera/camera_brain.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace engine {

void CameraBrain::ManualUpdate() {
    ManualUpdate(
        static_cast<float>(ignoreTimeScale ? Clock::UnscaledDeltaTime() : Clock::DeltaTime()));
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera::LiveTopLevel(_live);
    const CameraBlenderSettings* settings = customBlends.Get();
    // Without a settings asset the span is empty, so FindBlend falls through to `defaultBlend`.
    const std::span<const CustomBlend> blends =
        settings ? std::span<const CustomBlend>(settings->customBlends)
                 : std::span<const CustomBlend>();
    // Called even when no camera is active, so that the mixer drops its old live camera; the
    // return below then leaves the engine camera where it is.
    _mixer.Update(VirtualCamera::Active(), deltaTime, blends, defaultBlend, _live);
    if (!_mixer.Live()) return;
    const CameraState& state = _mixer.State();
    GetTransform().SetPosition(state.position);
    GetTransform().SetRotation(state.rotation);
    // The Camera component is optional: without one the object still moves, and only the lens is
    // dropped.
    if (auto* camera = GetSceneObject().GetComponent<render::Camera>()) {
        camera->orthographic = state.lens.orthographic;
        camera->fieldOfView = state.lens.fieldOfView;
        camera->orthographicSize = state.lens.orthographicSize;
    }
}

// Late in the frame, after whatever moves the virtual cameras and their targets.
REGISTER_TYPE(CameraBrain, Behaviour) {
    type.FullName("CameraBrain");
    type.ExecutionOrder(1000);
    type.Field("defaultBlend", &CameraBrain::defaultBlend);
    type.Field("customBlends", &CameraBrain::customBlends, Optional);
    type.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace engine
