/*
 * Switches the race between the free and the follow camera and keeps the time spent in each.
 * _cameraMode holds the chosen mode and _currentCameraMode the one in force, so an override can
 * replace the second and later fall back to the first. A mode reaches the scene through the camera
 * switch of the last race's track, where set 0 is free and set 1 is follow. The file also holds a
 * trigger that reweights cameras and targets, and a billboard that turns with the main camera.
 */
#include "race/runtime/track/camera_manager.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "race/generation/cameras/camera_generator.h"
#include "core/terrain/terrain_type.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::CallbackDelegate;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// ---- CameraManager --------------------------------------------------------------------------

void CameraManager::Awake() {
    // ChangeBrainDefaultBlend works through mainBrain, so it has no effect before this assignment.
    mainBrain = rigController;
    // Without the screens' configs (a test of the race alone) there is no main page to hear.
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::MainPage,
                                   CallbackDelegate(this, &CameraManager::OnMainPageOpen));
    }
}

// The listener is removed with the same state, page and method that Awake used, and under the same
// condition. Change both places together, or the page could keep a callback to a destroyed
// manager.
void CameraManager::OnDestroy() {
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::MainPage,
                                      CallbackDelegate(this, &CameraManager::OnMainPageOpen));
    }
    AMonoManager::OnDestroy();
}

// Defined in this file because deleting the CameraGenerator needs its complete type, which
// camera_generator.h supplies above.
CameraManager::~CameraManager() = default;

void CameraManager::OnStart() {
    // The generator is made only once, so calling OnStart again keeps the existing one and any
    // parameters set on it.
    if (!_cameraGenerator) _cameraGenerator = std::make_unique<CameraGenerator>();
    _currentCameraMode = _cameraMode;
    SetIsStarted(true);
}

void CameraManager::OnMainPageOpen(const uiflow::Payload&) { ResetCamera(); }

// Flips the chosen mode, applies it to the track and returns the mode that was left: going from
// Follow to Free returns Follow.
CameraMode CameraManager::ToNextCameraMode() {
    const CameraMode previous = _cameraMode;
    // Must run before the flip, so that the time since the last mark is credited to the mode being
    // left.
    AddCameraTimer(_cameraMode);
    _cameraMode = _cameraMode == CameraMode::Follow ? CameraMode::Free : CameraMode::Follow;
    AddCameraAnalytics(_cameraMode);
    SetCameraMode(_cameraMode);
    engine::Log::Info(
        std::string("camera mode: ") +
            (_cameraMode == CameraMode::Free ? FreeCameraAnalytics : FollowCameraAnalytics),
        "CameraManager");
    return previous;
}

void CameraManager::AddCameraAnalytics(CameraMode mode) {
    if (auto* analytics = RunningManager<CustomAnalyticsManager>())
        analytics->AddCameraAnalytics(mode == CameraMode::Free ? FreeCameraAnalytics
                                                               : FollowCameraAnalytics);
}

// Changes only the mode in force. _cameraMode is left alone, which is what lets an override be
// lifted again.
void CameraManager::SetCameraMode(CameraMode mode) {
    _currentCameraMode = mode;
    ApplyCameraMode(mode);
}

// Applies or lifts an override. With Follow chosen, an override of Free puts Free in force, and
// None then brings Follow back. Each call also restarts both timers from zero.
void CameraManager::SetCameraMode(CameraModeOverride cameraOverride) {
    ResetCameraTimer();
    _cameraOverride = cameraOverride;
    switch (cameraOverride) {
        case CameraModeOverride::None:
            SetCameraMode(_cameraMode);
            break;
        case CameraModeOverride::Free:
            SetCameraMode(CameraMode::Free);
            break;
        case CameraModeOverride::Follow:
            SetCameraMode(CameraMode::Follow);
            break;
    }
}

// Does nothing until the last race has a track with a camera switch. The mode is already stored by
// then, but nothing here applies it again once a track appears.
void CameraManager::ApplyCameraMode(CameraMode mode) {
    RaceManager* manager = RunningManager<RaceManager>();
    RaceBehavior* track = manager && manager->lastRace ? manager->lastRace->Result() : nullptr;
    if (!track || !track->cameraSwitch) return;
    track->cameraSwitch->SetCameraSet(mode == CameraMode::Free ? 0 : 1);
}

