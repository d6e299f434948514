#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/managers/manager.h"
#include "engine/camera/camera_blend.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/generation/cameras/track_cameras.h"

namespace engine {
class CameraBrain;
class ClearShot;
class SceneObject;
class TargetGroup;
class Transform;
class VirtualCamera;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {

namespace uiflow {
class Payload;
}

class CameraGenerator;
class CameraGeneratorParameters;
class RaceBehavior;
class RaceManager;
class TerrainType;

/// The player's choice of race camera: the free cameras placed along the course, or the cameras
/// that follow the player's champ.
enum class CameraMode : int32_t { Free = 0, Follow = 1 };

/// The camera mode a race's introduction may force when the race starts.
enum class CameraModeOverride : int32_t { None = 0, Free = 1, Follow = 2 };

/// Keeps the player's choice between the free and the follow cameras, shows the matching camera
/// set of the current track, counts how long each was watched in the race, owns the race camera
/// generator's parameter set and puts the main camera back to its rest pose between screens.
/// Main thread only.
class CameraManager : public AMonoManager {
public:
    static constexpr const char* FollowCameraAnalytics = "follow";
    static constexpr const char* FreeCameraAnalytics = "free";

    /// The camera button: adds the time watched, toggles the chosen mode and shows it. Answers
    /// the mode chosen before.
    CameraMode ToNextCameraMode();
    void SwitchCamera() { ToNextCameraMode(); }
    /// Shows `mode`; the chosen mode is unchanged.
    void SetCameraMode(CameraMode mode);
    /// The race start's override: resets the timers, then shows the chosen mode for `None` or
    /// the forced one.
    void SetCameraMode(CameraModeOverride cameraOverride);
    /// Set 0 of the current track for `Free`, set 1 for any other mode.
    void ApplyCameraMode(CameraMode mode);
    void CheatSwitchCamera();
    /// Chooses the other mode and shows it on `track` (the race tester's own track, which is
    /// not the race's); a missing track only changes the choice.
    void SwitchCameraMode(RaceBehavior* track);
    void AddCameraTimer(CameraMode mode);
    void AddCameraTimerAtFinishLine() { AddCameraTimer(_currentCameraMode); }
    void ResetCameraTimer();
    /// The main camera back to its rest pose and field of view.
    void ResetCamera();
    static void ChangeBrainDefaultBlend(const engine::CameraBlendDefinition& blend);
    /// Films `player` with the stand-in follow camera while the race's track brings no cameras
    /// of its own; null puts the stand-in away.
    void FollowWithStandInCamera(engine::Transform* player);

    /// The race camera generator, made when the manager starts; null before.
    CameraGenerator* GetCameraGenerator() const { return _cameraGenerator.get(); }
    /// The generator's parameter set becomes `parameters` (a power-grind race's, say).
    void OverrideCameraParameters(CameraGeneratorParameters* parameters);
    /// The generator goes back to its default parameter set.
    void ResetCameraParameters();
    CameraGeneratorParameters* PowerGrindCameraParameters() const {
        return powerGrindCameraParameters.Get();
    }

    CameraMode CurrentCameraMode() const { return _cameraMode; }
    CameraMode ShownCameraMode() const { return _currentCameraMode; }
    CameraModeOverride CameraOverride() const { return _cameraOverride; }

    engine::Ref<engine::Transform> defaultCameraTransform;
    engine::Ref<engine::CameraBrain> rigController;
    engine::Ref<engine::Transform> cameraBrain;
    float defaultFOV = 50;
    engine::Ref<engine::render::Camera> mainCamera;
    engine::Ref<CameraGeneratorParameters> powerGrindCameraParameters;
    /// Follows the player's champ on a track without race cameras.
    engine::Ref<engine::VirtualCamera> standInFollowCamera;
    float followCameraTimer = 0;
    float freeCameraTimer = 0;
    float timerTime = 0;

public:
    ~CameraManager() override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnStart() override;

private:
    REFLECT(CameraManager);

    void OnMainPageOpen(const uiflow::Payload& payload);
    void AddCameraAnalytics(CameraMode mode);

    CameraMode _cameraMode = CameraMode::Follow;
    CameraMode _currentCameraMode = CameraMode::Follow;
    CameraModeOverride _cameraOverride = CameraModeOverride::None;
    std::unique_ptr<CameraGenerator> _cameraGenerator;
    static inline engine::Ref<engine::CameraBrain> mainBrain;
};

/// Makes a camera live when a racer tagged "TargetGroup" enters its trigger.
class CameraTrigger : public engine::Behaviour, public engine::physics::TriggerHandler {
public:
    /// Which members of the target group the camera frames.
    enum class TargetGroup : int32_t { Player = 0, All = 1 };

    void OnTriggerEnter(engine::physics::Collider& other) override;

    engine::Ref<engine::ClearShot> cameraSelector;
    engine::Ref<engine::TargetGroup> targetGroup;
    TargetGroup setNewTargetGroup = TargetGroup::Player;
    int32_t cameraId = 0;
    int32_t playerWeight = 1;

private:
    REFLECT(CameraTrigger);
};

/// Turns its object toward the main camera on the axes it is told to.
class CameraLookAtUpBillboard : public engine::Behaviour {
public:
    bool rotateX = true;
    bool rotateY = true;
    bool rotateZ = true;
    engine::Ref<engine::render::Camera> _camera;
    glm::vec3 defaultRotation{0};

protected:
    void LateUpdate() override;

private:
    REFLECT(CameraLookAtUpBillboard);
};

}  // namespace game
