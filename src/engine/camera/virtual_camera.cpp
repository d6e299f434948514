/*
 * Keeps the list of enabled virtual cameras, picks the one to show and computes each camera's
 * state in two steps. `UpdateCameraState` runs the stages and the collider, then stores the result
 * in `_state` and in the transform. `State` shapes a copy of it with the recomposer and the noise
 * when asked. Neither effect is stored, so neither builds up in the next update, which starts from
 * the transform.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <vector>

#include "engine/camera/camera_collider.h"
#include "engine/camera/camera_recomposer.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/multi_channel_noise.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace engine {

namespace {

// The live virtual cameras, in the order they were last enabled. A camera leaves the list in
// OnDisable, which also runs before it is destroyed.
std::vector<VirtualCamera*>& Live() {
    static std::vector<VirtualCamera*> live;
    return live;
}

}  // namespace

CameraState CameraState::Blend(const CameraState& from, const CameraState& to, float amount) {
    // Amounts outside 0 to 1 are clamped to an end, and at the ends the state is returned exactly,
    // without rounding.
    if (amount <= 0) return from;
    if (amount >= 1) return to;
    CameraState state;
    state.position = glm::mix(from.position, to.position, amount);
    state.rotation = glm::slerp(from.rotation, to.rotation, amount);
    // The whole lens is copied first for its orthographic flag, then both sizes are overwritten
    // with mixed ones: at 0.25 between fields of view 40 and 60, the result is 45 with the flag of
    // `from`.
    state.lens = amount < 0.5f ? from.lens : to.lens;
    state.lens.fieldOfView = glm::mix(from.lens.fieldOfView, to.lens.fieldOfView, amount);
    state.lens.orthographicSize =
        glm::mix(from.lens.orthographicSize, to.lens.orthographicSize, amount);
    return state;
}

std::vector<VirtualCamera*> VirtualCamera::LiveTopLevel() {
    std::vector<VirtualCamera*> found;
    LiveTopLevel(found);
    return found;
}

void VirtualCamera::LiveTopLevel(std::vector<VirtualCamera*>& found) {
    found.clear();
    for (VirtualCamera* camera : Live()) {
        if (!camera->ParentCamera()) found.push_back(camera);
    }
}

VirtualCamera* VirtualCamera::Active() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : Live()) {
        if (camera->ParentCamera()) continue;
        // The list runs in enabling order, so `>=` lets a later equal win: of priorities 10, 20,
        // 20 the third camera is chosen.
        if (!best || camera->priority >= best->priority) best = camera;
    }
    return best;
}

void VirtualCamera::OnEnable() {
    // Erasing first keeps a camera from being listed twice and moves it to the end, where it wins
    // ties.
    std::erase(Live(), this);
    Live().push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(Live(), this); }

const std::string& VirtualCamera::CameraName() const { return GetSceneObject().Name(); }

ClearShot* VirtualCamera::ParentCamera() const {
    // The search starts at the parent, so a clear shot on the camera's own object doesn't count,
    // and the nearest one above wins.
    for (Transform* up = GetTransform().Parent(); up; up = up->Parent()) {
        if (auto* parent = up->GetSceneObject().GetComponent<ClearShot>()) return parent;
    }
    return nullptr;
}

// A mark from the previous frame still counts, so the answer holds before this frame's marking has
// run.
bool VirtualCamera::IsLive() const { return _liveFrame >= Clock::FrameCount() - 1; }

const CameraState& VirtualCamera::RawState() const {
    if (!_hasState) {
        // `_hasState` stays false here, so until the first update each call reads the transform
        // and lens anew.
        _state = {GetTransform().Position(), GetTransform().Rotation(), lens};
    }
    return _state;
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    const int64_t frame = Clock::FrameCount();
    // A camera last updated in frame 41 starts afresh in frame 43 (41 < 42), but not in frame 42.
    // The check must come before `_updatedFrame` is overwritten.
    if (_updatedFrame < frame - 1) deltaTime = -1;
    _updatedFrame = frame;
    CameraState state{GetTransform().Position(), GetTransform().Rotation(), lens};
    CameraStage* body = nullptr;
    CameraStage* aim = nullptr;
    for (Component* component : GetSceneObject().Components()) {
        auto* stage = dynamic_cast<CameraStage*>(component);
        if (!stage || !stage->IsActiveAndEnabled()) continue;
        CameraStage*& slot = stage->StageKind() == CameraStage::Kind::Body ? body : aim;
        // The first enabled stage of each kind, in component order, is used; further ones are
        // ignored.
        if (!slot) slot = stage;
    }
    if (body) body->Mutate(*this, state, deltaTime);
    if (aim) aim->Mutate(*this, state, deltaTime);
    // The collider comes after the aim, so it adjusts the finished place, and before the
    // write-back, so the transform holds the adjusted one.
    if (const auto* collider = GetSceneObject().GetComponent<CameraCollider>();
        collider && collider->IsActiveAndEnabled()) {
        collider->Adjust(*this, state);
    }
    GetTransform().SetPosition(state.position);
    GetTransform().SetRotation(state.rotation);
    _state = state;
    _hasState = true;
}

CameraState VirtualCamera::State() const {
    CameraState state = RawState();
    const SceneObject& object = GetSceneObject();
    if (const auto* recomposer = object.GetComponent<CameraRecomposer>();
        recomposer && recomposer->IsActiveAndEnabled()) {
        // The scale applies to a copy: a field of view of 50 at scale 0.5 gives 25 on every call,
        // however often it is asked.
        state.lens.SetZoom(state.lens.Zoom() * recomposer->zoomScale);
    }
    if (const auto* noise = object.GetComponent<MultiChannelNoise>();
        noise && noise->IsActiveAndEnabled()) {
        const MultiChannelNoise::Offset offset = noise->At(Clock::Time());
        // The shift is in the camera's own axes and must use the rotation before the noise turns
        // it on the next line.
        state.position += state.rotation * offset.position;
        state.rotation = state.rotation * offset.rotation;
    }
    return state;
}

REGISTER_TYPE(Lens) {
    type.Field("fieldOfView", &Lens::fieldOfView);
    type.Field("orthographic", &Lens::orthographic);
    type.Field("orthographicSize", &Lens::orthographicSize);
}

REGISTER_TYPE(StandbyUpdate) {
    type.Value("Never", StandbyUpdate::Never);
    type.Value("Always", StandbyUpdate::Always);
    type.Value("RoundRobin", StandbyUpdate::RoundRobin);
}

REGISTER_TYPE(CameraStage, Behaviour) { type.FullName("CameraStage"); }

REGISTER_TYPE(VirtualCamera, Behaviour) {
    type.FullName("VirtualCamera");
    type.Field("priority", &VirtualCamera::priority);
    type.Field("lens", &VirtualCamera::lens);
    type.Field("standbyUpdate", &VirtualCamera::standbyUpdate);
    type.Field("follow", &VirtualCamera::follow, Optional);
    type.Field("lookAt", &VirtualCamera::lookAt, Optional);
}

}  // namespace engine
