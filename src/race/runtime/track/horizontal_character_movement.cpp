/*
 * Moves ball-shaped racers with sphere casts that slide along obstacles, and turns the skin's
 * animation with the sideways direction. SphereCollisionMove does the casting and carries a small
 * leftover distance from call to call, so each mover owns its own instance. The per-frame Move
 * clamps the step to the destination, runs the collision move, runs it again for a sideways push
 * when nothing was hit, then clamps the result and smooths the turn value.
 * HorizontalCharacterController offers the bare collision move, without clamping or animation.
 */
#include "race/runtime/track/horizontal_character_movement.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/base/numeric.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/joystick/joystick_game_mode.h"
#include "race/runtime/track/race_behavior.h"

namespace game {
namespace {

using engine::physics::Physics;

/// The angle in degrees between two vectors, 0 when either is too short to tell.
float AngleBetween(glm::vec3 a, glm::vec3 b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (lengths < 1e-15f) return 0;
    // Rounding can push the quotient just past 1 for parallel vectors, where acos would give NaN,
    // hence the clamp.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

// Exactly opposite vectors have a zero cross product and give +180, not -180, which decides the
// side taken on a head-on hit in the collision move.
float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
    const float angle = AngleBetween(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}

glm::vec3 NormalizedOrZero(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0);
}

}  // namespace

bool SphereCollisionMove::Move(engine::Transform& transform, float radius, glm::vec3 motion,
                               glm::vec3 up, glm::vec3& finalDirection) {
    glm::vec3 direction = NormalizedOrZero(motion);
    const glm::vec3 motionDirection = direction;
    _currentPosition = transform.Position();
    _currentIteration = 0;
    // The leftover of earlier moves, at most one contact offset, joins this motion and is
    // travelled in its direction.
    _dist += glm::length(motion);
    const float offset = Physics::kDefaultContactOffset;
    const int iterations = Physics::kDefaultSolverVelocityIterations;
    bool free = true;
    // The counter goes up before it is tested again, so one move makes at most iterations + 1
    // casts.
    while (_dist > offset && _currentIteration <= iterations) {
        ++_currentIteration;
        // Each cast starts where the ball stands now: one from where the move began would miss
        // what the slide after a first hit runs into, and the ball would end inside it, where
        // no later cast sees it either.
        _currentPosition = transform.Position();
        const auto hit =
            glm::length(direction) > 0
                ? Physics::SphereCast(_currentPosition, radius, direction, std::max(_dist, offset))
                : std::nullopt;
        if (hit) {
            const glm::vec3 h = hit->point + hit->normal * offset;
            const glm::vec3 toHit = NormalizedOrZero(h - _currentPosition);
            const float cosine = std::cos(glm::radians(AngleBetween(direction, toHit)));
            // Head-on with radius 0.5 and a surface 2 units from the centre, h is 2 - offset away
            // and the ball advances 1.5 - offset, leaving a gap of one offset. A ball already
            // touching gets a negative advance, which backs it off and lengthens the distance
            // left.
            const float advance = (glm::distance(_currentPosition, h) - radius) * cosine;
            transform.SetPosition(transform.Position() + direction * advance);
            _dist -= advance;
            // The side is judged against the original motion, not the current slide, so later hits
            // keep its sense. With motion (0, 0, 1), up (0, 1, 0) and a head-on normal (0, 0, -1),
            // the angle is +180, the turn is -90 and the slide goes along (1, 0, 0).
            const float turn = SignedAngle(motionDirection, hit->normal, up) >= 0 ? -90.0f : 90.0f;
            direction = glm::angleAxis(glm::radians(turn), NormalizedOrZero(up)) * hit->normal;
            free = false;
        } else {
            transform.SetPosition(transform.Position() + direction * _dist);
            _dist = 0;
        }
        // When the casts are used up the rest is dropped, so a wedged ball does not carry a
        // growing distance into its next move.
        if (_currentIteration > iterations) _dist = 0;
    }
    finalDirection = direction;
    return free;
}

void HorizontalCharacterMovement::Awake() {
    _linkedCharacter = GetComponent<Character>();
    _sphereCollider = GetComponent<engine::physics::SphereCollider>();
}

float HorizontalCharacterMovement::Radius() const {
    return _sphereCollider ? _sphereCollider->radius : 0.5f;
}

bool HorizontalCharacterMovement::Move(glm::vec3 motion, glm::vec3* finalDirection, glm::vec3 up) {
    glm::vec3 direction{0};
    const bool free = _move.Move(GetTransform(), Radius(), motion, up, direction);
    if (finalDirection) *finalDirection = direction;
    return free;
}

void HorizontalCharacterMovement::Move(glm::vec3 direction, glm::vec3 destination, glm::vec3 up) {
    engine::Transform& transform = GetTransform();
    const auto delta = static_cast<float>(engine::Clock::DeltaTime());
    const glm::vec3 p = transform.Position();
    const float step = JoystickGameModeManager::MoveSpeed() * delta;
    glm::vec3 target = p + direction * step;
    // Stops the height at the destination from either side: going from 0 to 1, a y of 1.3 becomes
    // 1; going from 2 to 1, a y of 0.7 becomes 1.
    const auto clampHeight = [&destination](float from, float y) {
        return destination.y > from ? std::min(destination.y, y) : std::max(destination.y, y);
    };
    target.y = clampHeight(p.y, target.y);
    target.z = std::min(destination.z, target.z);
    glm::vec3 finalDirection{0};
    float lastHeight = p.y;
    if (Move(target - p, &finalDirection, up)) {
        direction = finalDirection;
        const glm::vec3 q = transform.Position();
        lastHeight = q.y;
        const float pushX = q.x + direction.x * 0.1f * JoystickGameModeManager::AddSpeedX();
        const float smoothedX = engine::SmoothDamp(q.x, pushX, _addSpeedXVelocity, 0.007f, delta);
        // This shares the leftover distance of the forward move above, so that remainder is spent
        // sideways here.
        Move(glm::vec3(smoothedX - q.x, 0, 0), nullptr, up);
    } else {
        direction = finalDirection;
    }
    glm::vec3 position = transform.Position();
    // Sliding and pushing may have passed the limits again, so height and forward position are
    // clamped once more, this time without a cast.
    position.y = clampHeight(lastHeight, position.y);
    position.z = std::min(position.z, destination.z);
    transform.SetPosition(position);
    // The smoothing time grows with the frame time: at the default angularVelocity of 10 and a
    // 0.02 s frame it is 0.2 s, about ten frames at any rate.
    _currentDirectionX = engine::SmoothDamp(_currentDirectionX, direction.x, _directionXVelocity,
                                            delta * angularVelocity, delta);
    SetTurn(_currentDirectionX);
}

void HorizontalCharacterMovement::SetTurn(float value) {
    // The racer's animator is its skin's model's once the skin is worn.
    const Character* racer = _linkedCharacter.Get();
    const CharacterAnimator* champ = racer ? racer->characterAnimator.Get() : nullptr;
    if (engine::animation::Animator* animator = champ ? champ->Animator() : nullptr)
        animator->SetFloat(TURN, value);
}

void HorizontalCharacterMovement::OnCharacterRaceFinished() {
    if (!_linkedCharacter || !_linkedCharacter->currentRace) return;
    if (_linkedCharacter->currentRace->GetGameType() != GameType::PowerGrind) return;
    // An earlier tween is killed first so that two never drive the turn value at once.
    _turnBack.Kill();
    _turnBack = engine::animation::Sequence::Create(*this);
    _turnBack.Append(engine::animation::Tweens::Float([this] { return _currentDirectionX; },
                                                      [this](float value) {
                                                          _currentDirectionX = value;
                                                          SetTurn(value);
                                                      },
                                                      0, 0.5f));
}

REGISTER_TYPE(HorizontalCharacterMovement, engine::Behaviour) {
    type.Field("angularVelocity", &HorizontalCharacterMovement::angularVelocity, engine::Optional);
    type.Method("OnCharacterRaceFinished", &HorizontalCharacterMovement::OnCharacterRaceFinished);
}

void HorizontalCharacterController::Awake() {
    _sphereCollider = GetComponent<engine::physics::SphereCollider>();
}

void HorizontalCharacterController::Move(glm::vec3 motion) {
    glm::vec3 ignored{0};
    _move.Move(GetTransform(), _sphereCollider ? _sphereCollider->radius : 0.5f, motion,
               glm::vec3(0, 1, 0), ignored);
}

REGISTER_TYPE(HorizontalCharacterController, engine::Behaviour) {}

}  // namespace game
