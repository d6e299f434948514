#pragma once

#include "engine/camera/virtual_camera.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// Sits on the engine camera's object and, late in every frame, moves that camera to the active
/// virtual camera and gives it that camera's lens. With no live virtual camera the engine camera
/// keeps its own place and lens. Runs after other late updates, so a virtual camera that follows
/// a target in its own late update is seen where it ends the frame.
class CameraBrain : public Behaviour {
public:
    /// The virtual camera that drove the engine camera in the last frame, or null.
    VirtualCamera* ActiveVirtualCamera() const { return _active.Get(); }
    /// Drives the engine camera now, as the frame's late update does.
    void ManualUpdate();

protected:
    void LateUpdate() override { ManualUpdate(); }

private:
    REFLECT(CameraBrain);
    Ref<VirtualCamera> _active;
};

}  // namespace engine
