#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/async/routine.h"
#include "engine/camera/camera_blend.h"
#include "engine/camera/transposer.h"
#include "engine/camera/virtual_camera.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine {
class ClearShot;
}

namespace game {

/// The lens and aim settings pushed onto a generated camera.
struct CameraParameters {
    virtual ~CameraParameters() = default;
    /// Sets the camera's field of view and, with a composer, its tracked-object offset.
    virtual void PushCameraSettings(engine::VirtualCamera& camera) const;

    float fieldOfView = 50;
    glm::vec3 trackedObjectOffset{0};
};

/// The settings of a camera on a dolly track.
struct DollyCameraParameters : CameraParameters {
    void PushCameraSettings(engine::VirtualCamera& camera) const override;

    glm::vec3 pathOffset{0};
    float xDamping = 0;
    float yDamping = 0;
    float zDamping = 1;
    float positionOffset = 0;
};

/// The settings of a camera that follows the racers at an offset.
struct TransposerCameraParameters : CameraParameters {
    void PushCameraSettings(engine::VirtualCamera& camera) const override;

    engine::Transposer::BindingMode bindingMode =
        engine::Transposer::BindingMode::LockToTargetWithWorldUp;
    glm::vec3 followOffset{0, 0, -10};
    float xDamping = 1;
    float yDamping = 1;
    float zDamping = 1;
};

/// Everything a request for a camera carries: its settings, blend, names and colour.
struct CameraGenerationParameters {
    std::shared_ptr<const CameraParameters> cameraParameters;
    engine::CameraBlendDefinition blendingParameter;
    std::string cameraName;
    std::string curveName;
    engine::StandbyUpdate updateMode = engine::StandbyUpdate::Never;
    engine::render::Color dollyColor{0, 0, 0, 0};
};

/// The blend into its camera, set into the race's clear-shot camera when a gate switches to it.
class CameraBlendingParameter : public engine::Behaviour {
public:
    static constexpr std::string_view ANY_CAMERA = engine::kAnyCamera;

    /// The clear-shot camera's custom blends become `initialBlends` followed by one blend from
    /// any camera to `camera`. When that blend is added to the list rather than written over the
    /// one there, its camera's name goes into `spareName`'s room (left empty) if one is given.
    void ApplyParameter(engine::ClearShot& clearShot,
                        const std::vector<engine::CustomBlend>& initialBlends,
                        std::string* spareName = nullptr) const;

    engine::Ref<engine::VirtualCamera> camera;
    engine::CameraBlendDefinition blendingParameter;

private:
    REFLECT(CameraBlendingParameter);
};

/// A way gate's blender of a merged dolly camera's settings, from `modelA` to `modelB` over
/// `lerpDuration` seconds of game time. One blend runs at a time across all blenders: starting
/// one stops the blend started last.
class CameraParametersLerp : public engine::Behaviour {
public:
    void StartTransition();
    /// Sets the camera's settings to A + (B - A) t, t clamped to [0, 1].
    static void LerpCameraSettings(engine::VirtualCamera* target, const DollyCameraParameters* a,
                                   const DollyCameraParameters* b, float t);

    std::shared_ptr<const DollyCameraParameters> modelA;
    std::shared_ptr<const DollyCameraParameters> modelB;
    engine::Ref<engine::VirtualCamera> target;
    float lerpDuration = 1;

private:
    REFLECT(CameraParametersLerp);
    engine::Routine Blend();

    static inline engine::Routine transitionRoutine;
};

}  // namespace game
