#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
namespace animation {
class Animator;
}
namespace physics {
class Collider;
}
}  // namespace engine

namespace game {

class Character;
class CharacterEffectController;
class CharacterEffectEvent;
class OpFloatModifier;

/// A timed power-up a racer picks up in a real-time race. The asset is shared by every racer;
/// what it does for one racer is kept per effect controller.
class ACharacterEffect : public engine::Object {
public:
    virtual void Equip(CharacterEffectController& controller);
    virtual void UnEquip(CharacterEffectController& controller);
    float Duration() const { return duration; }

    float duration = 5;
    /// The prefab address of the visual shown on the racer while the effect lasts, or empty.
    std::string fx;
    std::string fxBone;

protected:
    ACharacterEffect() = default;

private:
    REFLECT(ACharacterEffect);
    std::map<const CharacterEffectController*, engine::Ref<engine::SceneObject>> _clonedFx;
};

/// Multiplies what each pick-up counts for while it lasts.
class DoubleCollectibleCharacterEffect : public ACharacterEffect {
public:
    void Equip(CharacterEffectController& controller) override;
    void UnEquip(CharacterEffectController& controller) override;

    /// Operation, operand and priority applied to the collector's multiplier.
    int32_t op = 1;  // Operator::Multiply
    float operand = 2;
    int32_t priority = 0;

private:
    REFLECT(DoubleCollectibleCharacterEffect);
    static engine::Routine Countdown(CharacterEffectController* host,
                                     DoubleCollectibleCharacterEffect* effect, float seconds);
    const std::shared_ptr<OpFloatModifier>& FloatModifier();

    std::shared_ptr<OpFloatModifier> _floatModifier;
    std::map<const CharacterEffectController*, engine::Routine> _countdowns;
};

/// Pulls the collectibles around the racer to it while it lasts.
class MagnetCharacterEffect : public ACharacterEffect {
public:
    void Equip(CharacterEffectController& controller) override;
    void UnEquip(CharacterEffectController& controller) override;
    /// Items caught for a racer and still flying in.
    size_t CaughtCount(const CharacterEffectController& controller) const;
    bool IsPulling(const CharacterEffectController& controller) const;

    float radius = 6;
    float speed = 25;
    /// Layer names searched for items.
    std::vector<std::string> layers{"Collectible"};
    /// Uniform scale of an item by its distance to the racer.
    engine::animation::AnimationCurve scaleCurve;

private:
    REFLECT(MagnetCharacterEffect);
    static engine::Routine Catch(CharacterEffectController* host, MagnetCharacterEffect* effect,
                                 float seconds);
    static engine::Routine Pull(CharacterEffectController* host, MagnetCharacterEffect* effect);
    void CatchItems(CharacterEffectController& controller);

    std::array<engine::physics::Collider*, 20> _colliders{};
    std::map<const CharacterEffectController*, engine::Routine> _catchRoutines;
    std::map<const CharacterEffectController*, engine::Routine> _pullRoutines;
    std::map<const CharacterEffectController*, std::vector<engine::Ref<engine::Transform>>>
        _collectibles;
};

/// The active effects of one racer; each start and end is announced on the racer's bus.
class CharacterEffectController : public engine::Behaviour {
public:
    void EquipGearEffect(ACharacterEffect& effect);
    /// Removes the first occurrence; the removal is announced even when it was not listed.
    void StopGearEffect(ACharacterEffect& effect);
    /// Ends every effect, last first.
    void ClearGearEffects();
    bool Has(const ACharacterEffect& effect) const;
    const std::vector<engine::Ref<ACharacterEffect>>& CharacterEffects() const {
        return _characterEffects;
    }
    Character* GetCharacter() const { return character.Get(); }

    engine::Ref<Character> character;

protected:
    void Awake() override;
    void Start() override;

private:
    REFLECT(CharacterEffectController);
    engine::Routine SubscribeWhenRaceManagerExists();
    void OnCharacterFinished();

    std::vector<engine::Ref<ACharacterEffect>> _characterEffects;
    engine::Routine _subscribe;
};

/// Sets "MultiplierBuff" on its object's animation controller while the watched effect is active
/// on the player's racer: a screen's glow for the doubler.
class CharacterEffectAddedAnimation : public engine::Behaviour {
public:
    static constexpr const char* MULTIPLIER_BUFF = "MultiplierBuff";

    engine::Ref<engine::animation::Animator> animator;
    engine::Ref<ACharacterEffect> multiplierEffect;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    REFLECT(CharacterEffectAddedAnimation);
    void OnEffect(CharacterEffectEvent& event);

    engine::Ref<Character> _listened;
};

}  // namespace game
