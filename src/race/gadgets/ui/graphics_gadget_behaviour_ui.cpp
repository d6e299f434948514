/*
 * Turns the conditions and states of a gadget's machine into the figures its widget shows. Init
 * walks the transitions, lets the displayed conditions update their modified stat, and caches
 * uses, distances, durations and charge; the Max getters then read those caches, not the machine.
 * Distances and durations share one index, which in SWITCH mode moves on when an add-speed state
 * of the player's racer is deactivated, so the figure can change from use to use. Init must run
 * before the getters are meaningful. ForceStart is separate: it announces this component on the
 * event bus.
 */
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/events/event_bus_scriptable.h"
#include "core/terrain/terrain_type.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "race/gadgets/behaviour/gadget_conditions.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/runtime/characters/gadget_ui_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"

namespace game {

REGISTER_TYPE(DistanceDurationComputeType) {
    type.Value("FIRST", DistanceDurationComputeType::FIRST);
    type.Value("SUM", DistanceDurationComputeType::SUM);
    type.Value("SWITCH", DistanceDurationComputeType::SWITCH);
}

// The optional references have fallbacks: an unset behaviour is looked up on the same object, an
// unset bus owner gives way to the game-wide bus, and an unset main state terrain or activator
// makes EnableAnimationForUI do nothing.
REGISTER_TYPE(GraphicsGadgetBehaviourUI, engine::Behaviour) {
    using U = GraphicsGadgetBehaviourUI;
    type.Field("_distanceDurationComputeType", &U::_distanceDurationComputeType);
    type.Field("_mainStateTerrain", &U::_mainStateTerrain, engine::FieldFlags::Optional);
    type.Field("_mainStateActivator", &U::_mainStateActivator, engine::FieldFlags::Optional);
    type.Field("_gadgetBehaviour", &U::_gadgetBehaviour, engine::FieldFlags::Optional);
    type.Field("_eventBusScriptable", &U::_eventBusScriptable, engine::FieldFlags::Optional);
}

namespace {

/// A per-level count as an integer; an infinite one reads as unlimited.
int32_t CountOf(float value) { return engine::TruncateToInt32(value); }

/// For each transition, its first condition of type T.
template <class T>
std::vector<T*> ConditionsOfType(const GadgetBehaviour* behaviour) {
    // Results keep transition order and are borrowed from the initializer. Types derived from T
    // match too, because of the dynamic_cast.
    std::vector<T*> found;
    AGadgetInitializer* initializer =
        behaviour ? behaviour->AbTestStateMachineInitializer() : nullptr;
    if (!initializer) return found;
    for (const auto& transition : initializer->Transitions()) {
        if (!transition) continue;
        for (const auto& condition : transition->StateConditions()) {
            if (auto* match = dynamic_cast<T*>(condition.Get())) {
                found.push_back(match);
                // Without this break, a transition holding two matching conditions would count
                // twice in a SUM.
                break;
            }
        }
    }
    return found;
}

}  // namespace

events::EventBus* GraphicsGadgetBehaviourUI::Bus() const {
    if (events::EventBusScriptable* owner = _eventBusScriptable.Get()) return &owner->GetEventBus();
    return GameEventBus();
}

void GraphicsGadgetBehaviourUI::Awake() {
    if (!_gadgetBehaviour) _gadgetBehaviour = GetComponent<GadgetBehaviour>();
    if (events::EventBus* bus = Bus()) {
        bus->AddListener(this, &GraphicsGadgetBehaviourUI::OnDeactivateUIState);
    }
}

void GraphicsGadgetBehaviourUI::OnDestroy() {
    if (events::EventBus* bus = Bus()) {
        bus->RemoveListener(this, &GraphicsGadgetBehaviourUI::OnDeactivateUIState);
    }
}

// Not a plain read: each displayed condition first recomputes its overridden stat from the
// equipment and character, so Value() must be read after this call. Both arguments are null while
// the behaviour has no data.
template <class T>
std::vector<T*> GraphicsGadgetBehaviourUI::UpdatedConditions() const {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    const GadgetBehaviourData* data = behaviour ? behaviour->GetGadgetBehaviourData() : nullptr;
    std::vector<T*> shown;
    for (T* condition : ConditionsOfType<T>(behaviour)) {
        if (!condition->DisplayInformation()) continue;
        condition->UpdateModifierOverridenStat(data ? data->equipment.get() : nullptr,
                                               data ? data->character.Get() : nullptr);
        shown.push_back(condition);
    }
    return shown;
}

template <class T>
std::vector<float> GraphicsGadgetBehaviourUI::BonusValues(bool distance) const {
    const std::vector<T*> shown = UpdatedConditions<T>();
    switch (_distanceDurationComputeType) {
        case DistanceDurationComputeType::SWITCH: {
            std::vector<float> values;
            // Ascending order lets the shared index walk from the smallest bonus up. Since the
            // difference is truncated, 3.2 and 2.5 count as equal and keep transition order, while
            // 5 and 3 are swapped.
            for (T* condition : shown) values.push_back(condition->Value());
            // Values less than 1 apart compare equal.
            engine::StableSort(values.begin(), values.end(),
                               [](float a, float b) { return int64_t(a - b) < 0; });
            return values;
        }
        case DistanceDurationComputeType::SUM: {
            // With nothing displayed this yields a single 0, whereas SWITCH yields an empty list;
            // MaxDistance and MaxDuration return 0 for both.
            float sum = 0;
            for (T* condition : shown) sum += condition->Value();
            return {sum};
        }
        case DistanceDurationComputeType::FIRST:
            break;
    }
    // FIRST takes the first condition of the unfiltered list. A distance is read from its level
    // table whether displayed or not; a duration that is not displayed gives 0, even if a later
    // one is displayed.
    const std::vector<T*> all = ConditionsOfType<T>(_gadgetBehaviour.Get());
    if (all.empty()) return {0};
    T* first = all.front();
    if constexpr (std::is_same_v<T, GadgetDistanceConditionBuilder>) {
        (void)distance;
        const GadgetBehaviourData* data =
            _gadgetBehaviour ? _gadgetBehaviour->GetGadgetBehaviourData() : nullptr;
        return {data ? data->GetGadgetValue(first->DistanceByLevel())
                     : GadgetBehaviourData::GetGadgetValue(1, first->DistanceByLevel())};
    } else {
        return {first->DisplayInformation() ? first->Value() : 0.0f};
    }
}

// Restarts the SWITCH sequence and rebuilds every cached figure, so it can be called again when
// the gadget's data changes.
void GraphicsGadgetBehaviourUI::Init() {
    if (!_gadgetBehaviour) _gadgetBehaviour = GetComponent<GadgetBehaviour>();
    _switchDistanceDurationIndex = 0;
    _maxDistances = BonusValues<GadgetDistanceConditionBuilder>(true);
    _maxDurations = BonusValues<GadgetDurationConditionBuilder>(false);
    const auto uses = UpdatedConditions<GadgetUseCountConditionBuilder>();
    _maxUseCount = 0;
    if (!uses.empty()) {
        GadgetUseCountConditionBuilder* first = uses.front();
        const GadgetBehaviourData* data =
            _gadgetBehaviour ? _gadgetBehaviour->GetGadgetBehaviourData() : nullptr;
        // The per-level table wins when there is data to read it with; otherwise the condition's
        // own count is used, which UpdatedConditions has just updated. No displayed condition
        // leaves 0.
        if (!first->UseCountByLevel().empty() && data) {
            _maxUseCount = CountOf(data->GetGadgetValue(first->UseCountByLevel()));
        } else {
            _maxUseCount = first->UseCount();
        }
    }
    const auto* charge = GetFirstStateBuilderOfType<GadgetChargeStateBuilder>();
    _maxCharge = charge ? charge->ChargeLimit() : 0;
    const auto* speed = GetFirstStateBuilderOfType<GadgetAddSpeedStateBuilder>();
    _isDepletionCharge = speed && speed->DecChargeType() != ChargeTypeEnum::NONE;
}

// Unlike Init, this leaves the conditions' modified stats untouched and falls back to
// BaseUseCount(), so modifiers are not applied twice by a caller that starts from it.
int32_t GraphicsGadgetBehaviourUI::GetBaseUseCount() const {
    GadgetUseCountConditionBuilder* first = nullptr;
    for (auto* condition :
         ConditionsOfType<GadgetUseCountConditionBuilder>(_gadgetBehaviour.Get())) {
        if (condition->DisplayInformation()) {
            first = condition;
            break;
        }
    }
    if (!first) return 0;
    const GadgetBehaviourData* data =
        _gadgetBehaviour ? _gadgetBehaviour->GetGadgetBehaviourData() : nullptr;
    if (data && !first->UseCountByLevel().empty()) {
        return CountOf(data->GetGadgetValue(first->UseCountByLevel()));
    }
    return first->BaseUseCount();
}

// An index past the end gives 0. With SWITCH values 20 and 40, the first use shows 20, the second
// 40 and a third 0. In the other modes the index stays 0.
float GraphicsGadgetBehaviourUI::MaxDistance() const {
    const size_t index = size_t(std::max(0, _switchDistanceDurationIndex));
    return index < _maxDistances.size() ? _maxDistances[index] : 0.0f;
}

float GraphicsGadgetBehaviourUI::MaxDuration() const {
    const size_t index = size_t(std::max(0, _switchDistanceDurationIndex));
    return index < _maxDurations.size() ? _maxDurations[index] : 0.0f;
}

void GraphicsGadgetBehaviourUI::ForceStart() {
    if (_activateGadgetSent) return;
    // Set before the bus lookup, so a call that finds no bus still counts as the one send. An
    // earlier explicit call turns the one from Start into a no-op.
    _activateGadgetSent = true;
    events::EventBus* bus = Bus();
    if (!bus) return;
    auto event = std::make_shared<ActivateGadgetUIEvent>();
    const GadgetBehaviourData* data =
        _gadgetBehaviour ? _gadgetBehaviour->GetGadgetBehaviourData() : nullptr;
    event->character = data ? data->character : engine::Ref<Character>();
    event->graphicsGadgetBehaviourUI = this;
    bus->DispatchEvent(event, true);
}

void GraphicsGadgetBehaviourUI::EnableAnimationForUI(Character*) {
    if (!_mainStateActivator || !_mainStateTerrain) return;
    _mainStateActivator->OnEnterUI(_mainStateTerrain->terrain);
}

// Ignores other racers and other kinds of state. The cast also rejects an activator without a
// related state, as casting null gives null.
void GraphicsGadgetBehaviourUI::OnDeactivateUIState(DeactivateUIStateEvent& event) {
    const Character* racer = event.character.Get();
    const GraphicGadgetStateActivator* activator = event.graphicGadgetStateActivator.Get();
    if (!racer || !racer->isPlayer || !activator) return;
    if (!dynamic_cast<const GadgetAddSpeedStateBuilder*>(activator->RelatedState())) return;
    if (_distanceDurationComputeType == DistanceDurationComputeType::SWITCH) {
        // Moves distances and durations on together; there is no wrap-around, and Init is what
        // brings it back to 0.
        ++_switchDistanceDurationIndex;
    }
}

}  // namespace game
