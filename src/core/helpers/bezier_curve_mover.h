#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}

namespace game {

/// A milestone: one cubic piece of the path, given by four transforms in the order the curve
/// uses them (start, handle1, handle2, end).
struct BezierHandles {
    engine::Ref<engine::Transform> start;
    engine::Ref<engine::Transform> handle1;
    engine::Ref<engine::Transform> end;
    engine::Ref<engine::Transform> handle2;
};

/// Moves an object along a chain of Bezier milestones: after a second's wait it travels from a
/// point of one milestone to a point of a later one in two seconds, telling the caller each
/// time it enters a milestone.
class BezierCurveMover : public engine::Behaviour {
public:
    using MilestoneCallback = engine::Callback<void(int milestone)>;

    /// The point at parameter t of the milestone, in world space. An index outside the list is
    /// logged and gives the origin.
    glm::vec3 GetPositionFrom(int bezierMilestone, float t) const;
    /// Puts the object at (startMilestone, startMilestoneT), then plays the path to
    /// (endMilestone, endMilestoneT); `onMilestoneReached` gets the number of each milestone
    /// after the first as the object enters it. Within one milestone, the object travels from
    /// the first parameter to the second; an end milestone before the start one is refused.
    void MoveObject(engine::Transform& objectToMove, int startMilestone, int endMilestone,
                    MilestoneCallback onMilestoneReached = {}, float startMilestoneT = 0,
                    float endMilestoneT = 1);

    /// The authoring preview: step the previewed milestone and play the authored movement.
    void SimulateNextMilestone();
    void SimulatePreviousMilestone();
    void SimulateGameObjectMovement();

    std::vector<BezierHandles> bezierHandles;
    float gizmosSphereSize = 5;
    bool simulatePathFollower = false;
    int32_t milestone = 0;
    float simulatedT = 0;
    engine::Ref<engine::Transform> gameObjectToMove;
    int32_t milestoneStart = 0;
    float milestoneStartT = 0;
    int32_t milestoneEnd = 1;
    float milestoneEndT = 1;

private:
    REFLECT(BezierCurveMover);
};

}  // namespace game
