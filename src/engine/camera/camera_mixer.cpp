#include "engine/camera/camera_mixer.h"

#include <algorithm>

#include <glm/gtx/quaternion.hpp>

#include "engine/camera/clear_shot.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace engine {

namespace {

/// What the camera aims at: its look-at target, or the one of the child a clear shot shows.
Transform* AimOf(const VirtualCamera& camera) {
    if (const auto* shot = dynamic_cast<const ClearShot*>(&camera)) {
        const VirtualCamera* child = shot->LiveChild();
        return child ? AimOf(*child) : nullptr;
    }
    return camera.LookAt();
}

/// Turns a blended picture so that `target`, seen by both cameras, sits between the two places
/// they show it at: a straight turn from one view to the other can sweep a target that both
/// keep in frame out of the picture halfway, when the cameras stand far apart.
void KeepTargetInView(const CameraState& from, const CameraState& to, float amount,
                      glm::vec3 target, CameraState& blended) {
    const glm::vec3 seenFrom = glm::inverse(from.rotation) * (target - from.position);
    const glm::vec3 seenTo = glm::inverse(to.rotation) * (target - to.position);
    const glm::vec3 toTarget = target - blended.position;
    if (seenFrom.z <= 0 || seenTo.z <= 0 || glm::length(toTarget) < 1e-4f) return;
    const glm::vec3 local =
        glm::normalize(glm::mix(glm::normalize(seenFrom), glm::normalize(seenTo), amount));
    const glm::vec3 shown = blended.rotation * local;
    blended.rotation =
        glm::normalize(glm::rotation(shown, glm::normalize(toTarget)) * blended.rotation);
}

}  // namespace

float CameraMixer::BlendAmount() const {
    if (!_blending) return 1;
    return _blend.Amount(_elapsed / _blend.time);
}

void CameraMixer::StartBlend(VirtualCamera* previous, VirtualCamera* next,
                             std::span<const CustomBlend> blends,
                             const CameraBlendDefinition& fallback) {
    const std::string& fromName = previous ? previous->CameraName() : std::string();
    const CameraBlendDefinition& chosen = FindBlend(blends, fromName, next->CameraName(), fallback);
    if (!_started || chosen.IsCut()) {
        _blending = false;
        _from = nullptr;
        return;
    }
    if (_blending || !previous || !previous->IsActiveAndEnabled()) {
        // A new blend in the middle of another starts from the picture of this moment, and so
        // does one from a camera switched off with its set: what it would report now is no
        // longer what the screen shows.
        _fromPicture = _state;
        _from = nullptr;
        // The old picture goes along with what the new camera looks at, as the camera that
        // made it would have: a still picture of a racer who runs on loses them before the
        // blend is over.
        Transform* target = AimOf(*next);
        _pictureTarget = target;
        if (target) _pictureTargetAt = target->Position();
    } else {
        _from = previous;
        _fromPicture = previous->State();
        _pictureTarget = nullptr;
    }
    _blend = chosen;
    _elapsed = 0;
    _blending = true;
}

void CameraMixer::Update(VirtualCamera* live, float deltaTime, std::span<const CustomBlend> blends,
                         const CameraBlendDefinition& fallback,
                         std::span<VirtualCamera* const> waiting) {
    VirtualCamera* previous = _live.Get();
    if (live != previous && live) StartBlend(previous, live, blends, fallback);
    _live = live;
    if (live) _started = true;
    if (_blending) {
        _elapsed += std::max(0.0f, deltaTime);
        if (_elapsed >= _blend.time) _blending = false;
    }
    VirtualCamera* from = BlendingFrom();
    const int64_t frame = Clock::FrameCount();
    // Waiting cameras first, so that a round-robin turn never falls on a shown one.
    _turns.clear();
    for (VirtualCamera* camera : waiting) {
        if (camera == live || camera == from) continue;
        if (camera->standbyUpdate == StandbyUpdate::Always) camera->UpdateCameraState(deltaTime);
        if (camera->standbyUpdate == StandbyUpdate::RoundRobin) _turns.push_back(camera);
    }
    if (!_turns.empty()) _turns[_roundRobin++ % _turns.size()]->UpdateCameraState(deltaTime);
    if (from) {
        from->_liveFrame = frame;
        from->UpdateCameraState(deltaTime);
        _fromPicture = from->State();
    } else if (const Transform* target = _pictureTarget.Get(); _blending && target) {
        _fromPicture.position += target->Position() - _pictureTargetAt;
        _pictureTargetAt = target->Position();
    }
    if (!live) return;
    live->_liveFrame = frame;
    live->UpdateCameraState(deltaTime);
    if (!_blending) {
        _state = live->State();
        return;
    }
    const float amount = BlendAmount();
    _state = CameraState::Blend(_fromPicture, live->State(), amount);
    if (const Transform* target = AimOf(*live))
        KeepTargetInView(_fromPicture, live->State(), amount, target->Position(), _state);
}

}  // namespace engine
