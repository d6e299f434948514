#pragma once

#include <vector>

#include "engine/camera/camera_blend.h"
#include "engine/camera/camera_mixer.h"
#include "engine/camera/virtual_camera.h"

namespace engine {

/// A virtual camera made of the virtual cameras on its child objects: the child of highest
/// priority is shown (ties: the first in child order), and a change of child blends by the
/// clear shot's own custom blends, looked up by the children's names ("**ANY CAMERA**" for
/// any), else its default blend. The brain sees the clear shot as one camera. Children that
/// wait are kept by their standby modes. Its own transform never moves: it only holds them.
class ClearShot : public VirtualCamera {
public:
    /// The virtual cameras on the child objects, in child order, as last gathered.
    const std::vector<VirtualCamera*>& ChildCameras() const { return _children; }
    /// Gathers the child cameras again (after adding or removing some).
    void RefreshChildren();
    /// The child shown, or null when none is live.
    VirtualCamera* LiveChild() const { return _mixer.Live(); }
    bool IsBlending() const { return _mixer.IsBlending(); }
    const CameraMixer& Mixer() const { return _mixer; }

    void UpdateCameraState(float deltaTime) override;

    CameraBlendDefinition defaultBlend;
    std::vector<CustomBlend> customBlends;

private:
    REFLECT(ClearShot);

    std::vector<VirtualCamera*> _children;
    std::vector<VirtualCamera*> _liveChildren;  // this update's, in room kept between updates
    CameraMixer _mixer;
};

}  // namespace engine
