#pragma once

#include "engine/camera/camera_blend.h"
#include "engine/camera/camera_mixer.h"
#include "engine/camera/virtual_camera.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// Sits on the engine camera's object and, late in every frame, shows the world through the
/// active virtual camera: it moves the engine camera there and gives it that camera's lens.
/// When the active camera changes it blends from the old one to the new one by the custom
/// blends (by camera names, "**ANY CAMERA**" for any), else by `defaultBlend`; while it blends,
/// both cameras keep moving. With no live virtual camera the engine camera keeps its own place
/// and lens. Runs after other late updates (target groups included), so that a virtual camera
/// that follows a target is seen where the target ends the frame.
class CameraBrain : public Behaviour {
public:
    /// The virtual camera on screen (the one blended to), or null.
    VirtualCamera* ActiveVirtualCamera() const { return _mixer.Live(); }
    bool IsBlending() const { return _mixer.IsBlending(); }
    /// The running blend's progress, 0 to 1 (1 when none runs).
    float BlendAmount() const { return _mixer.BlendAmount(); }
    const CameraMixer& Mixer() const { return _mixer; }
    /// The picture of the last update.
    const CameraState& CurrentState() const { return _mixer.State(); }
    /// Drives the engine camera now by the time since the last frame, as the frame's late
    /// update does.
    void ManualUpdate();
    /// The same, by `deltaTime` seconds.
    void ManualUpdate(float deltaTime);

    /// A cut unless a scene or the game sets a blend: a change of camera shows at once.
    CameraBlendDefinition defaultBlend{CameraBlendDefinition::Style::Cut, 0, {}};
    Ref<CameraBlenderSettings> customBlends;  // none: every change uses `defaultBlend`
    bool ignoreTimeScale = false;             // blends run on real time, also while paused

protected:
    void LateUpdate() override { ManualUpdate(); }

private:
    REFLECT(CameraBrain);
    CameraMixer _mixer;
    std::vector<VirtualCamera*> _live;  // this update's live cameras, kept between updates
};

}  // namespace engine
