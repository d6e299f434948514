#pragma once

#include <glm/glm.hpp>

#include "engine/camera/smooth_path.h"
#include "engine/camera/virtual_camera.h"
#include "engine/object/ref.h"

namespace engine {

/// A body that runs the camera along a smooth path: at `pathPosition`, or, with automatic
/// placement, at the path's point nearest to the followed target (plus an offset along the
/// path). The camera trails its goal by the damping on each of the path's own axes (x across,
/// y up, z along), in about that many seconds; 0 keeps it on the goal.
class TrackedDolly : public CameraStage {
public:
    /// Where the camera looks when no aim stage turns it.
    enum class CameraUp : uint8_t { Default, Path, PathNoRoll };

    struct AutoDolly {
        bool enabled = false;
        float positionOffset = 0;  // added to the found position, in `positionUnits`
        int searchRadius = 2;      // segments searched around the last one; -1: all
        int searchResolution = 5;  // samples a segment in the first pass
    };

    Kind StageKind() const override { return Kind::Body; }
    void Mutate(const VirtualCamera& camera, CameraState& state, float deltaTime) override;

    Ref<SmoothPath> path;
    float pathPosition = 0;
    PathUnits positionUnits = PathUnits::PathUnits;
    glm::vec3 pathOffset{0};  // in the path's axes at the camera's place
    float xDamping = 0;
    float yDamping = 0;
    float zDamping = 1;
    CameraUp cameraUp = CameraUp::Default;
    AutoDolly autoDolly;

private:
    REFLECT(TrackedDolly);

    glm::vec3 _previous{0};
    float _previousNative = -1;
};

/// How much of a gap a damped value closes in `deltaTime`, for a damping of about that many
/// seconds to close nearly all of it; 1 (all) for no damping or a fresh start.
float DampingFraction(float damping, float deltaTime);

/// Where a damped position goes from `last` toward `goal` in `deltaTime`, damped on each of the
/// `axes` (a rotation) by that axis's damping. A damped follow closes a share of its gap each
/// frame and so never quite arrives: in floats it would creep on by its last bits whenever a
/// long frame made its step big enough to count, moving the picture by nothing anyone can see.
/// So it rests on the goal once what would be left is under `kRestDistance` on every axis, or
/// once its step is lost in the position's rounding.
glm::vec3 DampedPosition(glm::vec3 last, glm::vec3 goal, glm::quat axes, glm::vec3 damping,
                         float deltaTime);
/// The same for one value, `gap` short of its goal (an angle's gap may be wrapped), resting
/// under `rest`.
float DampedValue(float last, float goal, float gap, float damping, float deltaTime, float rest);

/// Gaps under which a damped camera rests on its goal: far below a pixel on any screen.
inline constexpr float kRestDistance = 1e-4f;  // world units
inline constexpr float kRestDegrees = 1e-3f;

}  // namespace engine
