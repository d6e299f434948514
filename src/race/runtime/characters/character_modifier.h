#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "events/modifiers/display_modifiers.h"

namespace game {

class Character;
class CharacterMovement;
class Equipment;

namespace deterministic {
struct CompetitorInitEvent;
struct GadgetBonusSpeedEnterEvent;
struct GadgetBonusSpeedExitEvent;
}  // namespace deterministic

/// Modifiers of one kind, grouped by the value they carry, in the order they were added.
template <class Value>
struct GroupedModifierContainer {
    engine::OrderedMap<Value, std::vector<std::shared_ptr<events::Modifier>>> groups;

    size_t Count() const { return groups.size(); }
    void Add(Value value, std::shared_ptr<events::Modifier> modifier) {
        groups[value].push_back(std::move(modifier));
    }
};
using GroupedSpeedModifierContainer = GroupedModifierContainer<float>;
using GroupedUseCountModifierContainer = GroupedModifierContainer<int32_t>;
using GroupedRawSpeedModifierContainer = GroupedModifierContainer<float>;
using GroupedRawDistanceModifierContainer = GroupedModifierContainer<float>;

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
/// add-speed state runs, and answers them for display.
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
    void UpdateModifiers();
    /// Unhooks the earlier gadget's states, then hooks the current gadget's.
    void Initialize();
    void ClearModifiers();
    /// Replaces the four containers by the modifiers of `modifiers`, sorted by kind.
    void GroupModifiers(const std::vector<std::shared_ptr<events::Modifier>>& modifiers);
    void ToggleModifierFX(bool isActive);

    /// A positive add-speed state of the racer's gadget starts or ends.
    void OnAddSpeedStateEnter();
    void OnAddSpeedStateLeave();

    /// Whether every modifier of a non-empty group concerns the gadget (and, for an opponent, a
    /// gadget-level modifier's level holds).
    bool IsEligible(const std::vector<std::shared_ptr<events::Modifier>>& group) const;

    const GroupedSpeedModifierContainer& SpeedContainer() const { return _speed; }
    const GroupedUseCountModifierContainer& UseCountContainer() const { return _useCount; }
    const GroupedRawSpeedModifierContainer& RawSpeedContainer() const { return _rawSpeed; }
    const GroupedRawDistanceModifierContainer& RawDistanceContainer() const { return _rawDistance; }
    const std::string& PreviousEventModifierId() const { return _previousEventModifierId; }
    /// The gadget the modifiers are checked against: the racer's gadget when its states are
    /// hooked.
    void SetCurrentEquipment(std::shared_ptr<Equipment> equipment);

    engine::Ref<Character> character;
    engine::Ref<CharacterMovement> characterMovement;

protected:
    void Awake() override;

private:
    REFLECT(CharacterModifier);
    /// The highest value of an eligible group; none when no group is.
    template <class Container>
    std::optional<float> Highest(const Container& container) const;

    GroupedSpeedModifierContainer _speed;
    GroupedUseCountModifierContainer _useCount;
    GroupedRawSpeedModifierContainer _rawSpeed;
    GroupedRawDistanceModifierContainer _rawDistance;
    std::shared_ptr<Equipment> _currentEquipment;
    std::string _previousEventModifierId;
    /// The gadget states this component listens to, to let go of them on the next gadget.
    std::vector<engine::Ref<engine::Object>> _hookedStates;
    std::string _previousTrophyRoadModifierId;
};

/// Switches a played-back racer's gadget modifier effects from its timeline's events.
class DeterministicCharacterModifier : public engine::Behaviour {
public:
    bool DisplayModifierFx() const { return _displayModifierFx; }

    engine::Ref<Character> character;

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
