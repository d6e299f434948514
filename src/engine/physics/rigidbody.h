#pragma once

#include <glm/vec3.hpp>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::physics {

/// Moves its object by a velocity under gravity at every fixed step while the physics world's
/// automatic simulation is on and the body is not kinematic. Bodies fly and fall; they do not
/// collide with colliders or with each other (the world answers queries and triggers only).
/// Main thread only.
class Rigidbody : public Behaviour {
public:
    /// Adds `impulse` / `mass` to the velocity at once.
    void AddImpulse(glm::vec3 impulse);
    /// One step of `seconds`: what the fixed update does.
    void Step(float seconds);

    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;
    glm::vec3 velocity{0};

protected:
    void FixedUpdate() override;

private:
    REFLECT(Rigidbody);
};

}  // namespace engine::physics