// Flips the mode in force rather than the chosen one, and touches neither the timers nor the
// analytics.
void CameraManager::CheatSwitchCamera() {
    SetCameraMode(_currentCameraMode == CameraMode::Follow ? CameraMode::Free : CameraMode::Follow);
}

// Works on the track passed in instead of the last race's, and sends no analytics. Both stored
// modes change even when the track is null.
void CameraManager::SwitchCameraMode(RaceBehavior* track) {
    _cameraMode = _cameraMode == CameraMode::Follow ? CameraMode::Free : CameraMode::Follow;
    _currentCameraMode = _cameraMode;
    if (track && track->cameraSwitch) {
        track->cameraSwitch->SetCameraSet(_cameraMode == CameraMode::Free ? 0 : 1);
    }
    AddCameraTimer(_cameraMode);
}

// Adds the time since the last mark to one mode and moves the mark to now. With timerTime at 10
// and the clock at 14, Free gains 4 seconds and timerTime becomes 14.
void CameraManager::AddCameraTimer(CameraMode mode) {
    const auto now = static_cast<float>(engine::Clock::Time());
    if (mode == CameraMode::Free) {
        freeCameraTimer += now - timerTime;
    } else if (mode == CameraMode::Follow) {
        followCameraTimer += now - timerTime;
    } else {
        return;
    }
    timerTime = now;
}

void CameraManager::ResetCameraTimer() {
    followCameraTimer = 0;
    freeCameraTimer = 0;
    // Moving the mark as well keeps time from before the reset out of the next interval.
    timerTime = static_cast<float>(engine::Clock::Time());
}

void CameraManager::ResetCamera() {
    if (cameraBrain && defaultCameraTransform) {
        cameraBrain->SetPosition(defaultCameraTransform->Position());
        cameraBrain->SetEulerAngles(defaultCameraTransform->EulerAngles());
        cameraBrain->SetLocalScale(defaultCameraTransform->LocalScale());
    }
    if (mainCamera) mainCamera->fieldOfView = defaultFOV;
    FollowWithStandInCamera(nullptr);
}

// A null player clears both targets and deactivates the camera object; any other player activates
// it.
void CameraManager::FollowWithStandInCamera(engine::Transform* player) {
    if (!standInFollowCamera) return;
    standInFollowCamera->follow = player;
    standInFollowCamera->lookAt = player;
    standInFollowCamera->GetSceneObject().SetActive(player != nullptr);
}

// The generator exists only after OnStart, so an override given earlier is dropped, not
// remembered.
void CameraManager::OverrideCameraParameters(CameraGeneratorParameters* parameters) {
    if (_cameraGenerator) _cameraGenerator->OverrideCameraParameters(parameters);
}

void CameraManager::ResetCameraParameters() {
    if (_cameraGenerator) _cameraGenerator->ResetCameraParameters();
}

void CameraManager::ChangeBrainDefaultBlend(const engine::CameraBlendDefinition& blend) {
    if (mainBrain) mainBrain->defaultBlend = blend;
}

REGISTER_TYPE(CameraMode) {
    type.Value("Free", CameraMode::Free);
    type.Value("Follow", CameraMode::Follow);
}

REGISTER_TYPE(CameraModeOverride) {
    type.Value("None", CameraModeOverride::None);
    type.Value("Free", CameraModeOverride::Free);
    type.Value("Follow", CameraModeOverride::Follow);
}

REGISTER_TYPE(CameraManager, AMonoManager) {
    type.Field("_cameraMode", &CameraManager::_cameraMode, engine::Optional);
    type.Field("defaultCameraTransform", &CameraManager::defaultCameraTransform, engine::Optional);
    type.Field("rigController", &CameraManager::rigController, engine::Optional);
    type.Field("cameraBrain", &CameraManager::cameraBrain, engine::Optional);
    type.Field("defaultFOV", &CameraManager::defaultFOV, engine::Optional);
    type.Field("mainCamera", &CameraManager::mainCamera, engine::Optional);
    type.Field("standInFollowCamera", &CameraManager::standInFollowCamera, engine::Optional);
    type.Field("powerGrindCameraParameters", &CameraManager::powerGrindCameraParameters,
               engine::Optional);
}

