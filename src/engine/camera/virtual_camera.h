#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

class Transform;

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

    /// The state `amount` of the way from `from` to `to` (0 to 1): places and field of view
    /// straight, turns along the shorter arc; an orthographic flag flips halfway.
    static CameraState Blend(const CameraState& from, const CameraState& to, float amount);
};

/// Whether a virtual camera that is not on screen keeps computing its place, so that it is
/// ready (damped, aimed) the moment it is shown. Stillness is cheapest; round robin updates
/// one waiting camera a frame.
enum class StandbyUpdate : uint8_t { Never, Always, RoundRobin };

class VirtualCamera;

/// A stage of a virtual camera, a component on its object: a body places the camera (a dolly,
/// a follow offset), an aim turns it (a composer). Stages run body first, then aim.
class CameraStage : public Behaviour {
public:
    enum class Kind : uint8_t { Body, Aim };
    virtual Kind StageKind() const = 0;
    /// Changes `state` for this frame. `deltaTime` is negative when the camera starts afresh
    /// (just shown, or not updated last frame): the stage then goes straight to its goal.
    virtual void Mutate(const VirtualCamera& camera, CameraState& state, float deltaTime) = 0;

protected:
    CameraStage() = default;

private:
    REFLECT(CameraStage);
};

/// A camera placed in a scene that draws nothing itself: while it is live (active and
/// enabled), the camera brain may show the world through it. Of the live top-level virtual
/// cameras, the one of highest priority is on screen; among equals, the one enabled last.
/// A virtual camera under a clear-shot camera is that camera's child and is chosen by it.
///
/// Each update runs the stages on its object (body, then aim) from its own transform and
/// targets, then the camera collider on its object if enabled, writes the result back to its
/// transform; the recomposer and the noise on its object then shape what `State` answers.
/// Main thread only.
class VirtualCamera : public Behaviour {
public:
    /// The live top-level virtual camera of highest priority (ties: the one enabled last), or
    /// null.
    static VirtualCamera* Active();
    /// The live top-level virtual cameras, in the order they were enabled.
    static std::vector<VirtualCamera*> LiveTopLevel();
    /// The same, into `found` (emptied first), so that a frame that keeps the list allocates
    /// nothing.
    static void LiveTopLevel(std::vector<VirtualCamera*>& found);

    int Priority() const { return priority; }
    void SetPriority(int value) { priority = value; }
    /// The name blends know this camera by: its object's name.
    const std::string& CameraName() const;
    Transform* Follow() const { return follow.Get(); }
    Transform* LookAt() const { return lookAt.Get(); }
    /// The clear-shot camera this one is a child of, or null.
    class ClearShot* ParentCamera() const;

    /// Computes this frame's state; `deltaTime` below 0 goes straight to the goal. A camera
    /// that was not updated in the previous frame starts afresh whatever `deltaTime` says.
    virtual void UpdateCameraState(float deltaTime);
    /// The place and lens of the last update (the transform's, before the first), after the
    /// recomposer and the noise of its object.
    virtual CameraState State() const;
    /// The state before the recomposer and the noise.
    const CameraState& RawState() const;
    /// Whether the camera is on screen or in a blend there (set by its brain or clear shot).
    bool IsLive() const;

    int priority = 10;
    Lens lens;
    StandbyUpdate standbyUpdate = StandbyUpdate::RoundRobin;
    Ref<Transform> follow;  // what a body follows (a target group is a transform too)
    Ref<Transform> lookAt;  // what an aim frames

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(VirtualCamera);
    friend class CameraBrain;
    friend class ClearShot;
    friend class CameraMixer;

    mutable CameraState _state;
    mutable bool _hasState = false;
    int64_t _updatedFrame = -10;
    int64_t _liveFrame = -10;
};

}  // namespace engine
