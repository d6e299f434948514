/*
 * Decides when a gadget's state machine may change state, from charge, distance, time, terrain or
 * use count. Each kind pairs a builder, which holds the registered settings and makes the
 * conditions, with a condition that reads one gadget's GadgetBehaviourData. MeetCondition is a
 * poll: the charge and on-terrain conditions only read, while the others keep progress or flags
 * between calls, so a call can change the next answer. The distance and use-count builders apply
 * the champ's modifiers first, because their conditions take the limit once, at construction.
 */
#include "race/gadgets/behaviour/gadget_conditions.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/terrain/terrain_type.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "gadgets/equipment.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"

namespace game {

REGISTER_TYPE(OperatorEnum) {
    type.Value("EQUALS", OperatorEnum::EQUALS);
    type.Value("SUPERIOR", OperatorEnum::SUPERIOR);
    type.Value("SUPERIOR_EQUALS", OperatorEnum::SUPERIOR_EQUALS);
    type.Value("INFERIOR", OperatorEnum::INFERIOR);
    type.Value("INFERIOR_EQUALS", OperatorEnum::INFERIOR_EQUALS);
}

REGISTER_TYPE(GadgetChargeConditionBuilder, AGadgetConditionBuilder) {
    type.Field("_operatorEnum", &GadgetChargeConditionBuilder::_operatorEnum);
    type.Field("_chargeValue", &GadgetChargeConditionBuilder::_chargeValue);
}
REGISTER_TYPE(GadgetDistanceConditionBuilder, AGadgetConditionBuilder) {
    using B = GadgetDistanceConditionBuilder;
    type.Field("_distance", &B::_distance);
    type.Field("distanceByLevel", &B::distanceByLevel);
    type.Field("_checkGlobalDistance", &B::_checkGlobalDistance);
    type.Field("_displayInformation", &B::_displayInformation);
}
REGISTER_TYPE(GadgetDurationConditionBuilder, AGadgetConditionBuilder) {
    using B = GadgetDurationConditionBuilder;
    type.Field("_duration", &B::_duration);
    type.Field("_checkGlobalDuration", &B::_checkGlobalDuration);
    type.Field("_displayInformation", &B::_displayInformation);
}
REGISTER_TYPE(GadgetEnterTerrainConditionBuilder, AGadgetConditionBuilder) {
    type.Field("_terrainType", &GadgetEnterTerrainConditionBuilder::_terrainType);
    type.Field("_eventBusScriptable", &GadgetEnterTerrainConditionBuilder::_eventBusScriptable,
               engine::FieldFlags::Optional);
}
REGISTER_TYPE(GadgetLeaveTerrainConditionBuilder, AGadgetConditionBuilder) {
    type.Field("_terrainType", &GadgetLeaveTerrainConditionBuilder::_terrainType);
}
REGISTER_TYPE(GadgetOnTerrainConditionBuilder, AGadgetConditionBuilder) {
    type.Field("_terrainType", &GadgetOnTerrainConditionBuilder::_terrainType);
}
REGISTER_TYPE(GadgetUseCountConditionBuilder, AGadgetConditionBuilder) {
    using B = GadgetUseCountConditionBuilder;
    type.Field("_useCount", &B::_useCount);
    type.Field("useCountByLevel", &B::useCountByLevel);
    type.Field("_displayInformation", &B::_displayInformation);
    type.Field("_canOverrideUseCount", &B::_canOverrideUseCount);
    type.Field("_eventBusScriptable", &B::_eventBusScriptable, engine::FieldFlags::Optional);
}

namespace {

// The bus fields are registered as optional; without one the event goes to the game's own bus.
// Callers test the result before dispatching.
events::EventBus* BusOf(const engine::Ref<events::EventBusScriptable>& holder) {
    if (events::EventBusScriptable* owner = holder.Get()) return &owner->GetEventBus();
    return GameEventBus();
}

// Compares the `terrain` value and not the address, so two TerrainType objects with the same value
// match. A null never matches, not even another null, so a champ on no terrain cannot satisfy a
// condition that names none.
bool SameTerrainType(const TerrainType* a, const TerrainType* b) {
    return a && b && a->terrain == b->terrain;
}

bool IsPlayer(const GadgetBehaviourData& data) {
    const Character* character = data.character.Get();
    return character && character->isPlayer;
}

}  // namespace

// ---- Charge ----------------------------------------------------------------------------

std::unique_ptr<pellwick::state_machine::AStateCondition>
GadgetChargeConditionBuilder::BuildCondition(const GadgetConditionParams& params) {
    return std::make_unique<GadgetChargeCondition>(params, this);
}

// Reads charge and threshold anew on each call and compares them without tolerance. With both at
// 50, EQUALS and the two inclusive operators hold while the strict ones do not; at a charge of
// 50.1 EQUALS fails.
bool GadgetChargeCondition::MeetCondition() {
    const float charge = _controlled->charge;
    const float value = _conditionBuilder->ChargeValue();
    switch (_conditionBuilder->GetOperatorEnum()) {
        case OperatorEnum::EQUALS:
            return charge == value;
        case OperatorEnum::SUPERIOR:
            return charge > value;
        case OperatorEnum::SUPERIOR_EQUALS:
            return charge >= value;
        case OperatorEnum::INFERIOR:
            return charge < value;
        case OperatorEnum::INFERIOR_EQUALS:
            return charge <= value;
    }
    return false;
}

// ---- Distance --------------------------------------------------------------------------

std::unique_ptr<pellwick::state_machine::AStateCondition>
GadgetDistanceConditionBuilder::BuildCondition(const GadgetConditionParams& params) {
    // The override is settled before the condition is made, because the constructor asks the
    // builder for the distance and keeps the answer.
    if (GadgetBehaviourData* data = params.controlled) {
        UpdateModifierOverridenStat(data->equipment.get(), data->character.Get());
    }
    return std::make_unique<GadgetDistanceCondition>(params, this);
}

void GadgetDistanceConditionBuilder::OverrideDistance(float distance) {
    _isDistanceOverriden = true;
    _overridenDistance = distance;
}

void GadgetDistanceConditionBuilder::UnoverrideDistance() {
    _isDistanceOverriden = false;
    _overridenDistance = 0;
}

// Works from the configured _distance and not from an earlier override, so repeated calls do not
// add up: with _distance 100 and a best modifier of 20 the override is 120 however often this
// runs. When no group is eligible the override is taken off. Without a modifier, or with a
// negative _distance, the present override is left as it stands.
void GadgetDistanceConditionBuilder::UpdateModifierOverridenStat(const Equipment* gadget,
                                                                 Character* character) {
    CharacterModifier* modifier = character ? character->characterModifier.Get() : nullptr;
    if (!modifier || _distance < 0) return;
    const Equipment* equipment = gadget ? gadget : modifier->CurrentEquipment().get();
    // Only the groups that concern this gadget may lengthen it.
    const auto eligible = equipment ? events::ModifierUtility::EligibleGroups(
                                          *equipment, modifier->RawDistanceContainer(), character)
                                    : events::GroupedRawDistanceModifierContainer{};
    if (eligible.Count() > 0) {
        OverrideDistance(events::ModifierUtility::GetBestDistanceModifier(eligible) + _distance);
    } else {
        UnoverrideDistance();
    }
}

std::optional<GadgetInformationData> GadgetDistanceConditionBuilder::GetGadgetInformationData(
    const GadgetBehaviourData&, const GadgetBehaviour&) const {
    if (!_displayInformation) return std::nullopt;
    GadgetInformationData info;
    info.values[GadgetInformationData::DISTANCE_VALUE] = _distance;
    return info;
}

// The distance is fixed here for the gadget's level, so a later override on the builder does not
// reach a condition already made.
GadgetDistanceCondition::GadgetDistanceCondition(const GadgetConditionParams& params,
                                                 GadgetDistanceConditionBuilder* builder)
    : AGenericStateCondition(params, builder) {
    const GadgetBehaviourData& data = *_controlled;
    _distance = data.GetGadgetValue(builder->DistanceByLevel());
    if (IsPlayer(data)) {
        engine::Log::Info(
            fmt::format("[Distance] Distance for gadget level {}: {}", data.gadgetLevel, _distance),
            "GadgetDistanceCondition");
    }
}

// Once met, it answers true from then on. Until then it measures ground covered from a start
// point: the gadget's startDistance in global mode, or the champ's position at the first poll in
// local mode. With a distance of 100 and a first poll at 250, the local form turns true at 350. A
// distance of 0 holds at that first poll, and a negative one never holds.
bool GadgetDistanceCondition::MeetCondition() {
    if (_met) return true;
    if (_distance < 0) return false;
    const Character* character = _controlled->character.Get();
    if (!character) return false;
    const float done = character->GetCurrentLengthDone();
    if (_conditionBuilder->CheckGlobalDistance()) {
        // A negative startDistance means no start to measure from yet, so the condition waits.
        if (_controlled->startDistance < 0) return false;
        _met = done - _controlled->startDistance >= _distance;
    } else {
        if (_startDistance < 0) _startDistance = done;
        _met = done - _startDistance >= _distance;
    }
    return _met;
}

// ---- Duration --------------------------------------------------------------------------

std::unique_ptr<pellwick::state_machine::AStateCondition>
GadgetDurationConditionBuilder::BuildCondition(const GadgetConditionParams& params) {
    return std::make_unique<GadgetDurationCondition>(params, this);
}

std::optional<GadgetInformationData> GadgetDurationConditionBuilder::GetGadgetInformationData(
    const GadgetBehaviourData&, const GadgetBehaviour&) const {
    if (!_displayInformation) return std::nullopt;
    GadgetInformationData info;
    info.values[GadgetInformationData::DURATION_VALUE] = _duration;
    return info;
}

// Unlike the distance condition, this one reads its limit from the builder at each call and does
// not latch. Local mode is a repeating timer: with a duration of 3 and a first poll at 10, it is
// false until 13, true for one call, then starts over at the next poll. Global mode has no reset
// and keeps holding once the duration has passed since startTime.
bool GadgetDurationCondition::MeetCondition() {
    const float duration = _conditionBuilder->Duration();
    if (duration < 0) return false;
    const Character* character = _controlled->character.Get();
    if (!character) return false;
    const float now = character->GetTimeSinceRaceStart();
    if (_conditionBuilder->CheckGlobalDuration()) return now - _controlled->startTime >= duration;
    if (_startTime < 0) _startTime = now;
    if (now - _startTime < duration) return false;
    // Cleared so that the next poll begins a new wait; left in place, the condition would hold on
    // every later call.
    _startTime = -1;
    return true;
}

// ---- Terrains --------------------------------------------------------------------------

std::unique_ptr<pellwick::state_machine::AStateCondition>
GadgetEnterTerrainConditionBuilder::BuildCondition(const GadgetConditionParams& params) {
    return std::make_unique<GadgetEnterTerrainCondition>(params, this);
}

void GadgetEnterTerrainConditionBuilder::TriggerEnterTerrain(GadgetBehaviourData& data) {
    if (events::EventBus* bus = BusOf(_eventBusScriptable)) {
        bus->DispatchEvent(
            EnterTerrainEvent{.gadgetBehaviourData = &data, .terrainType = _terrainType});
    }
}

// Sorts the terrain into bonus or malus by finding the transition this builder guards and reading
// the speed coefficient of its target state at the gadget's level. A coefficient of 0.8 gives
// malus, while 1 or 1.2 gives bonus. Bonus is also the answer when there is no initializer, no
// such transition, or a target without coefficients.
std::optional<GadgetInformationData> GadgetEnterTerrainConditionBuilder::GetGadgetInformationData(
    const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const {
    GadgetInformationData info;
    bool malus = false;
    if (AGadgetInitializer* initializer = behaviour.AbTestStateMachineInitializer()) {
        for (const auto& transition : initializer->Transitions()) {
            if (!transition) continue;
            const auto& conditions = transition->StateConditions();
            const bool holds = std::any_of(conditions.begin(), conditions.end(),
                                           [this](const auto& c) { return c.Get() == this; });
            if (!holds) continue;
            if (const auto* coefs = dynamic_cast<const IGadgetCoefs*>(transition->ToState())) {
                malus = data.GetGadgetValue(coefs->AddSpeedCoefs()) < 1;
            }
            // Only the first transition that uses this builder decides, even when its target has
            // no coefficients.
            break;
        }
    }
    info.terrains[malus ? GadgetInformationData::TERRAIN_MALUS
                        : GadgetInformationData::TERRAIN_BONUS] = _terrainType;
    return info;
}

// Keeps the first entry since the last poll and drops the rest: after entering A and then B
// between two polls, only A is compared. The event goes out here at once, not when MeetCondition
// reads the flag.
void GadgetEnterTerrainCondition::OnTerrainEnterEvent(const TerrainType* terrainType) {
    if (_pendingTerrainEnter) return;
    _pendingTerrainEnter = true;
    _enteredTerrain = SameTerrainType(terrainType, _conditionBuilder->GetTerrainType());
    if (_enteredTerrain) _conditionBuilder->TriggerEnterTerrain(*_controlled);
}

// Reading uses up the entry, so one entry gives at most one true answer. The pending flag is
// cleared even when the answer is false; otherwise an entry onto another terrain would block all
// later ones.
bool GadgetEnterTerrainCondition::MeetCondition() {
    const bool entered = _enteredTerrain;
    _enteredTerrain = false;
    _pendingTerrainEnter = false;
    return entered;
}

std::unique_ptr<pellwick::state_machine::AStateCondition>
GadgetLeaveTerrainConditionBuilder::BuildCondition(const GadgetConditionParams& params) {
    return std::make_unique<GadgetLeaveTerrainCondition>(params, this);
}

// Follows the same first-since-last-poll rule as entering, but sends no event.
void GadgetLeaveTerrainCondition::OnTerrainExit(const TerrainType* terrainType) {
    if (_pendingTerrainExit) return;
    _pendingTerrainExit = true;
    _leftTerrain = SameTerrainType(terrainType, _conditionBuilder->GetTerrainType());
}

// Consumes the exit, so a second call in a row answers false unless another matching exit came
// between.
bool GadgetLeaveTerrainCondition::MeetCondition() {
    const bool left = _leftTerrain;
    _leftTerrain = false;
    _pendingTerrainExit = false;
    return left;
}

std::unique_ptr<pellwick::state_machine::AStateCondition>
GadgetOnTerrainConditionBuilder::BuildCondition(const GadgetConditionParams& params) {
    return std::make_unique<GadgetOnTerrainCondition>(params, this);
}

// Tests the champ's current terrain with no memory, so it holds at each poll while the champ stays
// there, whereas the enter condition answers true once.
bool GadgetOnTerrainCondition::MeetCondition() {
    const Character* character = _controlled->character.Get();
    return character &&
           SameTerrainType(character->currentTerrain.Get(), _conditionBuilder->GetTerrainType());
}

// ---- Use count -------------------------------------------------------------------------

std::unique_ptr<pellwick::state_machine::AStateCondition>
GadgetUseCountConditionBuilder::BuildCondition(const GadgetConditionParams& params) {
    if (GadgetBehaviourData* data = params.controlled) {
        // The gadget's own count at its level, which added uses build on.
        _baseUseCountAtLevel = useCountByLevel.empty()
                                   ? _useCount
                                   : engine::TruncateToInt32(data->GetGadgetValue(useCountByLevel));
        // Needs _baseUseCountAtLevel from just above, since the modified count is worked out from
        // it. It also has to run before the constructor below reads the count from the builder.
        UpdateModifierOverridenStat(data->equipment.get(), data->character.Get());
    }
    return std::make_unique<GadgetUseCountCondition>(params, this);
}

// With _canOverrideUseCount off, both this call and the one that undoes it are ignored.
void GadgetUseCountConditionBuilder::OverrideUseCount(int32_t count) {
    if (!_canOverrideUseCount) return;
    _useCountOverrode = true;
    _overrodeUseCount = count;
}

void GadgetUseCountConditionBuilder::UnOverrideUseCount() {
    if (!_canOverrideUseCount) return;
    _useCountOverrode = false;
    _overrodeUseCount = 0;
}

void GadgetUseCountConditionBuilder::TriggerUseCountOver(GadgetBehaviourData& data) {
    if (events::EventBus* bus = BusOf(_eventBusScriptable)) {
        bus->DispatchEvent(UseCountOverEvent{.gadgetBehaviourData = &data});
    }
}

// The helper's answer is stored as the whole count, whereas the distance override adds the
// modifier to _distance itself. It is given the base count at the gadget's level and not the last
// override, so repeated calls do not pile up.
void GadgetUseCountConditionBuilder::UpdateModifierOverridenStat(const Equipment* gadget,
                                                                 Character* character) {
    CharacterModifier* modifier = character ? character->characterModifier.Get() : nullptr;
    if (!modifier || !_canOverrideUseCount) return;
    const Equipment* equipment = gadget ? gadget : modifier->CurrentEquipment().get();
    const auto& container = modifier->UseCountContainer();
    if (equipment &&
        events::ModifierUtility::IsEquipmentEligible(*equipment, container, character)) {
        OverrideUseCount(events::ModifierUtility::GetBestUsageModifierForEquipment(
            *equipment, container, character, _baseUseCountAtLevel));
    } else {
        UnOverrideUseCount();
    }
}

std::optional<GadgetInformationData> GadgetUseCountConditionBuilder::GetGadgetInformationData(
    const GadgetBehaviourData&, const GadgetBehaviour&) const {
    GadgetInformationData info;
    info.values[GadgetInformationData::USES_VALUE] = float(_useCount);
    return info;
}

// The limit is read once; the uses themselves are counted outside, in the currentUseCount of the
// gadget's data.
GadgetUseCountCondition::GadgetUseCountCondition(const GadgetConditionParams& params,
                                                 GadgetUseCountConditionBuilder* builder)
    : AGenericStateCondition(params, builder) {
    const GadgetBehaviourData& data = *_controlled;
    // An infinite count reads as the smallest integer: no limit.
    _useCount = engine::TruncateToInt32(data.GetGadgetValue(builder->UseCountByLevel()));
    if (IsPlayer(data)) {
        engine::Log::Info(fmt::format("[Use Count] Use Count for gadget level {}: {}",
                                      data.gadgetLevel, _useCount),
                          "GadgetUseCountCondition");
    }
}

// True means that uses remain, not that a limit was reached: with a count of 3 it holds at 0, 1
// and 2 uses and fails from 3 on. A count of 0 or less means no limit.
bool GadgetUseCountCondition::MeetCondition() {
    if (_useCount <= 0 || _controlled->currentUseCount < _useCount) return true;
    // The flag marks the first refusal and not the first call, so the event for a spent gadget
    // goes out once per condition however often it is polled afterwards.
    if (_firstConditionCall) {
        _firstConditionCall = false;
        _conditionBuilder->TriggerUseCountOver(*_controlled);
    }
    return false;
}

}  // namespace game
