#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
namespace physics {
class SphereCollider;
}
}  // namespace engine

namespace game {

class Character;

/// The collision move of a ball-shaped racer: it goes along a motion and slides along what it
/// meets at a right angle to the obstacle's normal instead of going through it.
class SphereCollisionMove {
public:
    /// Moves `transform` by `motion` (a remainder shorter than the contact offset carries over to
    /// the next move); `finalDirection` is the direction it ended up going. True when nothing was
    /// hit.
    bool Move(engine::Transform& transform, float radius, glm::vec3 motion, glm::vec3 up,
              glm::vec3& finalDirection);

private:
    int32_t _currentIteration = 0;
    float _dist = 0;
    glm::vec3 _currentPosition{0};
};

/// Moves a power-grind racer forward and sideways toward its destination, sliding along
/// obstacles, pushing it sideways when the way is free, keeping it at the destination's height
/// and forward limit, and turning its skin's animation with the sideways direction.
class HorizontalCharacterMovement : public engine::Behaviour {
public:
    static constexpr const char* TURN = "Turn";

    /// One frame's step toward `destination` along `direction`, `up` being the track's up.
    void Move(glm::vec3 direction, glm::vec3 destination, glm::vec3 up);
    /// The collision move; true when nothing was hit. `finalDirection`, when given, takes the
    /// direction the racer ended up going.
    bool Move(glm::vec3 motion, glm::vec3* finalDirection, glm::vec3 up);
    /// In a power-grind race, turns the turning value back to 0 in half a second.
    void OnCharacterRaceFinished();

    float CurrentDirectionX() const { return _currentDirectionX; }

    float angularVelocity = 10;

protected:
    void Awake() override;

private:
    REFLECT(HorizontalCharacterMovement);

    void SetTurn(float value);
    float Radius() const;

    engine::Ref<Character> _linkedCharacter;
    engine::Ref<engine::physics::SphereCollider> _sphereCollider;
    SphereCollisionMove _move;
    float _addSpeedXVelocity = 0;
    float _currentDirectionX = 0;
    float _directionXVelocity = 0;
    engine::animation::Sequence _turnBack;
};

/// The same collision move as a component of its own, about the world's up.
class HorizontalCharacterController : public engine::Behaviour {
public:
    void Move(glm::vec3 motion);

protected:
    void Awake() override;

private:
    REFLECT(HorizontalCharacterController);

    engine::Ref<engine::physics::SphereCollider> _sphereCollider;
    SphereCollisionMove _move;
};

}  // namespace game
