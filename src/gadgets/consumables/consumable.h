#pragma once

#include <cstdint>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::render {
class Material;
class ParticleSystem;
}  // namespace engine::render
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class BalancingCurve;
class Currency;
namespace gamedata {
class UnlockCondition;
}

/// An item a racer may use a few times a race, paid in its currency, with a cooldown between
/// uses and a balancing curve whose last x is how long its effect lasts. A data asset; nothing
/// in the game uses one yet, so its durations and the developer setter are all it does.
class Consumable : public engine::Object {
public:
    Currency* ConsumableCurrency() const;
    int32_t NumberOfUseInRace() const { return numberOfUseInRace; }
    /// Seconds between two uses.
    float Cooldown() const { return cooldown; }
    BalancingCurve* GetBalancingCurve() const;
    bool IsAdditive() const { return isAdditive; }
    bool HasMultipleUsage() const { return hasMultipleUsage; }
    bool IsCapped() const { return isCapped; }
    float CappedSpeed() const { return cappedSpeed; }

    /// Seconds: the curve's last x, or -1 without a curve or without points.
    float EffectDuration() const;
    /// Seconds: the usage duration for an item used several times, else the effect's.
    float Duration() const;

    /// Developer tool: rewrites the settings and the curve's points, in memory only.
    void SetForCheat(int32_t useInRace, float cd, bool isAdd, bool hasMult, bool isCap,
                     float capSpeed, float usageDur, std::vector<float> xValues,
                     std::vector<float> yValues);

    engine::Ref<Currency> consumableCurrency;
    int32_t numberOfUseInRace = 0;
    float cooldown = 0;
    engine::Ref<BalancingCurve> balancingCurve;
    bool isAdditive = false;
    bool isCapped = false;
    float cappedSpeed = 0;
    bool hasMultipleUsage = false;
    float usageDuration = 0;

private:
    REFLECT(Consumable);
};

/// The racer's consumable effect: its particles and the boost material. Set on the racer's
/// scene object; nothing plays it yet.
class CharacterConsumable : public engine::Behaviour {
public:
    engine::Ref<engine::render::ParticleSystem> particleSystem;
    engine::Ref<engine::render::Material> boostMaterial;

private:
    REFLECT(CharacterConsumable);
};

/// An AI racer's consumable: from how many trophies and under which condition it would use one.
class CharacterConsumableAI : public engine::Behaviour {
public:
    engine::Ref<CharacterConsumable> characterConsumable;
    int32_t trophies = 0;
    engine::Ref<gamedata::UnlockCondition> unlockCondition;

private:
    REFLECT(CharacterConsumableAI);
};

/// The race's consumable button: its cooldown fill, uses left and the two looks with their
/// particles. A layout record; the button is not shown in races yet.
class ConsumeButtonUI : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> cooldownImage;
    engine::Ref<engine::ui::Text> usageCountText;
    engine::Ref<engine::SceneObject> inactive;
    engine::Ref<engine::SceneObject> active;
    engine::Ref<engine::render::ParticleSystem> instantParticle;
    engine::Ref<engine::render::ParticleSystem> duringParticle;

private:
    REFLECT(ConsumeButtonUI);

    bool _isAnimatingActiveState = false;
    engine::Routine _fillRoutine;
};

/// Ties the player's consumable to its button in a race, with the haptics of a held use.
/// A layout record; no race starts a consumable yet.
class ConsumableButtonManager : public engine::Behaviour {
public:
    int32_t ConsumableUsageCount() const { return _consumableUsageCount; }

    engine::Ref<CharacterConsumable> playerConsumableBehavior;
    engine::Ref<gamedata::UnlockCondition> unlockCondition;
    engine::Ref<ConsumeButtonUI> consumeButtonUI;
    float continuousHapticIntensity = 0.6f;
    float continuousHapticSharpness = 1.0f;
    /// Seconds between two pulses while a use lasts.
    float hapticInterval = 0.5f;

private:
    REFLECT(ConsumableButtonManager);

    int32_t _consumableUsageLeft = 0;
    int32_t _consumableUsageCount = 0;
    bool _isConsuming = false;
    engine::Routine _consumableRoutine;
};

}  // namespace game
