/*
 * Places a camera on a path and eases it toward its goal, with damping helpers that can also be
 * used on their own. Mutate picks a path position (given, or nearest to the followed target),
 * converts it to path units, evaluates the world goal there and damps the move from the last
 * position. That position and its path position carry over between calls, so damping and the local
 * search continue from the previous frame.
 */
#include "engine/camera/tracked_dolly.h"

#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace engine {

// Negative `deltaTime` means there is no earlier frame to ease from, so the whole gap is closed.
// With damping 1, a step of 0.1 s closes about 37 %.
float DampingFraction(float damping, float deltaTime) {
    if (damping <= 0 || deltaTime < 0) return 1;
    // 99 % of the gap in `damping` seconds, whatever the frame rate.
    constexpr float kRate = 4.6051702f;  // ln 100
    return 1 - std::exp(-kRate * deltaTime / damping);
}

namespace {

// The part of `gap` to move by: all of it once what would be left is under `rest`.
float Step(float gap, float damping, float deltaTime, float rest) {
    const float fraction = DampingFraction(damping, deltaTime);
    // An exponential approach alone leaves a remainder every time; this ends it. A gap of 0.01 at
    // fraction 0.9 leaves 0.001, so with a rest of 0.002 the whole gap is taken.
    return std::abs(gap * (1 - fraction)) < rest ? gap : gap * fraction;
}

}  // namespace

glm::vec3 DampedPosition(glm::vec3 last, glm::vec3 goal, glm::quat axes, glm::vec3 damping,
                         float deltaTime) {
    if (deltaTime == 0) return last;  // the game stands still
    // Turned into the given axes, so that each damping value acts along its own axis there.
    const glm::vec3 gap = glm::inverse(axes) * (goal - last);
    const glm::vec3 step{Step(gap.x, damping.x, deltaTime, kRestDistance),
                         Step(gap.y, damping.y, deltaTime, kRestDistance),
                         Step(gap.z, damping.z, deltaTime, kRestDistance)};
    // The goal itself, not the gap turned into the axes and back, which may miss it by a bit.
    if (step == gap) return goal;
    const glm::vec3 next = last + axes * step;
    // A step too small to change the float would leave the value stuck short of the goal for good.
    return next == last ? goal : next;
}

// `gap` is passed in because it may differ from goal - last, as with an angle going the short way
// round: from 350 to 10 the gap is 20.
float DampedValue(float last, float goal, float gap, float damping, float deltaTime, float rest) {
    if (deltaTime == 0) return last;
    const float step = Step(gap, damping, deltaTime, rest);
    if (step == gap) return goal;
    const float next = last + step;
    return next == last ? goal : next;
}

void TrackedDolly::Mutate(const VirtualCamera& camera, CameraState& state, float deltaTime) {
    SmoothPath* track = path.Get();
    if (!track) return;
    if (autoDolly.enabled) {
        if (Transform* target = camera.Follow()) {
            // Searching near the last segment keeps the dolly from jumping to another stretch of
            // track that passes close by. Without a previous position, or with a negative time or
            // radius, the whole path is searched.
            const bool near = _previousNative >= 0 && deltaTime >= 0 && autoDolly.searchRadius >= 0;
            const float found = track->FindClosestPoint(
                target->Position(), near ? static_cast<int>(_previousNative) : -1,
                near ? autoDolly.searchRadius : -1, autoDolly.searchResolution);
            // The offset is added after the conversion, so it counts in `positionUnits`.
            pathPosition = track->FromNativeUnits(found, positionUnits) + autoDolly.positionOffset;
        }
    }
    const float native = track->ToNativeUnits(pathPosition, positionUnits);
    const glm::quat orientation = track->EvaluateOrientation(native);
    glm::vec3 goal = track->EvaluatePosition(native) + orientation * pathOffset;
    // Path positions from ToNativeUnits are not negative, so a negative `_previousNative` can mark
    // that there is no previous one. The camera then goes straight to the goal.
    if (deltaTime >= 0 && _previousNative >= 0) {
        goal =
            DampedPosition(_previous, goal, orientation, {xDamping, yDamping, zDamping}, deltaTime);
    }
    // The damped position is kept, not the raw goal, so the next frame eases on from where the
    // camera stands.
    _previous = goal;
    _previousNative = native;
    state.position = goal;
    if (cameraUp == CameraUp::Path) state.rotation = orientation;
    if (cameraUp == CameraUp::PathNoRoll) {
        // EvaluateOrientation applies the roll last, about z, so the opposite turn on the right
        // cancels it.
        state.rotation = orientation * glm::angleAxis(-glm::radians(track->EvaluateRoll(native)),
                                                      glm::vec3(0, 0, 1));
    }
}

REGISTER_TYPE(TrackedDolly::CameraUp) {
    type.Value("Default", TrackedDolly::CameraUp::Default);
    type.Value("Path", TrackedDolly::CameraUp::Path);
    type.Value("PathNoRoll", TrackedDolly::CameraUp::PathNoRoll);
}

REGISTER_TYPE(TrackedDolly::AutoDolly) {
    type.Field("enabled", &TrackedDolly::AutoDolly::enabled);
    type.Field("positionOffset", &TrackedDolly::AutoDolly::positionOffset);
    type.Field("searchRadius", &TrackedDolly::AutoDolly::searchRadius);
    type.Field("searchResolution", &TrackedDolly::AutoDolly::searchResolution);
}

REGISTER_TYPE(TrackedDolly, CameraStage) {
    type.FullName("TrackedDolly");
    type.Field("path", &TrackedDolly::path, Optional);
    type.Field("pathPosition", &TrackedDolly::pathPosition);
    type.Field("positionUnits", &TrackedDolly::positionUnits);
    type.Field("pathOffset", &TrackedDolly::pathOffset);
    type.Field("xDamping", &TrackedDolly::xDamping);
    type.Field("yDamping", &TrackedDolly::yDamping);
    type.Field("zDamping", &TrackedDolly::zDamping);
    type.Field("cameraUp", &TrackedDolly::cameraUp);
    type.Field("autoDolly", &TrackedDolly::autoDolly);
}

}  // namespace engine
