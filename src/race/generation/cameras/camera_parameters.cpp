/*
 * Registers the camera setting types for reflection and writes their values onto live cameras, at
 * once, blended over time, or as a blend entry in a clear-shot camera's list. The setting structs
 * push lens and aim values first, then those of a dolly or transposer if the camera has one.
 * CameraParametersLerp moves a camera between two dolly settings frame by frame, through one
 * routine shared by its instances.
 */
#include "race/generation/cameras/camera_parameters.h"

#include <algorithm>

#include "engine/async/scheduler.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/composer.h"
#include "engine/camera/tracked_dolly.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"

namespace game {

REGISTER_TYPE(CameraParameters) {
    type.Field("fieldOfView", &CameraParameters::fieldOfView);
    type.Field("trackedObjectOffset", &CameraParameters::trackedObjectOffset);
}

// No base type is named here, so the inherited fields are listed again. The casts turn the base's
// member pointers into pointers to members of this struct.
REGISTER_TYPE(DollyCameraParameters) {
    type.Field("fieldOfView",
               static_cast<float DollyCameraParameters::*>(&CameraParameters::fieldOfView));
    type.Field("trackedObjectOffset", static_cast<glm::vec3 DollyCameraParameters::*>(
                                          &CameraParameters::trackedObjectOffset));
    type.Field("pathOffset", &DollyCameraParameters::pathOffset);
    type.Field("xDamping", &DollyCameraParameters::xDamping);
    type.Field("yDamping", &DollyCameraParameters::yDamping);
    type.Field("zDamping", &DollyCameraParameters::zDamping);
    type.Field("positionOffset", &DollyCameraParameters::positionOffset);
}

REGISTER_TYPE(TransposerCameraParameters) {
    type.Field("fieldOfView",
               static_cast<float TransposerCameraParameters::*>(&CameraParameters::fieldOfView));
    type.Field("trackedObjectOffset", static_cast<glm::vec3 TransposerCameraParameters::*>(
                                          &CameraParameters::trackedObjectOffset));
    type.Field("bindingMode", &TransposerCameraParameters::bindingMode);
    type.Field("followOffset", &TransposerCameraParameters::followOffset);
    type.Field("xDamping", &TransposerCameraParameters::xDamping);
    type.Field("yDamping", &TransposerCameraParameters::yDamping);
    type.Field("zDamping", &TransposerCameraParameters::zDamping);
}

REGISTER_TYPE(CameraBlendingParameter, engine::Behaviour) {
    type.FullName("CameraBlendingParameter");
    type.Field("camera", &CameraBlendingParameter::camera, engine::Optional);
    type.Field("blendingParameter", &CameraBlendingParameter::blendingParameter);
}

// modelA and modelB are not registered, so code has to set them before a transition; while either
// is null the blend changes nothing.
REGISTER_TYPE(CameraParametersLerp, engine::Behaviour) {
    type.FullName("CameraParametersLerp");
    type.Field("target", &CameraParametersLerp::target, engine::Optional);
    type.Field("lerpDuration", &CameraParametersLerp::lerpDuration);
}

void CameraParameters::PushCameraSettings(engine::VirtualCamera& camera) const {
    camera.lens.fieldOfView = fieldOfView;
    if (auto* composer = camera.GetComponent<engine::Composer>())
        composer->trackedObjectOffset = trackedObjectOffset;
}

// The base part runs before the dolly check, so a camera without a tracked dolly still gets its
// field of view and composer offset.
void DollyCameraParameters::PushCameraSettings(engine::VirtualCamera& camera) const {
    CameraParameters::PushCameraSettings(camera);
    auto* dolly = camera.GetComponent<engine::TrackedDolly>();
    if (!dolly) return;
    dolly->pathOffset = pathOffset;
    dolly->xDamping = xDamping;
    dolly->yDamping = yDamping;
    dolly->zDamping = zDamping;
    dolly->autoDolly.positionOffset = positionOffset;
}

void TransposerCameraParameters::PushCameraSettings(engine::VirtualCamera& camera) const {
    CameraParameters::PushCameraSettings(camera);
    auto* transposer = camera.GetComponent<engine::Transposer>();
    if (!transposer) return;
    transposer->bindingMode = bindingMode;
    transposer->followOffset = followOffset;
    transposer->xDamping = xDamping;
    transposer->yDamping = yDamping;
    transposer->zDamping = zDamping;
}

void CameraBlendingParameter::ApplyParameter(
    engine::ClearShot& clearShot, const std::vector<engine::CustomBlend>& initialBlends,
    std::string* spareName) const {
    // Written over the list in place: a camera switched at a gate of the race reuses the room of
    // the blends set at the previous one.
    std::vector<engine::CustomBlend>& blends = clearShot.customBlends;
    // A missing camera gives the new blend an empty target name.
    const engine::VirtualCamera* to = camera.Get();
    const std::string_view toName = to ? std::string_view(to->CameraName()) : std::string_view();
    // When the caller passes the clear shot's own list, resizing would alter the source of the
    // copy too, so one entry is appended instead. Otherwise, with two initial blends and three
    // entries left from the last gate, the size stays three, the first two are overwritten and the
    // third is refilled below.
    if (&blends != &initialBlends) {
        blends.resize(initialBlends.size() + 1);
        std::copy(initialBlends.begin(), initialBlends.end(), blends.begin());
    } else {
        blends.emplace_back();
    }
    // Taken only after the list has its final size, because growing it can move the entries.
    engine::CustomBlend& added = blends.back();
    // The swap comes before the assign so that a long name can use the larger buffer rather than
    // allocate. Any old text that comes with it is replaced below.
    if (spareName && added.to.capacity() < spareName->capacity()) added.to.swap(*spareName);
    added.from.assign(ANY_CAMERA);
    added.to.assign(toName);
    added.blend = blendingParameter;
}

// The routine is static, so this also stops a blend running on another camera, which keeps the
// values of its last step.
void CameraParametersLerp::StartTransition() {
    if (transitionRoutine.IsRunning()) transitionRoutine.Stop();
    transitionRoutine = Blend();
}

// With a duration of 2, half a second in gives t = 0.25. A duration of zero or less skips the
// loop, and with it the division, and goes straight to modelB.
engine::Routine CameraParametersLerp::Blend() {
    const double start = engine::Clock::Time();
    for (double elapsed = 0; elapsed < lerpDuration; elapsed = engine::Clock::Time() - start) {
        LerpCameraSettings(target.Get(), modelA.get(), modelB.get(), float(elapsed / lerpDuration));
        co_await engine::NextFrame();
    }
    // Inside the loop t stays below 1, so this last call is what brings the camera to modelB.
    LerpCameraSettings(target.Get(), modelA.get(), modelB.get(), 1);
}

void CameraParametersLerp::LerpCameraSettings(engine::VirtualCamera* target,
                                              const DollyCameraParameters* a,
                                              const DollyCameraParameters* b, float t) {
    if (!target || !a || !b) return;
    t = std::clamp(t, 0.0f, 1.0f);
    // Works for floats and vectors alike: a field of view going from 50 to 30 is 45 at t = 0.25.
    const auto mix = [t](auto from, auto to) { return from + (to - from) * t; };
    target->lens.fieldOfView = mix(a->fieldOfView, b->fieldOfView);
    if (auto* composer = target->GetComponent<engine::Composer>())
        composer->trackedObjectOffset = mix(a->trackedObjectOffset, b->trackedObjectOffset);
    // These are the fields DollyCameraParameters pushes; one added there needs a line here too, or
    // it will not blend.
    if (auto* dolly = target->GetComponent<engine::TrackedDolly>()) {
        dolly->pathOffset = mix(a->pathOffset, b->pathOffset);
        dolly->xDamping = mix(a->xDamping, b->xDamping);
        dolly->yDamping = mix(a->yDamping, b->yDamping);
        dolly->zDamping = mix(a->zDamping, b->zDamping);
        dolly->autoDolly.positionOffset = mix(a->positionOffset, b->positionOffset);
    }
}

}  // namespace game
