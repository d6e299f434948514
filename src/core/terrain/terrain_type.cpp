/*
 * Registers the terrain types and their components for reflection and computes how characters and
 * collectibles are oriented on a terrain. TerrainType turns a character to look along its
 * direction, while ClimbTerrainType overrides that with a tilt about the z axis. ClimbTerrain
 * derives its direction from a slope angle, and ColliderTrigger raises its event for colliders
 * with a matching tag.
 */
#include "core/terrain/terrain_type.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/transposer.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

namespace game {

REGISTER_TYPE(TrackTerrain) {
    type.FullName("TerrainType.Terrain");
    type.Value("NONE", TrackTerrain::NONE);
    type.Value("RUN", TrackTerrain::RUN);
    type.Value("SWIM", TrackTerrain::SWIM);
    type.Value("CLIMB", TrackTerrain::CLIMB);
    type.Value("FLY", TrackTerrain::FLY);
}

REGISTER_TYPE(TerrainType, engine::Object) {
    type.FullName("TerrainType");
    type.Field("terrain", &TerrainType::terrain);
    type.Field("color", &TerrainType::color);
    type.Field("token", &TerrainType::token);
    type.Field("bonusStatIcon", &TerrainType::bonusStatIcon);
    type.Field("malusStatIcon", &TerrainType::malusStatIcon);
    type.Field("length", &TerrainType::length);
    type.Field("collectibleRotation", &TerrainType::collectibleRotation);
    type.Field("collectibleOffset", &TerrainType::collectibleOffset);
    type.Field("allowRotation", &TerrainType::allowRotation);
    type.Field("animationState", &TerrainType::animationState);
}

// Registers no fields of its own; the shared ones are listed under its base, TerrainType.
REGISTER_TYPE(ClimbTerrainType, TerrainType) { type.FullName("ClimbTerrainType"); }

REGISTER_TYPE(ClimbTerrain::DirectionType) {
    type.Value("FromAngle", ClimbTerrain::DirectionType::FromAngle);
    type.Value("FromVector3", ClimbTerrain::DirectionType::FromVector3);
}

REGISTER_TYPE(ClimbTerrain, engine::Behaviour) {
    type.FullName("ClimbTerrain");
    type.Field("directionType", &ClimbTerrain::directionType);
    type.Field("slope", &ClimbTerrain::slope);
    type.Field("direction", &ClimbTerrain::direction);
}

REGISTER_TYPE(ColliderTrigger, engine::Behaviour) {
    type.FullName("ColliderTrigger");
    type.Field("triggerTag", &ColliderTrigger::triggerTag);
}

REGISTER_TYPE(TerrainSurfaceTrigger, engine::Behaviour) { type.FullName("TerrainSurfaceTrigger"); }

// Two terrain types are equal when their names match, even if their other fields differ. A null or
// an object of another type gives false, because the dynamic_cast then yields null.
bool TerrainType::Equals(const engine::Object* other) const {
    const auto* terrainType = dynamic_cast<const TerrainType*>(other);
    return terrainType && terrainType->Name() == Name();
}

glm::quat TerrainType::TransformCharacterDirection(glm::vec3 direction) const {
    // A zero vector has no heading to look along, so it gives the identity rotation; glm's
    // constructor takes w first.
    if (direction == glm::vec3(0)) return glm::quat(1, 0, 0, 0);
    return engine::LookRotation(direction, glm::vec3(0, 1, 0));
}

glm::vec3 TerrainType::TransformCollectibleDirection(glm::vec3 vector) const {
    // Rotates first and then adds the offset, so the offset itself is not turned by
    // collectibleRotation.
    return collectibleOffset + collectibleRotation * vector;
}

glm::quat ClimbTerrainType::TransformCharacterDirection(glm::vec3 direction) const {
    const glm::vec3 up(0, 1, 0);
    const float lengths = glm::length(direction);
    if (lengths <= 0) return glm::quat(1, 0, 0, 0);
    // Rounding can push the dot product slightly past 1, for which acos would return NaN.
    const float cosine = std::clamp(glm::dot(direction / lengths, up), -1.0f, 1.0f);
    float angle = glm::degrees(std::acos(cosine));
    // acos gives 0 to 180 degrees without a side, so the z part of the cross product supplies the
    // sign. For direction (1, 0, 0) the angle is 90 and the cross product is (0, 0, 1), so it
    // stays positive; the result turns by -90 degrees about z, which carries up onto (1, 0, 0).
    if (glm::dot(glm::cross(direction, up), glm::vec3(0, 0, 1)) < 0) angle = -angle;
    return glm::angleAxis(glm::radians(-angle), glm::vec3(0, 0, 1));
}

void ClimbTerrain::OnValidate() {
    // In FromVector3 mode the direction is kept as entered and the slope is ignored.
    if (directionType != DirectionType::FromAngle) return;
    const float radians = glm::radians(slope);
    // The slope rises from +z towards +y: 0 degrees gives (0, 0, 1), 30 gives about (0, 0.5, 0.87)
    // and 90 gives (0, 1, 0). The result has length 1.
    direction = glm::vec3(0, std::sin(radians), std::cos(radians));
}

void ColliderTrigger::OnTriggerEnter(engine::physics::Collider& other) {
    // Listeners are not told which collider entered.
    if (other.GetSceneObject().Tag() == triggerTag) eventTriggered.Invoke();
}

}  // namespace game
