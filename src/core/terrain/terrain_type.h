#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/object.h"
#include "engine/object/signal.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "core/terrain/terrain.h"

namespace game {

/// One terrain as the scene sees it (the simulation has its own enum): the registry keeps one
/// asset per terrain, a gate that switches terrain names the asset it switches to, and a racer
/// reads from it how fast to go and how to turn.
class TerrainType : public engine::Object {
public:
    using Terrain = TrackTerrain;

    /// True when `other` is a terrain type of the same name: two copies of one asset are equal.
    virtual bool Equals(const engine::Object* other) const;
    /// The rotation that turns a racer to run along `direction`.
    virtual glm::quat TransformCharacterDirection(glm::vec3 direction) const;
    /// Where a collectible sits for `vector`: the offset plus the turned vector.
    virtual glm::vec3 TransformCollectibleDirection(glm::vec3 vector) const;

    float Length() const { return length; }
    glm::quat RotationAxis() const { return collectibleRotation; }

    Terrain terrain = Terrain::NONE;
    engine::render::Color color = engine::render::Color::Rgb(0xFFFFFF);
    std::string token;  // sprite addresses
    std::string bonusStatIcon;
    std::string malusStatIcon;
    float length = 20;
    glm::quat collectibleRotation{1, 0, 0, 0};
    glm::vec3 collectibleOffset{0};
    bool allowRotation = true;
    int32_t animationState = 0;

private:
    REFLECT(TerrainType);
};

/// The climb terrain: a racer on a wall turns about the forward axis, not towards its course.
class ClimbTerrainType : public TerrainType {
public:
    glm::quat TransformCharacterDirection(glm::vec3 direction) const override;

private:
    REFLECT(ClimbTerrainType);
};

/// Describes the slope of a climbing surface on a track piece.
class ClimbTerrain : public engine::Behaviour {
public:
    enum class DirectionType : int32_t { FromAngle = 0, FromVector3 = 1 };

    /// Recomputes `direction` from `slope` when the type says so.
    void OnValidate();

    DirectionType directionType = DirectionType::FromAngle;
    float slope = 90;  // degrees
    glm::vec3 direction{0, 1, 0};

protected:
    void OnFieldsLoaded() override { OnValidate(); }

private:
    REFLECT(ClimbTerrain);
};

/// Raises `eventTriggered` when a collider tagged `triggerTag` enters the object's trigger.
class ColliderTrigger : public engine::Behaviour, public engine::physics::TriggerHandler {
public:
    void OnTriggerEnter(engine::physics::Collider& other) override;

    std::string triggerTag = "Player";
    engine::Signal<> eventTriggered;

private:
    REFLECT(ColliderTrigger);
};

/// Marks the surface a racer runs on.
class TerrainSurfaceTrigger : public engine::Behaviour {
private:
    REFLECT(TerrainSurfaceTrigger);
};

}  // namespace game
