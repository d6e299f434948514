#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/simulation/modifiers/display_modifiers.h"

namespace engine {
class Transform;
}

namespace game {

class Character;
class WayGate;
class RaceBehavior;
class HorizontalCharacterMovement;
class PointerJoystickEvent;

/// Steers a racer frame by frame to its lane point on the gate ahead, as fast as its terrain
/// allows plus whatever bonuses are live (written into the bonus fields by gadget states and the
/// modifier component), and keeps it facing its way.
class CharacterMovement : public engine::Behaviour {
public:
    /// One step of `deltaTime` seconds.
    void Move(float deltaTime);
    /// The destination becomes the gate's point for this racer's lane.
    void SetDestination(WayGate& gate);
    void SetDestination(glm::vec3 destination) { _destination = destination; }
    glm::vec3 Destination() const { return _destination; }
    /// Unit vector toward the destination; zero when within 0.00001 of it.
    glm::vec3 Direction() const;
    /// The total speed of the last step's formula, for the current fields.
    float TotalSpeed() const;

    void SetSpeed(float speed) { _speed = speed; }
    float Speed() const { return _speed; }
    void SetOverrideSpeed(float speed) { _overrideSpeed = speed; }
    float OverrideSpeed() const { return _overrideSpeed; }
    void SetGadgetSpeedBonus(float bonus) { gadgetSpeedBonus = bonus; }
    void SetSpeedAdd(float add) { consumableSpeedBonus = add; }
    void ResetGadgetSpeedBonus() { gadgetSpeedBonus = 1; }
    void ResetSpeedAdd() { consumableSpeedBonus = 0; }
    void ResetOverrideSpeed() { _overrideSpeed = 0; }
    /// 1 for a `Speed` bonus, 0 for a `RawSpeed` one; any other kind is left as it is.
    void ResetModifierBonus();

    engine::Ref<Character> linkedCharacter;
    float angularVelocity = 10;
    bool allowRotation = true;
    float gadgetSpeedBonus = 1;
    float modifierSpeedBonus = 1;
    float consumableSpeedBonus = 0;
    events::ModifierBonusType modifierBonusType = events::ModifierBonusType::Speed;
    /// Tells the speed used, bonuses included, once each step is done.
    engine::Signal<float> OnMoveUpdate;
    /// Set to 1 when a race is set; each perma-boost adds its ratio while it runs.
    float PermaBoostSpeedRatio = 0;

protected:
    void Awake() override;

private:
    REFLECT(CharacterMovement);

    glm::vec3 _destination{0};
    float _speed = 8;
    float _overrideSpeed = 0;
    glm::quat _targetRotation{1, 0, 0, 0};
};

/// Steers a racer in a power-grind race: the player's champ by the pointer joystick, an
/// opponent at random between the side walls; the lateral movement does the motion.
class CharacterBehaviour : public engine::Behaviour {
public:
    /// One power-grind step.
    void Race();
    void SetRace(RaceBehavior& race);
    void SetDestination(WayGate& gate);
    void SetDestination(glm::vec3 destination) { _destination = destination; }
    void PlayPointerJoytickEvent(PointerJoystickEvent& event);

    float XPosition() const { return xPosition; }
    float Min() const { return _min; }
    float Max() const { return _max; }

    engine::Ref<Character> character;
    engine::Ref<HorizontalCharacterMovement> horizontalCharacterMovement;
    float maxMovement = 1;
    float xPosition = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(CharacterBehaviour);
    engine::Routine BotSteering();

    glm::vec3 _destination{0};
    float _middle = 0;
    float _raceSize = 0;
    float _min = 0;
    float _max = 0;
    engine::Routine _botRoutine;
    bool _listensToJoystick = false;
};

}  // namespace game
