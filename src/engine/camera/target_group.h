#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

class Transform;

/// Several targets framed as one: cameras follow and aim at the group's object, which this
/// component moves late in every frame (before the brain) to the group's middle. Each member
/// has a weight (0 leaves it out; below 1 pulls it toward the others) and a radius (how much
/// room it takes around its position).
class TargetGroup : public Behaviour {
public:
    struct Target {
        Ref<Transform> target;
        float weight = 1;
        float radius = 0;
    };
    enum class PositionMode : uint8_t {
        GroupCenter,   // the middle of the box around all members and their radii
        GroupAverage,  // the weighted average of the members' positions
    };
    enum class RotationMode : uint8_t { Manual, GroupAverage };
    struct Sphere {
        glm::vec3 center{0};
        float radius = 0;
    };

    /// True when no live member has a weight above 0.
    bool IsEmpty() const;
    /// The middle by `positionMode`; the object's position when empty.
    glm::vec3 Center() const;
    /// A sphere around every weighted member and its radius, centred on `Center`.
    Sphere BoundingSphere() const;
    void AddMember(Transform& target, float weight = 1, float radius = 0);
    void RemoveMember(const Transform& target);
    /// The index of `target` among the members, or -1.
    int FindMember(const Transform& target) const;
    /// Moves the object to the middle now (the frame's late update does it too).
    void DoUpdate();

    std::vector<Target> targets;
    PositionMode positionMode = PositionMode::GroupCenter;
    RotationMode rotationMode = RotationMode::Manual;

protected:
    void LateUpdate() override { DoUpdate(); }

private:
    REFLECT(TargetGroup);
    glm::vec3 WeightedAverage(float& totalWeight) const;
};

}  // namespace engine
