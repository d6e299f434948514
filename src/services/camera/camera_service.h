#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>
#include <glm/glm.hpp>
#include "engine/async/routine.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_recomposer.h"
#include "engine/camera/multi_channel_noise.h"
#include "engine/camera/virtual_camera.h"
#include "engine/object/ref.h"
#include "engine/render/world_components.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace pellwick::camera {

/// Puts a camera of a loaded scene into the camera service's registry, by name, while it is
/// enabled, and offers shake and zoom. A handle drives an engine camera, a virtual camera of the
/// camera rig, or both, found on its own object.
class CameraHandle : public engine::Behaviour {
public:
    const std::string& CameraName() const { return _cameraName; }
    engine::render::Camera* Camera() const { return _camera.Get(); }
    engine::VirtualCamera* VirtualCamera() const { return _virtualCamera.Get(); }
    /// The recomposer's zoom scale; else the engine camera's orthographic size, or its vertical
    /// field of view when it is not orthographic; else 0, and writing does nothing.
    float ZoomValue() const;
    void SetZoomValue(float value);
    /// The virtual camera's priority; -1, and writing does nothing, without one.
    int Priority() const { return _virtualCamera ? _virtualCamera->Priority() : -1; }
    void SetPriority(int priority);
    /// Has an engine camera, and its object carries the tag "MainCamera".
    bool IsMainCamera() const;
    bool IsUICamera() const { return _isUICamera; }
    bool IsAdditive() const { return _isAdditive; }
    int AdditivePriority() const { return _additivePriority; }

    /// Shakes the camera for `time` seconds. A virtual camera gets its noise at `amplitude` and
    /// `frequency` times the noise's own; an engine camera jumps about its place by up to
    /// `amplitude` every `frequency` seconds.
    void Shake(float time, float amplitude, float frequency);
    /// Moves the zoom value to `value` over `time` seconds, then calls back.
    void Zoom(float value, float time, std::function<void()> onFinished = {});
    void EnableCamera(bool enable);
    /// Fills the cameras, the recomposer and the name from the object, and reports a handle
    /// without a camera (for the authoring tools).
    void Validate();

    bool _isUICamera = false;
    bool _isAdditive = false;
    int _additivePriority = 0;
    std::string _cameraName;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(CameraHandle);
    engine::Routine RegisterWhenReady();
    void FillFromObject();
    engine::Routine VirtualShake(float time, float amplitude, float frequency);
    engine::Routine GenericShake(float time, float amplitude, float frequency);
    engine::Routine ZoomRoutine(float value, float time, std::function<void()> onFinished);
    void SettleShake();

    engine::Ref<engine::VirtualCamera> _virtualCamera;
    engine::Ref<engine::render::Camera> _camera;
    engine::Ref<engine::CameraRecomposer> _recomposer;
    engine::Ref<engine::MultiChannelNoise> _noise;
    // What a shake cut short by deactivation must put back: the noise stilled, the place.
    bool _virtualShaking = false;
    std::optional<glm::vec3> _shakeRest;
};

/// The registry of the cameras of the loaded scenes: the main camera (tagged "MainCamera"), the
/// UI camera, and a stack of additive cameras drawn after the main one. Main thread only.
class CameraService : public services::Service, public services::IServiceWithDependencies {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Forgets the main camera, the brain and the registry.
    void ResetService() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override { return {}; }

    void RegisterCamera(CameraHandle& cameraHandle);
    void UnregisterCamera(CameraHandle& cameraHandle);
    void SetCameraAdditive(const std::string& cameraName);
    void RemoveCameraAdditive(const std::string& cameraName);
    /// Draws the stacked cameras after the main one, in the order of their additive priority.
    void UpdateStackedCameras();
    /// The handle of that name; logs and answers null when there is none.
    CameraHandle* GetCamera(const std::string& cameraName);
    /// The camera on screen: the highest non-negative priority, else the main camera.
    CameraHandle* GetCurrentCamera();

    CameraHandle* MainCamera() const { return _mainCamera.Get(); }
    void SetMainCamera(CameraHandle* handle) { _mainCamera = handle; }
    engine::CameraBrain* BrainComponent() const { return _brainComponent.Get(); }
    void SetBrainComponent(engine::CameraBrain* brain) { _brainComponent = brain; }
    CameraHandle* UICamera() const { return _uiCamera.Get(); }
    void SetUICamera(CameraHandle* handle) { _uiCamera = handle; }
    const std::vector<engine::Ref<CameraHandle>>& StackedCameras() const { return _stackedCameras; }

private:
    REFLECT(CameraService);
    CameraHandle* Registered(const std::string& cameraName) const;

    engine::Ref<CameraHandle> _mainCamera;
    engine::Ref<engine::CameraBrain> _brainComponent;
    engine::Ref<CameraHandle> _uiCamera;
    tsl::ordered_map<std::string, engine::Ref<CameraHandle>> _registeredCameras;
    std::vector<engine::Ref<CameraHandle>> _stackedCameras;
};

}  // namespace pellwick::camera
