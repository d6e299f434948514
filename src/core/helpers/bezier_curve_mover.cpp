/*
 * Samples a chain of cubic Bezier pieces into a list of points and plays an object along them with
 * a Catmull-Rom tween. GetPositionFrom evaluates one piece; MoveObject calls it for each sample,
 * notes at which point index each later milestone begins, and queues a wait followed by the path.
 * The waypoint callback turns those indices back into milestone numbers. The preview methods
 * change only the authored fields or call MoveObject with them.
 */
#include "core/helpers/bezier_curve_mover.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/animation/tween.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/text/format.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

// The sampling step. Within one milestone it is a step in t; across several it is a step in b,
// which is divided by a to give t.
constexpr float kStep = 0.05f;
constexpr float kWaitSeconds = 1;
constexpr float kMoveSeconds = 2;
constexpr int kPathResolution = 20;

// An unset handle counts as the world origin, so a half-filled milestone still gives a point but
// bends the curve towards the origin.
glm::vec3 At(const engine::Ref<engine::Transform>& point) {
    return point ? point->Position() : glm::vec3(0);
}

}  // namespace

glm::vec3 BezierCurveMover::GetPositionFrom(int m, float t) const {
    if (m < 0 || m >= static_cast<int>(bezierHandles.size())) {
        pellwick::logging::ZemLog::Error(
            engine::Format("Index {0} is out of bounds (Max Length = {1})", m,
                           static_cast<int>(bezierHandles.size()) - 1),
            this);
        return glm::vec3(0);
    }
    // Handles are read by name because the struct declares end before handle2, while the curve
    // needs handle2 third.
    const BezierHandles& h = bezierHandles[static_cast<size_t>(m)];
    const float u = 1 - t;
    // The cubic Bernstein weights, which add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and
    // 0.125. At t = 0 only start counts, at t = 1 only end.
    return u * u * u * At(h.start) + 3 * u * u * t * At(h.handle1) + 3 * u * t * t * At(h.handle2) +
           t * t * t * At(h.end);
}

void BezierCurveMover::MoveObject(engine::Transform& objectToMove, int s, int e,
                                  MilestoneCallback onMilestoneReached, float startT, float endT) {
    if (e < s) {
        pellwick::logging::ZemLog::Error(
            engine::Format("[MoveObject] end milestone {0} is before start milestone {1}", e, s),
            this);
        return;
    }
    // Placed at once, so the object already stands at its starting point during the wait before
    // the path.
    objectToMove.SetPosition(GetPositionFrom(s, startT));
    std::vector<glm::vec3> points;
    auto milestoneAt = std::make_shared<std::map<int, int>>();  // waypoint index to milestone
    if (e == s) {
        for (float t = startT; t <= endT; t += kStep) points.push_back(GetPositionFrom(s, t));
    } else {
        // About 40 / (e - s) + 1 samples a milestone, whatever the number of milestones.
        const float a = 2.0f / static_cast<float>(e - s);
        // Here b / a runs from 0 towards 1. For s = 0 and e = 2, a is 1 and t moves by 0.05; for e
        // = 4, a is 0.5 and t moves by 0.1. Samples before startT are raised to it, so they repeat
        // the starting point rather than go behind it.
        for (float b = 0; b <= a; b += kStep)
            points.push_back(GetPositionFrom(s, std::max(b / a, startT)));
        // The size before a milestone's samples are added is the index of its first point, so it
        // must be recorded before the inner loop. The first milestone gets no entry and is
        // therefore not reported.
        for (int m = s + 1; m < e; ++m) {
            (*milestoneAt)[static_cast<int>(points.size())] = m;
            for (float b = 0; b <= a; b += kStep) points.push_back(GetPositionFrom(m, b / a));
        }
        (*milestoneAt)[static_cast<int>(points.size())] = e;
        // Scaling the limit by endT stops the last milestone part-way: with a = 1 and endT = 0.5,
        // b stops near 0.5.
        for (float b = 0; b <= a * endT; b += kStep) points.push_back(GetPositionFrom(e, b / a));
    }
    engine::Callback<void(int)> onWaypoint;
    if (onMilestoneReached) {
        // The tween calls this after MoveObject has returned, so the lambda shares ownership of
        // the index map. Waypoints inside a milestone have no entry and are passed over.
        onWaypoint = engine::Callback<void(int)>(
            this, "milestone", [milestoneAt, onMilestoneReached](int waypoint) {
                if (const auto found = milestoneAt->find(waypoint); found != milestoneAt->end())
                    onMilestoneReached(found->second);
            });
    }
    engine::animation::Sequence::Create(objectToMove)
        .AppendInterval(kWaitSeconds)
        .Append(engine::animation::Tweens::CatmullRomPath(
            objectToMove, std::move(points), kMoveSeconds, kPathResolution, std::move(onWaypoint)));
}

void BezierCurveMover::SimulateNextMilestone() {
    // Stepping forward enters the next milestone at its start and stepping back enters the
    // previous one at its end, so the previewed position carries on along the chain.
    ++milestone;
    simulatedT = 0;
}

void BezierCurveMover::SimulatePreviousMilestone() {
    --milestone;
    simulatedT = 1;
}

void BezierCurveMover::SimulateGameObjectMovement() {
    if (!gameObjectToMove) return;
    MoveObject(*gameObjectToMove, milestoneStart, milestoneEnd, {}, milestoneStartT, milestoneEndT);
}

REGISTER_TYPE(BezierHandles) {
    type.Field("start", &BezierHandles::start);
    type.Field("handle1", &BezierHandles::handle1);
    type.Field("end", &BezierHandles::end);
    type.Field("handle2", &BezierHandles::handle2);
}

REGISTER_TYPE(BezierCurveMover, engine::Behaviour) {
    type.Field("bezierHandles", &BezierCurveMover::bezierHandles);
    type.Field("gizmosSphereSize", &BezierCurveMover::gizmosSphereSize);
    type.Field("simulatePathFollower", &BezierCurveMover::simulatePathFollower);
    type.Field("milestone", &BezierCurveMover::milestone);
    type.Field("simulatedT", &BezierCurveMover::simulatedT);
    type.Field("gameObjectToMove", &BezierCurveMover::gameObjectToMove, engine::Optional);
    type.Field("milestoneStart", &BezierCurveMover::milestoneStart);
    type.Field("milestoneStartT", &BezierCurveMover::milestoneStartT);
    type.Field("milestoneEnd", &BezierCurveMover::milestoneEnd);
    type.Field("milestoneEndT", &BezierCurveMover::milestoneEndT);
    type.Method("SimulateNextMilestone", &BezierCurveMover::SimulateNextMilestone);
    type.Method("SimulatePreviousMilestone", &BezierCurveMover::SimulatePreviousMilestone);
    type.Method("SimulateGameObjectMovement", &BezierCurveMover::SimulateGameObjectMovement);
}

}  // namespace game
