/*
 * Advances a body by its velocity once per fixed update, with gravity added first, and registers
 * its four fields for reflection.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace engine::physics {
namespace {

constexpr glm::vec3 kGravity{0, -9.81f, 0};

}  // namespace

// A mass of zero or below counts as 1, which keeps the division finite.
void Rigidbody::AddImpulse(glm::vec3 impulse) { velocity += impulse / (mass > 0 ? mass : 1.0f); }

void Rigidbody::Step(float seconds) {
    if (isKinematic) return;
    // Velocity changes before position, so a fall from rest already moves in its first step.
    if (useGravity) velocity += kGravity * seconds;
    GetTransform().SetPosition(GetTransform().Position() + velocity * seconds);
}

void Rigidbody::FixedUpdate() {
    if (Physics::AutoSimulation()) Step(static_cast<float>(Clock::FixedDeltaTime()));
}

REGISTER_TYPE(Rigidbody, Behaviour) {
    type.Field("isKinematic", &Rigidbody::isKinematic);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("mass", &Rigidbody::mass);
    type.Field("velocity", &Rigidbody::velocity);
}

}  // namespace engine::physics
