/*
 * Moves a racer in two separate ways. One component goes straight to its lane's point on the
 * latest way gate, at a speed summed from champ, gadget, modifier and consumable parts. The other
 * steers across the track: a joystick event for the player, or a coroutine for opponents, writes
 * the wanted x, and the race step turns it into a direction for the horizontal mover. Both learn
 * of a new gate through the same racer signal.
 */
#include "race/runtime/characters/character_movement.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/async/scheduler.h"
#include "engine/camera/transposer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/joystick/joystick_game_mode.h"
#include "race/runtime/track/horizontal_character_movement.h"
#include "race/runtime/track/race_behavior.h"
#include "race/runtime/characters/race_lookups.h"

namespace game {

REGISTER_TYPE(CharacterMovement, engine::Behaviour) {
    type.Field("linkedCharacter", &CharacterMovement::linkedCharacter, engine::Optional);
    type.Field("angularVelocity", &CharacterMovement::angularVelocity);
    type.Field("allowRotation", &CharacterMovement::allowRotation);
    type.Field("_speed", &CharacterMovement::_speed);
}

REGISTER_TYPE(CharacterBehaviour, engine::Behaviour) {
    type.Field("character", &CharacterBehaviour::character, engine::Optional);
    type.Field("horizontalCharacterMovement", &CharacterBehaviour::horizontalCharacterMovement,
               engine::Optional);
    type.Field("maxMovement", &CharacterBehaviour::maxMovement);
}

namespace {

constexpr float kEpsilon = 0.00001f;

// Vectors of length 0.00001 or less become zero instead of being divided by almost nothing, so a
// caller can test the result against zero.
glm::vec3 Normalized(glm::vec3 vector) {
    const float length = glm::length(vector);
    return length > kEpsilon ? vector / length : glm::vec3(0);
}

float Sign(float value) { return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f); }


}  // namespace

void CharacterMovement::Awake() {
    if (!linkedCharacter) linkedCharacter = GetComponent<Character>();
    if (Character* racer = linkedCharacter.Get()) {
        racer->newWaygate.Add(
            this, static_cast<void (CharacterMovement::*)(WayGate&)>(
                      &CharacterMovement::SetDestination));
    }
}

// A lane the gate has no cut for falls back to the gate's own position. The unsigned cast sends a
// negative lane the same way, as it becomes a huge number.
void CharacterMovement::SetDestination(WayGate& gate) {
    const int32_t lane = linkedCharacter ? linkedCharacter->characterID : 0;
    _destination = static_cast<size_t>(lane) < gate.cutsVectors.size()
                       ? gate.GetPositionFromCharacter(lane)
                       : gate.GetSceneObject().GetTransform().Position();
}

glm::vec3 CharacterMovement::Direction() const {
    return Normalized(_destination - GetSceneObject().GetTransform().Position());
}

// With speed 10, gadget 1.5 and a Speed modifier of 1.2, the modifier part is 1 and the base part
// 15, so 16 without consumable or boost; a raw-speed modifier of 2 would give 17. An override
// replaces the base only when positive, and a boost ratio under 1 counts as 1, so it cannot slow
// the racer.
float CharacterMovement::TotalSpeed() const {
    const float base = _overrideSpeed > 0 ? _overrideSpeed : _speed;
    const float modifier = CharacterModifier::ComputeModifierValue(base, gadgetSpeedBonus,
                                                                   modifierSpeedBonus,
                                                                   modifierBonusType);
    return consumableSpeedBonus + modifier +
           base * gadgetSpeedBonus * std::max(PermaBoostSpeedRatio, 1.0f);
}

void CharacterMovement::Move(float deltaTime) {
    engine::Transform& transform = GetSceneObject().GetTransform();
    const float speed = TotalSpeed();
    const float step = speed * deltaTime;
    const glm::vec3 position = transform.Position();
    const glm::vec3 toDestination = _destination - position;
    const float remaining = glm::length(toDestination);
    // Landing on the destination when the step would reach it keeps the racer from overshooting
    // and turning back. It also keeps a distance of 0 out of the division below.
    if (remaining <= 0 || (step >= 0 && remaining <= step)) {
        transform.SetPosition(_destination);
    } else {
        transform.SetPosition(position + toDestination / remaining * step);
    }
    OnMoveUpdate.Invoke(speed);
    if (allowRotation) {
        const glm::vec3 direction = Direction();
        if (direction == glm::vec3(0)) return;
        _targetRotation = engine::LookRotation(direction, glm::vec3(0, 1, 0));
    } else {
        _targetRotation = glm::quat(1, 0, 0, 0);
    }
    // Capped at 1 so that a long frame cannot turn past the target: at an angular velocity of 5, a
    // frame of 0.02 s covers a tenth of the remaining angle and one of 0.5 s all of it.
    const float fraction = std::min(1.0f, angularVelocity * deltaTime);
    transform.SetRotation(glm::slerp(transform.Rotation(), _targetRotation, fraction));
}

