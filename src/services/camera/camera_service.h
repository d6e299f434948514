#pragma once

#include <functional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/render/world_components.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace pellwick::camera {

/// Puts a camera of a loaded scene into the camera service's registry, by name, while it is
/// enabled, and offers shake and zoom. The engine has no camera rig, so a handle always drives
/// an engine camera: it has no virtual camera, and its priority is -1.
class CameraHandle : public engine::Behaviour {
public:
    const std::string& CameraName() const { return _cameraName; }
    engine::render::Camera* Camera() const { return _camera.Get(); }
    /// Always null: there are no virtual cameras.
    engine::Object* VirtualCamera() const { return nullptr; }
    /// The engine camera's vertical field of view; 0 without a camera.
    float ZoomValue() const;
    void SetZoomValue(float value);
    /// The virtual camera's priority: -1, as there is none.
    int Priority() const { return -1; }
    void SetPriority(int) {}
    /// Has an engine camera, and its object carries the tag "MainCamera".
    bool IsMainCamera() const;
    bool IsUICamera() const { return _isUICamera; }
    bool IsAdditive() const { return _isAdditive; }
    int AdditivePriority() const { return _additivePriority; }

    /// Jumps about its place by `amplitude` every `frequency` seconds, for `time` seconds.
    void Shake(float time, float amplitude, float frequency);
    /// Moves the zoom value to `value` over `time` seconds, then calls back.
    void Zoom(float value, float time, std::function<void()> onFinished = {});
    void EnableCamera(bool enable);
    /// Fills the camera and name from the object, and reports a handle without a camera (for
    /// the authoring tools).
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
    engine::Routine GenericShake(float time, float amplitude, float frequency);
    engine::Routine ZoomRoutine(float value, float time, std::function<void()> onFinished);

    engine::Ref<engine::render::Camera> _camera;
};

/// The registry of the cameras of the loaded scenes: the main camera (tagged "MainCamera"), the
/// UI camera, and a stack of additive cameras drawn after the main one. Main thread only.
class CameraService : public services::Service, public services::IServiceWithDependencies {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Forgets the main camera and the registry.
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
    CameraHandle* UICamera() const { return _uiCamera.Get(); }
    void SetUICamera(CameraHandle* handle) { _uiCamera = handle; }
    const std::vector<engine::Ref<CameraHandle>>& StackedCameras() const { return _stackedCameras; }

private:
    REFLECT(CameraService);
    CameraHandle* Registered(const std::string& cameraName) const;

    engine::Ref<CameraHandle> _mainCamera;
    engine::Ref<CameraHandle> _uiCamera;
    tsl::ordered_map<std::string, engine::Ref<CameraHandle>> _registeredCameras;
    std::vector<engine::Ref<CameraHandle>> _stackedCameras;
};

}  // namespace pellwick::camera