// ---- CameraTrigger --------------------------------------------------------------------------

void CameraTrigger::OnTriggerEnter(engine::physics::Collider& other) {
    // Only a collider tagged "TargetGroup" sets off the trigger; other objects pass through
    // without effect.
    if (other.GetSceneObject().Tag() != "TargetGroup") return;
    if (cameraSelector) {
        // Refreshed first so that the indices compared with cameraId match the current children.
        cameraSelector->RefreshChildren();
        const auto& children = cameraSelector->ChildCameras();
        for (size_t i = 0; i < children.size(); ++i) {
            // With cameraId 1 and three children the priorities become 0, 10, 0. An id outside the
            // list gives every child 0.
            children[i]->SetPriority(static_cast<int32_t>(i) == cameraId ? 10 : 0);
        }
    }
    if (!targetGroup) return;
    auto& members = targetGroup->targets;
    for (size_t i = 0; i < members.size(); ++i) {
        // Member 0 is treated as the player and gets playerWeight in both settings. The others get
        // 1 for All and 0 for Player, so they stay in the group without weight.
        members[i].weight = i == 0 ? static_cast<float>(playerWeight)
                                   : (setNewTargetGroup == TargetGroup::All ? 1.0f : 0.0f);
    }
}

REGISTER_TYPE(CameraTrigger::TargetGroup) {
    type.Value("Player", CameraTrigger::TargetGroup::Player);
    type.Value("All", CameraTrigger::TargetGroup::All);
}

REGISTER_TYPE(CameraTrigger, engine::Behaviour) {
    type.Field("cameraSelector", &CameraTrigger::cameraSelector, engine::Optional);
    type.Field("targetGroup", &CameraTrigger::targetGroup, engine::Optional);
    type.Field("setNewTargetGroup", &CameraTrigger::setNewTargetGroup, engine::Optional);
    type.Field("cameraId", &CameraTrigger::cameraId, engine::Optional);
    type.Field("playerWeight", &CameraTrigger::playerWeight, engine::Optional);
}

// ---- CameraLookAtUpBillboard ----------------------------------------------------------------

void CameraLookAtUpBillboard::LateUpdate() {
    if (!_camera) _camera = engine::render::Camera::Main();
    if (!_camera) return;
    const glm::vec3 from = _camera->GetTransform().Position();
    const glm::vec3 direction = GetTransform().Position() - from;
    // Normalising a near-zero vector would divide by about zero, so the rotation is left as it was
    // when the camera sits on the object.
    if (glm::length(direction) < 1e-6f) return;
    // Left-handed, y up, z forward: yaw about y from z toward x, pitch down positive.
    const glm::vec3 d = glm::normalize(direction);
    // The direction runs from the camera to the object, so the object faces away from the camera.
    // An object straight along +x gives atan2(1, 0), a yaw of 90 degrees.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    // Rounding can push a normalised component slightly past 1, where asin returns NaN, hence the
    // clamp. An object straight below has d.y = -1 and gets a pitch of 90.
    const float pitch = glm::degrees(-std::asin(std::clamp(d.y, -1.0f, 1.0f)));
    // fmod keeps the sign of its input, so negative angles are shifted up by a full turn: -90
    // becomes 270.
    const auto wrap = [](float angle) {
        angle = std::fmod(angle, 360.0f);
        return angle < 0 ? angle + 360.0f : angle;
    };
    const glm::vec3 look{wrap(pitch), wrap(yaw), 0};
    // An axis that is switched off takes its default angle. Roll is never computed, so rotateZ
    // sets it to 0.
    GetTransform().SetEulerAngles({rotateX ? look.x : defaultRotation.x,
                                   rotateY ? look.y : defaultRotation.y,
                                   rotateZ ? look.z : defaultRotation.z});
}

REGISTER_TYPE(CameraLookAtUpBillboard, engine::Behaviour) {
    type.Field("rotateX", &CameraLookAtUpBillboard::rotateX, engine::Optional);
    type.Field("rotateY", &CameraLookAtUpBillboard::rotateY, engine::Optional);
    type.Field("rotateZ", &CameraLookAtUpBillboard::rotateZ, engine::Optional);
    type.Field("defaultRotation", &CameraLookAtUpBillboard::defaultRotation, engine::Optional);
}

}  // namespace game