// Neutral depends on the kind: 1 makes the factor (modifier - 1) zero, while a raw speed is added
// as it is and needs 0. The kind itself stays.
void CharacterMovement::ResetModifierBonus() {
    if (modifierBonusType == events::ModifierBonusType::Speed) modifierSpeedBonus = 1;
    if (modifierBonusType == events::ModifierBonusType::RawSpeed) modifierSpeedBonus = 0;
}

void CharacterBehaviour::Awake() {
    if (!character) character = GetComponent<Character>();
    if (Character* racer = character.Get()) {
        racer->setRaceBehaviourSet.Add(this, &CharacterBehaviour::SetRace);
        racer->newWaygate.Add(this, static_cast<void (CharacterBehaviour::*)(WayGate&)>(
                                        &CharacterBehaviour::SetDestination));
    }
}

void CharacterBehaviour::OnDestroy() {
    if (!_listensToJoystick) return;
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &CharacterBehaviour::PlayPointerJoytickEvent);
    }
}

void CharacterBehaviour::SetRace(RaceBehavior& race) {
    // Another race must not leave the earlier steering coroutine writing xPosition beside the new
    // one.
    _botRoutine.Stop();
    const WayGate* first = race.wayGates.empty() ? nullptr : race.wayGates.front().Get();
    _middle = first ? first->GetSceneObject().GetTransform().Position().x : 0.0f;
    xPosition = _middle;
    _raceSize = static_cast<float>(race.width);
    _min = _middle - _raceSize * 0.5f;
    _max = _middle + _raceSize * 0.5f;
    Character* racer = character.Get();
    if (racer && !racer->isPlayer) {
        _botRoutine = BotSteering();
        return;
    }
    if (events::EventBus* bus = GameEventBus()) {
        // Removed first so that a repeated SetRace leaves one registration, not two.
        bus->RemoveListener(this, &CharacterBehaviour::PlayPointerJoytickEvent);
        bus->AddListener(this, &CharacterBehaviour::PlayPointerJoytickEvent);
        _listensToJoystick = true;
    }
}

void CharacterBehaviour::SetDestination(WayGate& gate) {
    const int32_t lane = character ? character->characterID : 0;
    _destination = static_cast<size_t>(lane) < gate.cutsVectors.size()
                       ? gate.GetPositionFromCharacter(lane)
                       : gate.GetSceneObject().GetTransform().Position();
}

void CharacterBehaviour::PlayPointerJoytickEvent(PointerJoystickEvent& event) {
    xPosition = event.pointerX;
}

engine::Routine CharacterBehaviour::BotSteering() {
    co_await engine::WaitSeconds(std::chrono::seconds(engine::Random::Range(0, 3)));
    while (true) {
        const int hold = engine::Random::Range(0, 6);
        const float target = engine::Random::Range(_min, _max);
        for (float elapsed = 0; elapsed < static_cast<float>(hold);) {
            // Written again every frame because Race overwrites xPosition with the racer's real x.
            xPosition = target;
            co_await engine::EndOfFrame{};
            elapsed += static_cast<float>(engine::Clock::DeltaTime());
        }
    }
}

void CharacterBehaviour::Race() {
    engine::Transform& transform = GetSceneObject().GetTransform();
    const glm::vec3 position = transform.Position();
    // Leaves x out, so a gate point off to one side adds no sideways pull to the direction; that
    // comes from steering alone.
    const glm::vec3 forward = Normalized(
        glm::vec3(0, _destination.y - position.y, _destination.z - position.z));
    const float strength = JoystickGameModeManager::TurnStrength();
    // Size and sign are handled apart so that the cap holds both ways: an xPosition of -3, a
    // strength of 2 and a maxMovement of 1 give min(6, 2) x -1 = -2.
    const float steering = std::min(std::abs(xPosition * strength), maxMovement * strength) *
                           Sign(xPosition);
    const glm::vec3 direction = Normalized(forward + glm::vec3(steering, 0, 0));
    // A quarter turn about x takes a forward of (0, 0, 1) to (0, 1, 0), so up stays square to the
    // forward direction on a slope.
    const glm::vec3 up = Normalized(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)) *
                                    forward);
    if (HorizontalCharacterMovement* mover = horizontalCharacterMovement.Get()) {
        mover->Move(direction, glm::vec3(_destination), up);
    }
    xPosition = transform.Position().x;
}

}  // namespace game
