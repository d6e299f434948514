/*
 * Reduces a list of weighted targets to one position, an optional rotation and a bounding sphere.
 * WeightedAverage comes first in both Center and BoundingSphere, because light members are pulled
 * toward that average before they are measured. DoUpdate writes the results to the group's own
 * object, so whatever follows that object follows the group. Members whose target is gone or whose
 * weight is not above 0 are skipped throughout the calculations.
 */
#include "engine/camera/target_group.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace engine {

REGISTER_TYPE(TargetGroup::Target) {
    type.Field("target", &TargetGroup::Target::target, Optional);
    type.Field("weight", &TargetGroup::Target::weight);
    type.Field("radius", &TargetGroup::Target::radius);
}

REGISTER_TYPE(TargetGroup::PositionMode) {
    type.Value("GroupCenter", TargetGroup::PositionMode::GroupCenter);
    type.Value("GroupAverage", TargetGroup::PositionMode::GroupAverage);
}

REGISTER_TYPE(TargetGroup::RotationMode) {
    type.Value("Manual", TargetGroup::RotationMode::Manual);
    type.Value("GroupAverage", TargetGroup::RotationMode::GroupAverage);
}

// Before the camera brain (1000), after the game's own late updates.
REGISTER_TYPE(TargetGroup, Behaviour) {
    type.FullName("TargetGroup");
    type.ExecutionOrder(900);
    type.Field("targets", &TargetGroup::targets);
    type.Field("positionMode", &TargetGroup::positionMode);
    type.Field("rotationMode", &TargetGroup::rotationMode);
}

bool TargetGroup::IsEmpty() const {
    return std::none_of(targets.begin(), targets.end(),
                        [](const Target& t) { return t.target && t.weight > 0; });
}

// `totalWeight` lets the caller tell a real average from the fallback to the object's own
// position.
glm::vec3 TargetGroup::WeightedAverage(float& totalWeight) const {
    glm::vec3 sum{0};
    totalWeight = 0;
    for (const Target& member : targets) {
        const Transform* target = member.target.Get();
        if (!target || member.weight <= 0) continue;
        sum += target->Position() * member.weight;
        totalWeight += member.weight;
    }
    return totalWeight > 0 ? sum / totalWeight : GetTransform().Position();
}

glm::vec3 TargetGroup::Center() const {
    float total = 0;
    const glm::vec3 average = WeightedAverage(total);
    // With no weighted member the box below would stay at its infinite start values, and its
    // middle would be NaN.
    if (total <= 0 || positionMode == PositionMode::GroupAverage) return average;
    glm::vec3 low{INFINITY}, high{-INFINITY};
    for (const Target& member : targets) {
        const Transform* target = member.target.Get();
        if (!target || member.weight <= 0) continue;
        // A light member counts as lying part of the way from the average to where it is.
        const float pull = std::min(member.weight, 1.0f);
        // Take members at 0 (weight 1, radius 0) and 10 (weight 0.25, radius 2). The average is 2,
        // so the second counts as lying at 4 with radius 0.5; the box runs from 0 to 4.5 and its
        // middle is 2.25. Capping the pull at 1 keeps heavy members from being pushed out past
        // their real position.
        const glm::vec3 at = glm::mix(average, target->Position(), pull);
        low = glm::min(low, at - glm::vec3(member.radius * pull));
        high = glm::max(high, at + glm::vec3(member.radius * pull));
    }
    return (low + high) * 0.5f;
}

TargetGroup::Sphere TargetGroup::BoundingSphere() const {
    Sphere sphere{Center(), 0};
    float total = 0;
    const glm::vec3 average = WeightedAverage(total);
    for (const Target& member : targets) {
        const Transform* target = member.target.Get();
        if (!target || member.weight <= 0) continue;
        // Must match the pull in Center, or the sphere would be measured on other points than its
        // centre.
        const float pull = std::min(member.weight, 1.0f);
        const glm::vec3 at = glm::mix(average, target->Position(), pull);
        sphere.radius =
            std::max(sphere.radius, glm::distance(at, sphere.center) + member.radius * pull);
    }
    return sphere;
}

// A target already in the list has its weight and radius overwritten, including by the default
// arguments, so this method adds no duplicates.
void TargetGroup::AddMember(Transform& target, float weight, float radius) {
    if (const int at = FindMember(target); at >= 0) {
        targets[at].weight = weight;
        targets[at].radius = radius;
        return;
    }
    targets.push_back({Ref<Transform>(&target), weight, radius});
}

void TargetGroup::RemoveMember(const Transform& target) {
    // Later members move down by one, so indices from FindMember do not outlast a removal.
    if (const int at = FindMember(target); at >= 0) targets.erase(targets.begin() + at);
}

int TargetGroup::FindMember(const Transform& target) const {
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].target.Get() == &target) return static_cast<int>(i);
    }
    return -1;
}

void TargetGroup::DoUpdate() {
    // An emptied group keeps its last position and rotation.
    if (IsEmpty()) return;
    GetTransform().SetPosition(Center());
    if (rotationMode != RotationMode::GroupAverage) return;
    glm::vec4 sum{0};
    glm::quat first{1, 0, 0, 0};
    bool any = false;
    for (const Target& member : targets) {
        const Transform* target = member.target.Get();
        if (!target || member.weight <= 0) continue;
        glm::quat q = target->Rotation();
        if (!any) first = q;
        any = true;
        // Quaternions on the same side as the first, so that opposite signs do not cancel.
        if (glm::dot(first, q) < 0) q = -q;
        sum += glm::vec4(q.x, q.y, q.z, q.w) * member.weight;
    }
    if (glm::length(sum) > 0) {
        // Normalising the sum leaves only the ratio of the weights to count.
        const glm::vec4 n = glm::normalize(sum);
        // The quaternion constructor takes w first, while the vector holds it last.
        GetTransform().SetRotation(glm::quat(n.w, n.x, n.y, n.z));
    }
}

}  // namespace engine
