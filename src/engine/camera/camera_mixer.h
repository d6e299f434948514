#pragma once

#include <span>
#include <vector>

#include "engine/camera/camera_blend.h"
#include "engine/camera/virtual_camera.h"
#include "engine/object/ref.h"

namespace engine {

/// Shows one of several virtual cameras and blends to the next when it changes; keeps the
/// cameras that wait up to date by their standby modes. The camera brain and the clear-shot
/// camera each hold one. Main thread only.
class CameraMixer {
public:
    /// Shows `live` (null for none) from this frame on, `deltaTime` seconds after the last
    /// update. A change of camera starts the blend that `blends` give from the old camera's
    /// name to the new one's (else `fallback`); a change in the middle of a blend starts from
    /// the picture of that moment. `waiting` are the cameras to keep by their standby modes.
    void Update(VirtualCamera* live, float deltaTime, std::span<const CustomBlend> blends,
                const CameraBlendDefinition& fallback, std::span<VirtualCamera* const> waiting);
    /// The picture of this frame: the live camera's, or the blend's.
    const CameraState& State() const { return _state; }
    VirtualCamera* Live() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }
    /// The camera a blend comes from (null when it comes from a frozen picture or none runs).
    VirtualCamera* BlendingFrom() const { return _blending ? _from.Get() : nullptr; }
    /// How far the running blend has gone, 0 to 1 (1 when none runs).
    float BlendAmount() const;
    /// The blend running, if any.
    const CameraBlendDefinition* ActiveBlend() const { return _blending ? &_blend : nullptr; }

private:
    void StartBlend(VirtualCamera* previous, VirtualCamera* next,
                    std::span<const CustomBlend> blends, const CameraBlendDefinition& fallback);

    Ref<VirtualCamera> _live;
    Ref<VirtualCamera> _from;
    CameraState _fromPicture;  // used when the blend starts from a moment or a camera gone
    Ref<Transform> _pictureTarget;  // what the frozen picture moves along with, if anything
    glm::vec3 _pictureTargetAt{0};
    CameraBlendDefinition _blend;
    float _elapsed = 0;
    bool _blending = false;
    bool _started = false;
    size_t _roundRobin = 0;
    std::vector<VirtualCamera*> _turns;  // an update's round-robin turns, kept between updates
    CameraState _state;
};

}  // namespace engine
