/*
 * Keeps cameras in a registry keyed by name and animates single ones. A handle finds its
 * components as it wakes, waits frame by frame until the camera service reports SUCCESS, and then
 * registers itself; disabling it while the service is up takes it out again. Registration also
 * sorts handles into roles, and additive cameras get draw priorities counted up from the main
 * camera's. Shakes and zooms run as routines spread over frames, and disabling a handle first
 * settles a shake cut short.
 */
#include "services/camera/camera_service.h"

#include <algorithm>

#include <glm/gtc/random.hpp>
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::camera {

namespace {

using logging::ZemLog;

CameraService* Service(bool checked = true) {
    return services::ServicesManager::Instance().GetService<CameraService>(!checked);
}

void NotFound(const std::string& name) {
    ZemLog::Error("Camera with name " + name + " not found.");
}

// Draws points from the surrounding cube until one falls inside the sphere, which spreads them
// evenly through its volume. (0.9, 0.9, 0) has a squared length of 1.62 and is drawn again; about
// half the draws pass.
glm::vec3 InsideUnitSphere() {
    while (true) {
        const glm::vec3 point(engine::Random::Range(-1.0f, 1.0f),
                              engine::Random::Range(-1.0f, 1.0f),
                              engine::Random::Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1) return point;
    }
}

}  // namespace

// ---- Handle ------------------------------------------------------------------------------

void CameraHandle::Awake() { FillFromObject(); }

// Fills just what is still empty, so references and a name set in the authoring data stand, and a
// second call changes nothing already found.
void CameraHandle::FillFromObject() {
    engine::SceneObject& object = GetSceneObject();
    if (!_camera) _camera = object.GetComponent<engine::render::Camera>();
    if (!_virtualCamera) _virtualCamera = object.GetComponent<engine::VirtualCamera>();
    if (_cameraName.empty()) _cameraName = object.Name();
    // The recomposer sits on the virtual camera's object and is added when missing, so a handle
    // with a virtual camera zooms by scale.
    if (_virtualCamera && !_recomposer) {
        engine::SceneObject& rig = _virtualCamera->GetSceneObject();
        _recomposer = rig.GetComponent<engine::CameraRecomposer>();
        if (!_recomposer) _recomposer = &rig.AddComponent<engine::CameraRecomposer>();
    }
}

void CameraHandle::OnEnable() { RegisterWhenReady(); }

engine::Routine CameraHandle::RegisterWhenReady() {
    services::ServicesManager& locator = services::ServicesManager::Instance();
    // A handle may be enabled before any service exists, so an empty service map counts as not
    // ready, just like a status other than SUCCESS.
    while (locator.ServicesByType().empty() ||
           locator.GetServiceStatus<CameraService>() != services::ServiceStatus::SUCCESS) {
        co_await engine::NextFrame{};
    }
    if (CameraService* service = Service()) service->RegisterCamera(*this);
}

void CameraHandle::OnDisable() {
    // Comes before the early returns: a shake has to be undone even when there is no running
    // service to unregister from.
    SettleShake();
    if (services::ServicesManager::Instance().ServicesByType().empty()) return;
    if (services::ServicesManager::Instance().GetServiceStatus<CameraService>() !=
        services::ServiceStatus::SUCCESS) {
        return;
    }
    if (CameraService* service = Service()) service->UnregisterCamera(*this);
}

float CameraHandle::ZoomValue() const {
    if (_recomposer) return _recomposer->ZoomScale();
    if (!_camera) return 0;
    return _camera->orthographic ? _camera->orthographicSize : _camera->fieldOfView;
}

// The unit follows the same choice as in ZoomValue: a scale with a recomposer, otherwise a size or
// an angle. A value read from one kind of handle does not suit another.
void CameraHandle::SetZoomValue(float value) {
    if (_recomposer) {
        _recomposer->SetZoomScale(value);
    } else if (_camera) {
        (_camera->orthographic ? _camera->orthographicSize : _camera->fieldOfView) = value;
    }
}

void CameraHandle::SetPriority(int priority) {
    if (_virtualCamera) _virtualCamera->SetPriority(priority);
}

bool CameraHandle::IsMainCamera() const {
    return _camera && GetSceneObject().Tag() == "MainCamera";
}

void CameraHandle::Shake(float time, float amplitude, float frequency) {
    // With both kinds of camera present the noise is used, and the object's own position is left
    // alone.
    if (_virtualCamera) {
        VirtualShake(time, amplitude, frequency);
    } else {
        GenericShake(time, amplitude, frequency);
    }
}

engine::Routine CameraHandle::VirtualShake(float time, float amplitude, float frequency) {
    engine::SceneObject& rig = _virtualCamera->GetSceneObject();
    if (!_noise) _noise = rig.GetComponent<engine::MultiChannelNoise>();
    if (!_noise) _noise = &rig.AddComponent<engine::MultiChannelNoise>();
    _noise->SetAmplitudeGain(amplitude);
    _noise->SetFrequencyGain(frequency);
    // Marks the noise as running across the wait, so that SettleShake knows whether there are
    // gains to bring back to zero.
    _virtualShaking = true;
    co_await engine::Delay(std::chrono::duration<double>(time));
    _virtualShaking = false;
    _noise->SetAmplitudeGain(0);
    _noise->SetFrequencyGain(0);
}

engine::Routine CameraHandle::GenericShake(float time, float amplitude, float frequency) {
    const glm::vec3 rest = GetTransform().LocalPosition();
    // Kept outside the routine as well, because its local variables are out of reach for
    // SettleShake once the routine has been ended.
    _shakeRest = rest;
    float elapsed = 0;
    // Each jump is measured from the resting place, not from the last jump, so offsets do not add
    // up. With a time of 1 and a frequency of 0.25, and frames shorter than that, the camera jumps
    // four times. A time of 0 gives no jump.
    while (elapsed < time) {
        GetTransform().SetLocalPosition(rest + InsideUnitSphere() * amplitude);
        co_await engine::Delay(std::chrono::duration<double>(frequency));
        // A period of 0 would never let the count move on.
        elapsed += std::max(frequency, float(engine::Clock::DeltaTime()));
    }
    _shakeRest.reset();
    GetTransform().SetLocalPosition(rest);
}

// Deactivation ends a shake's routine before its last step: without this the camera would
// come back still shaking, or off its place.
void CameraHandle::SettleShake() {
    if (_virtualShaking && _noise) {
        _noise->SetAmplitudeGain(0);
        _noise->SetFrequencyGain(0);
    }
    _virtualShaking = false;
    if (_shakeRest) GetTransform().SetLocalPosition(*_shakeRest);
    _shakeRest.reset();
}

void CameraHandle::Zoom(float value, float time, std::function<void()> onFinished) {
    ZoomRoutine(value, time, std::move(onFinished));
}

// Moves in a straight line from the value found at the start. From 60 to 40 over 2 seconds, the
// value after 0.5 seconds is 60 + 0.25 * -20 = 55. A time of 0 skips the loop, and with it the
// division, and sets the target at once.
engine::Routine CameraHandle::ZoomRoutine(float value, float time,
                                          std::function<void()> onFinished) {
    const float start = ZoomValue();
    float elapsed = 0;
    while (elapsed < time) {
        SetZoomValue(start + std::clamp(elapsed / time, 0.0f, 1.0f) * (value - start));
        elapsed += float(engine::Clock::DeltaTime());
        co_await engine::NextFrame{};
    }
    // The loop's last step falls short of the target, so the exact value is set here, before the
    // callback can read it.
    SetZoomValue(value);
    if (onFinished) onFinished();
}

void CameraHandle::EnableCamera(bool enable) {
    if (_camera) _camera->SetEnabled(enable);
}

void CameraHandle::Validate() {
    FillFromObject();
    if (!_camera && !_virtualCamera)
        ZemLog::Error("[CameraHandle] Camera handler needs a camera or virtual camera component",
                      this);
}

// ---- Service -----------------------------------------------------------------------------

engine::Task<services::ServiceInitializationResponse> CameraService::AsyncInit() {
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

void CameraService::ResetService() {
    _mainCamera.Reset();
    _brainComponent.Reset();
    _registeredCameras.clear();
}

// Looks up without logging, so each caller decides how to report a missing name.
CameraHandle* CameraService::Registered(const std::string& cameraName) const {
    const auto found = _registeredCameras.find(cameraName);
    return found == _registeredCameras.end() ? nullptr : found->second.Get();
}

void CameraService::RegisterCamera(CameraHandle& cameraHandle) {
    // A later handle with the same name replaces the earlier one. The entry must exist before
    // SetCameraAdditive below, which finds the handle by name.
    _registeredCameras[cameraHandle.CameraName()] = &cameraHandle;
    if (cameraHandle.IsUICamera()) _uiCamera = &cameraHandle;
    if (auto* brain = cameraHandle.GetSceneObject().GetComponent<engine::CameraBrain>())
        _brainComponent = brain;
    // The additive flag is tested first, so an additive handle does not become the main camera
    // here even with the main camera's tag.
    if (cameraHandle.IsAdditive()) {
        SetCameraAdditive(cameraHandle.CameraName());
    } else if (cameraHandle.IsMainCamera()) {
        _mainCamera = &cameraHandle;
        // Additive cameras may have registered before the main one; they get their draw priorities
        // now.
        UpdateStackedCameras();
    }
}

void CameraService::UnregisterCamera(CameraHandle& cameraHandle) {
    if (_mainCamera.Get() == &cameraHandle) _mainCamera.Reset();
    if (_uiCamera.Get() == &cameraHandle) _uiCamera.Reset();
    // Must run before the erase below, since the removal looks the handle up by name.
    if (cameraHandle.IsAdditive()) RemoveCameraAdditive(cameraHandle.CameraName());
    _registeredCameras.erase(cameraHandle.CameraName());
}

void CameraService::SetCameraAdditive(const std::string& cameraName) {
    CameraHandle* handle = Registered(cameraName);
    if (!handle) {
        NotFound(cameraName);
        return;
    }
    if (handle == _mainCamera.Get()) {
        engine::Log::Error("Can not set main camera as additive.");
        return;
    }
    // Stacking works through the engine camera's draw priority, which a handle with just a virtual
    // camera lacks.
    if (!handle->Camera()) {
        engine::Log::Error("Can not set virtual camera as additive.");
        return;
    }
    _stackedCameras.emplace_back(handle);
    // Lower additive priorities come first and so are drawn earlier. Equal ones may end up in
    // either order, as std::sort is not stable.
    std::sort(_stackedCameras.begin(), _stackedCameras.end(), [](const auto& a, const auto& b) {
        return a->AdditivePriority() < b->AdditivePriority();
    });
    if (_mainCamera) UpdateStackedCameras();
}

void CameraService::UpdateStackedCameras() {
    CameraHandle* main = _mainCamera.Get();
    if (!main || !main->Camera()) return;
    // Only the place in the stack matters, not the size of the additive priorities: with the main
    // camera at 0, additive priorities 10 and 50 become draw priorities 1 and 2. Entries without
    // an engine camera use up no number.
    int depth = main->Camera()->priority;
    for (const engine::Ref<CameraHandle>& stacked : _stackedCameras) {
        if (stacked && stacked->Camera()) stacked->Camera()->priority = ++depth;
    }
}

void CameraService::RemoveCameraAdditive(const std::string& cameraName) {
    CameraHandle* handle = Registered(cameraName);
    if (!handle) {
        NotFound(cameraName);
        return;
    }
    if (CameraHandle* main = _mainCamera.Get()) {
        if (!handle->Camera()) {
            ZemLog::Error("virtual camera can not be additive.");
            return;
        }
        // Puts the camera just below the main one, so it is no longer drawn over it: with the main
        // camera at 0 it gets -1.
        if (main->Camera()) handle->Camera()->priority = main->Camera()->priority - 1;
    }
    std::erase_if(_stackedCameras, [handle](const auto& ref) { return ref.Get() == handle; });
}

CameraHandle* CameraService::GetCamera(const std::string& cameraName) {
    CameraHandle* handle = Registered(cameraName);
    if (!handle) NotFound(cameraName);
    return handle;
}

// The comparison is strict, so on a tie the main camera stays, or else the handle registered
// earlier. Handles without a virtual camera report -1 and cannot win.
CameraHandle* CameraService::GetCurrentCamera() {
    CameraHandle* best = _mainCamera.Get();
    int bestPriority = best ? best->Priority() : -1;
    for (const auto& [name, handle] : _registeredCameras) {
        if (handle && handle->Priority() > bestPriority) {
            best = handle.Get();
            bestPriority = handle->Priority();
        }
    }
    // A negative winner is dropped: with the main camera at -5 and another at -2, the main camera
    // is still the answer, which is null if there is none.
    return bestPriority < 0 ? _mainCamera.Get() : best;
}

REGISTER_TYPE(CameraHandle, engine::Behaviour) {
    type.FullName("Pellwick.Camera.CameraHandle")
        .Field("_isUICamera", &CameraHandle::_isUICamera)
        .Field("_isAdditive", &CameraHandle::_isAdditive)
        .Field("_additivePriority", &CameraHandle::_additivePriority)
        .Field("_cameraName", &CameraHandle::_cameraName)
        .Field("_virtualCamera", &CameraHandle::_virtualCamera, engine::Optional)
        .Field("_camera", &CameraHandle::_camera, engine::Optional)
        .Field("_recomposer", &CameraHandle::_recomposer, engine::Optional)
        .Field("_noise", &CameraHandle::_noise, engine::Optional);
}

REGISTER_TYPE(CameraService, services::Service) {
    type.FullName("Pellwick.Camera.CameraService").Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::camera
