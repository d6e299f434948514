#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/runtime/characters/modifier_gadgets.h"
#include "race/runtime/characters/modifier_utility.h"
#include "race/simulation/modifiers/display_modifiers.h"

namespace game {

class AModifierFx;
class Character;
class CharacterMovement;
class Equipment;
class GadgetBehaviour;
class GadgetBehaviourData;
class GraphicGadgetBehaviour;
class TrophyRoadManager;

namespace events {
class EventBusScriptable;
class IGameEvent;
class IGameEventLevel;
}  // namespace events

namespace deterministic {
struct CompetitorInitEvent;
struct GadgetBonusSpeedEnterEvent;
struct GadgetBonusSpeedExitEvent;
}  // namespace deterministic

using events::GroupedModifierContainer;
using events::GroupedRawDistanceModifierContainer;
using events::GroupedRawSpeedModifierContainer;
using events::GroupedSpeedModifierContainer;
using events::GroupedUseCountModifierContainer;

/// Sent on the game-wide bus for the player's racer while the modifier's speed applies.
struct EquipmentInGameUIEvent : events::IEvent {
    bool Active = false;
};

/// One entry of a level's weighted modifier pool.
struct ModifierPoolEntry {
    std::string MODIFIER_ID;
    int32_t WEIGHT = 0;
};

/// The modifiers a racer carries, sorted by kind and value: it picks those that apply to the racer
/// in the current race, hands the real-time movement the modifier's speed while the gadget's
/// add-speed state runs, lights the gadget's modifier effects, and answers the modifiers for
/// display. Main thread only.
class CharacterModifier : public engine::Behaviour {
public:
    /// The speed a modifier adds: `modifierValue` itself for a raw speed, else the share of the
    /// gadget's extra speed that the modifier adds, (gadget - 1) x champ x (modifier - 1).
    static float ComputeModifierValue(float champSpeed, float gadgetSpeed, float modifierValue,
                                      events::ModifierBonusType modifierBonusType);
    /// An id drawn by weight from `pool`; none from an empty pool or one whose weights are all
    /// 0 or less.
    static std::optional<std::string> PickFromPool(const std::vector<ModifierPoolEntry>& pool);

    /// Speed, use-count, raw-speed then raw-distance groups, each in order.
    std::vector<std::shared_ptr<events::Modifier>> AllModifiers() const;
    bool HasModifier() const { return !AllModifiers().empty(); }
    /// Chooses this racer's modifiers for the current lobby; the same trophy road level leaves
    /// them as they are.
    void UpdateModifiers();
    /// Lets go of the earlier gadget's states, then listens to the current gadget's add-speed
    /// and use-count states.
    void Initialize();
    void ClearModifiers();
    /// Replaces the four containers by the modifiers of `modifiers`, sorted by kind.
    void GroupModifiers(const std::vector<std::shared_ptr<events::Modifier>>& modifiers);
    /// For the lobby's champ: chooses the modifiers, then shows the effects of those that apply
    /// to the gadget shown, while a lobby page is open.
    void RefreshModifierDisplay(GadgetBehaviour& shown);
    /// Switches the modifier effects on `graphics`, or on the racer's current gadget's; nothing
    /// without them.
    void ToggleModifierFX(bool isActive, GraphicGadgetBehaviour* graphics = nullptr);

    /// A positive add-speed state of a gadget starts or ends; only the racer's current gadget
    /// counts.
    void OnAddSpeedStateEnter(GadgetBehaviourData* data);
    void OnAddSpeedStateLeave(GadgetBehaviourData* data);
    /// A use-count state of the gadget starts: a use-count modifier lights the effects.
    void OnAddUseCountStateEnter(GadgetBehaviourData* data);
    void OnAddUseCountStateLeave(GadgetBehaviourData* data);

    /// Whether every modifier of a non-empty group concerns the racer's gadget (and, for an
    /// opponent, a gadget-level modifier's level holds).
    bool IsEligible(const std::vector<std::shared_ptr<events::Modifier>>& group) const;

    const GroupedSpeedModifierContainer& SpeedContainer() const {
        return _groupedSpeedModifierContainer;
    }
    const GroupedUseCountModifierContainer& UseCountContainer() const {
        return _groupedUseCountModifierContainer;
    }
    const GroupedRawSpeedModifierContainer& RawSpeedContainer() const {
        return _groupedRawSpeedModifierContainer;
    }
    const GroupedRawDistanceModifierContainer& RawDistanceContainer() const {
        return _groupedRawDistanceModifierContainer;
    }
    const std::string& PreviousEventModifierId() const { return _previousEventModifierId; }
    const std::shared_ptr<Equipment>& CurrentEquipment() const { return _currentEquipment; }

    engine::Ref<Character> character;
    engine::Ref<CharacterMovement> characterMovement;
    /// The effects lit on the gadget's graphics while a modifier applies.
    std::vector<engine::Ref<AModifierFx>> defaultGadgetModifierFxs;
    engine::Ref<events::EventBusScriptable> eventBus;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    REFLECT(CharacterModifier);

    void Unhook();
    bool IsCurrentGadget(const GadgetBehaviourData* data) const;
    void DispatchInGameUI(bool active);
    TrophyRoadManager* GetTrophyRoadManager();
    /// A perk-choice race: the player's picked perk; an opponent's forced, own or drawn one.
    void UpdatePerkModifiers(events::IGameEvent& gameEvent, events::IGameEventLevel& level);

    GroupedSpeedModifierContainer _groupedSpeedModifierContainer;
    GroupedUseCountModifierContainer _groupedUseCountModifierContainer;
    GroupedRawSpeedModifierContainer _groupedRawSpeedModifierContainer;
    GroupedRawDistanceModifierContainer _groupedRawDistanceModifierContainer;
    std::shared_ptr<Equipment> _currentEquipment;
    ModifierGadgets::Hooked _hookedStates;
    engine::Ref<TrophyRoadManager> _trophyRoadManager;
    std::string _previousEventModifierId;
};

/// Switches a played-back racer's gadget modifier effects from its timeline's events.
class DeterministicCharacterModifier : public engine::Behaviour {
public:
    bool DisplayModifierFx() const { return _displayModifierFx; }

    engine::Ref<Character> character;
    std::vector<engine::Ref<AModifierFx>> defaultGadgetModifierFxs;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(DeterministicCharacterModifier);
    void OnCompetitorInit(deterministic::CompetitorInitEvent& event);
    void OnBonusSpeedEnter(deterministic::GadgetBonusSpeedEnterEvent& event);
    void OnBonusSpeedExit(deterministic::GadgetBonusSpeedExitEvent& event);
    void Toggle(bool active);

    bool _displayModifierFx = false;
};

}  // namespace game
