/*
 * Registers the fields of the consumable types with the engine's reflection and answers how long a
 * consumable lasts. Duration chooses between the asset's own usageDuration and EffectDuration,
 * which reads the balancing curve on every call, so no length is cached here. SetForCheat
 * overwrites the same fields that these methods read.
 */
#include "gadgets/consumables/consumable.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/balancing_curve.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"

namespace game {

Currency* Consumable::ConsumableCurrency() const { return consumableCurrency.Get(); }

BalancingCurve* Consumable::GetBalancingCurve() const { return balancingCurve.Get(); }

float Consumable::EffectDuration() const {
    const BalancingCurve* curve = balancingCurve.Get();
    // The emptiness test must come before back(), which is undefined on an empty container. X
    // values of 0, 1.5 and 4 give 4 seconds; -1 is a marker for an unknown length, not a time to
    // count down.
    if (!curve || curve->XValues().empty()) return -1;
    return curve->XValues().back();
}

// With hasMultipleUsage set, a usageDuration of 2 gives 2 whatever the curve holds. Otherwise the
// -1 of EffectDuration can come through to the caller.
float Consumable::Duration() const { return hasMultipleUsage ? usageDuration : EffectDuration(); }

// Takes the values as given, without range checks, and leaves the currency and the choice of curve
// alone.
void Consumable::SetForCheat(int32_t useInRace, float cd, bool isAdd, bool hasMult, bool isCap,
                             float capSpeed, float usageDur, std::vector<float> xValues,
                             std::vector<float> yValues) {
    numberOfUseInRace = useInRace;
    cooldown = cd;
    isAdditive = isAdd;
    hasMultipleUsage = hasMult;
    isCapped = isCap;
    cappedSpeed = capSpeed;
    usageDuration = usageDur;
    // The points go into the curve the asset refers to, not into a copy. Without a curve both
    // lists are dropped, though the settings above have already changed.
    if (BalancingCurve* curve = balancingCurve.Get())
        curve->SetCurvesCheat(std::move(xValues), std::move(yValues));
}

// The quoted names are separate from the C++ members: renaming a member does not rename its
// registered field.
REGISTER_TYPE(Consumable) {
    type.FullName("Game.Consumable");
    type.Field("consumableCurrency", &Consumable::consumableCurrency, engine::Optional);
    type.Field("numberOfUseInRace", &Consumable::numberOfUseInRace);
    type.Field("cooldown", &Consumable::cooldown);
    type.Field("balancingCurve", &Consumable::balancingCurve, engine::Optional);
    type.Field("isAdditive", &Consumable::isAdditive);
    type.Field("isCapped", &Consumable::isCapped);
    type.Field("cappedSpeed", &Consumable::cappedSpeed);
    type.Field("hasMultipleUsage", &Consumable::hasMultipleUsage);
    type.Field("usageDuration", &Consumable::usageDuration);
}

REGISTER_TYPE(CharacterConsumable, engine::Behaviour) {
    type.FullName("Game.CharacterConsumable");
    type.Field("particleSystem", &CharacterConsumable::particleSystem, engine::Optional);
    type.Field("boostMaterial", &CharacterConsumable::boostMaterial, engine::Optional);
}

REGISTER_TYPE(CharacterConsumableAI, engine::Behaviour) {
    type.FullName("Game.CharacterConsumableAI");
    type.Field("characterConsumable", &CharacterConsumableAI::characterConsumable,
               engine::Optional);
    type.Field("trophies", &CharacterConsumableAI::trophies);
    type.Field("unlockCondition", &CharacterConsumableAI::unlockCondition, engine::Optional);
}

REGISTER_TYPE(ConsumeButtonUI, engine::Behaviour) {
    type.FullName("Game.ConsumeButtonUI");
    type.Field("button", &ConsumeButtonUI::button, engine::Optional);
    type.Field("cooldownImage", &ConsumeButtonUI::cooldownImage, engine::Optional);
    type.Field("usageCountText", &ConsumeButtonUI::usageCountText, engine::Optional);
    type.Field("inactive", &ConsumeButtonUI::inactive, engine::Optional);
    type.Field("active", &ConsumeButtonUI::active, engine::Optional);
    type.Field("instantParticle", &ConsumeButtonUI::instantParticle, engine::Optional);
    type.Field("duringParticle", &ConsumeButtonUI::duringParticle, engine::Optional);
}

// The usage counters, _isConsuming and the routine are left out of the registration, as they are
// state of a running race rather than layout.
REGISTER_TYPE(ConsumableButtonManager, engine::Behaviour) {
    type.FullName("Game.ConsumableButtonManager");
    type.Field("playerConsumableBehavior", &ConsumableButtonManager::playerConsumableBehavior,
               engine::Optional);
    type.Field("unlockCondition", &ConsumableButtonManager::unlockCondition, engine::Optional);
    type.Field("consumeButtonUI", &ConsumableButtonManager::consumeButtonUI, engine::Optional);
    type.Field("continuousHapticIntensity", &ConsumableButtonManager::continuousHapticIntensity);
    type.Field("continuousHapticSharpness", &ConsumableButtonManager::continuousHapticSharpness);
    type.Field("hapticInterval", &ConsumableButtonManager::hapticInterval);
}

}  // namespace game
