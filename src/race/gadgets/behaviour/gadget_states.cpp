/*
 * Registers the gadget graph's types for reflection, tunes an authored graph from a row of gadget
 * data, and runs the states of the machine during a race. UpdateData pushes the row's counts,
 * distances, curves and charge limits into the builders, and the states later read them from
 * there. The running states share the behaviour data: start states record a distance or time,
 * charge states fill the charge, and add-speed states drain it. Progress is taken from
 * GadgetMeasure as a difference from a remembered baseline, so a state that uses it sets the
 * baseline on entry. Speed changes go to the champ's movement on entry or during updates and are
 * taken back on exit.
 */
#include "race/gadgets/behaviour/gadget_states.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/terrain/terrain_type.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gadgets/equipment.h"
#include "gamedata/game_curves.h"
#include "race/gadgets/behaviour/gadget_conditions.h"
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/race_character.h"

namespace game {

REGISTER_TYPE(ChargeTypeEnum) {
    type.Value("NONE", ChargeTypeEnum::NONE);
    type.Value("DURATION", ChargeTypeEnum::DURATION);
    type.Value("DISTANCE", ChargeTypeEnum::DISTANCE);
}

REGISTER_TYPE(AddSpeedCondition) {
    type.Value("DURATION", AddSpeedCondition::DURATION);
    type.Value("DISTANCE", AddSpeedCondition::DISTANCE);
}

REGISTER_TYPE(AGadgetStateBuilder, pellwick::state_machine::AStateBuilder) {}
// Registered on the base class, so the concrete condition builders do not list this field
// themselves.
REGISTER_TYPE(AGadgetConditionBuilder, engine::Object) {
    type.Field("_not", &AGadgetConditionBuilder::_not);
}
REGISTER_TYPE(AGadgetTransition, engine::Object) {
    type.Field("_fromState", &AGadgetTransition::_fromState);
    type.Field("_toState", &AGadgetTransition::_toState);
    type.Field("_stateConditions", &AGadgetTransition::_stateConditions);
}
REGISTER_TYPE(AGadgetInitializer, pellwick::state_machine::AStateMachineInitializer) {
    type.Field("_states", &AGadgetInitializer::_states);
    type.Field("_transitions", &AGadgetInitializer::_transitions);
    type.Field("_initialStateIndex", &AGadgetInitializer::_initialStateIndex);
}

// Adds no fields: the states, transitions and initial index come from the base, and the cached
// transition list is rebuilt at run time.
REGISTER_TYPE(GadgetBehaviourStateMachineInitializer, AGadgetInitializer) {}
REGISTER_TYPE(GadgetBehaviourStateTransition, AGadgetTransition) {}

REGISTER_TYPE(GadgetInactiveStateBuilder, AGadgetStateBuilder) {}
REGISTER_TYPE(GadgetStartDistanceStateBuilder, AGadgetStateBuilder) {}
REGISTER_TYPE(GadgetStartDurationStateBuilder, AGadgetStateBuilder) {}
REGISTER_TYPE(GadgetConsumeUseCountStateBuilder, AGadgetStateBuilder) {}
REGISTER_TYPE(GadgetChargeStateBuilder, AGadgetStateBuilder) {
    type.Field("_chargeType", &GadgetChargeStateBuilder::_chargeType);
    type.Field("_chargeLimit", &GadgetChargeStateBuilder::_chargeLimit);
}
REGISTER_TYPE(GadgetAddSpeedStateBuilder, AGadgetStateBuilder) {
    type.Field("_speedType", &GadgetAddSpeedStateBuilder::_speedType);
    type.Field("_displayInformation", &GadgetAddSpeedStateBuilder::_displayInformation);
    type.Field("_addSpeedCoefs", &GadgetAddSpeedStateBuilder::_addSpeedCoefs);
    type.Field("_deChargeType", &GadgetAddSpeedStateBuilder::_deChargeType);
    type.Field("_dechargeCoef", &GadgetAddSpeedStateBuilder::_dechargeCoef);
}
REGISTER_TYPE(DistanceToSpeedBoostCoef) {
    type.Field("boostConditionValue", &DistanceToSpeedBoostCoef::boostConditionValue);
    type.Field("speedBoostCoef", &DistanceToSpeedBoostCoef::speedBoostCoef);
    type.Field("customCoefs", &DistanceToSpeedBoostCoef::customCoefs);
}
// The boost index set through SetCurrentBoostIndex is run-time progress and is not among the
// registered fields.
REGISTER_TYPE(GadgetAddSpeedBoostStateBuilder, AGadgetStateBuilder) {
    using B = GadgetAddSpeedBoostStateBuilder;
    type.Field("_speedType", &B::_speedType);
    type.Field("_addSpeedCondition", &B::_addSpeedCondition);
    type.Field("_addSpeedCoefs", &B::_addSpeedCoefs);
    type.Field("_displayInformationIndex", &B::_displayInformationIndex);
    type.Field("_distanceToSpeedBoostCoefs", &B::_distanceToSpeedBoostCoefs);
}
REGISTER_TYPE(GadgetSpeedReplacementStateBuilder, AGadgetStateBuilder) {
    using B = GadgetSpeedReplacementStateBuilder;
    type.Field("_speedType", &B::_speedType);
    // The one field here registered as optional, so a replacement state may be authored without a
    // terrain.
    type.Field("_terrainTypeToSet", &B::_terrainTypeToSet, engine::FieldFlags::Optional);
    type.Field("_addSpeedCoefs", &B::_addSpeedCoefs);
}

namespace {

// Returns null when either the character or its movement is missing; callers test this one result
// in place of both.
CharacterMovement* MovementOf(const GadgetBehaviourData& data) {
    Character* character = data.character.Get();
    return character ? character->characterMovement.Get() : nullptr;
}

// Each speed type has its own slot on the movement, and the setters replace what is there.
// Whatever is set here has to be undone with the matching reset on exit, or the champ keeps the
// speed after the state ends.
void ApplySpeed(const GadgetBehaviourData& data, SpeedTypeEnum type, float value) {
    CharacterMovement* movement = MovementOf(data);
    if (!movement) return;
    if (type == SpeedTypeEnum::MULTIPLICATIVE) movement->SetGadgetSpeedBonus(value);
    if (type == SpeedTypeEnum::ADDITIVE) movement->SetSpeedAdd(value);
}

/// The displayed form of a speed value of `type`.
float DisplayedSpeed(SpeedTypeEnum type, float value) {
    switch (type) {
        case SpeedTypeEnum::MULTIPLICATIVE:
            return GadgetBehaviourData::GetGadgetPercentageFloat(value);
        case SpeedTypeEnum::ADDITIVE:
            return GadgetBehaviourData::GetGadgetSpeed(value);
    }
    // Reached for a type that is neither of the two, which then displays as 0.
    return 0;
}

// The neutral value depends on the type: a factor of 1 or an added speed of 0 changes nothing. So
// 0.9 is a malus when multiplicative but a bonus when additive, and the neutral value itself
// counts as a bonus.
bool IsBonus(SpeedTypeEnum type, float value) {
    if (type == SpeedTypeEnum::MULTIPLICATIVE) return value >= 1;
    if (type == SpeedTypeEnum::ADDITIVE) return value >= 0;
    return true;
}

}  // namespace

// Gives a reading counted from the start of the race, not from the start of a state, so callers
// subtract a baseline. The result is empty without a character or for NONE, which lets states with
// no charge type skip their work through the same test.
std::optional<float> GadgetMeasure(const GadgetBehaviourData& data, ChargeTypeEnum type) {
    Character* character = data.character.Get();
    if (!character) return std::nullopt;
    switch (type) {
        case ChargeTypeEnum::DURATION:
            return character->GetTimeSinceRaceStart();
        case ChargeTypeEnum::DISTANCE:
            return character->GetCurrentLengthDone();
        case ChargeTypeEnum::NONE:
            break;
    }
    return std::nullopt;
}

// ---- Initializer -----------------------------------------------------------------------

const std::vector<AGadgetTransition*>& GadgetBehaviourStateMachineInitializer::gadgetTransitions()
    const {
    // Built on the first call and then reused, so transitions added afterwards are not picked up.
    // An empty list is not remembered as done and leads to a new scan each time. The entries are
    // raw pointers, valid only as long as the transitions themselves.
    if (!_gadgetTransitions.empty()) return _gadgetTransitions;
    for (const auto& transition : Transitions()) {
        // The cast gives null for a transition of another type and for an empty reference, so both
        // are left out.
        if (auto* gadget = dynamic_cast<GadgetBehaviourStateTransition*>(transition.Get())) {
            _gadgetTransitions.push_back(gadget);
        }
    }
    return _gadgetTransitions;
}

std::vector<AGadgetTransition*> GadgetBehaviourStateMachineInitializer::GetTransitionsToState(
    const AGadgetStateBuilder* state) const {
    std::vector<AGadgetTransition*> found;
    for (AGadgetTransition* transition : gadgetTransitions()) {
        // Compares addresses, so the state must be the very builder from this graph and not an
        // equal copy.
        if (transition->ToState() == state) found.push_back(transition);
    }
    return found;
}

// Ignores case. An unknown name gives NONE, which GetTerrainSpeedStates takes to mean every
// terrain, so a misspelt name widens the selection instead of emptying it.
TrackTerrain GadgetBehaviourStateMachineInitializer::GetTerrain(std::string_view name) {
    const std::string lower = engine::ToLower(name);
    if (lower == "run") return TrackTerrain::RUN;
    if (lower == "swim") return TrackTerrain::SWIM;
    if (lower == "climb") return TrackTerrain::CLIMB;
    if (lower == "fly") return TrackTerrain::FLY;
    return TrackTerrain::NONE;
}

std::vector<GadgetAddSpeedStateBuilder*>
GadgetBehaviourStateMachineInitializer::GetTerrainSpeedStates(TrackTerrain terrain) const {
    std::vector<GadgetAddSpeedStateBuilder*> builders = GetStates<GadgetAddSpeedStateBuilder>();
    if (terrain == TrackTerrain::NONE) return builders;
    // Indexed by the numeric value of TrackTerrain, so the order must follow the enum. The empty
    // first entry is a placeholder, since NONE has already returned.
    static constexpr const char* names[] = {"", "run", "swim", "climb", "fly"};
    const std::string terrainName = names[int(terrain)];
    std::vector<GadgetAddSpeedStateBuilder*> found;
    for (GadgetAddSpeedStateBuilder* builder : builders) {
        // A state belongs to a terrain if its name contains the terrain's word or if a transition
        // into it tests for that terrain. For SWIM, a state named "FastSwim" matches by name,
        // while one named "Boost" needs an incoming on-terrain condition for swimming.
        bool matches = engine::ToLower(builder->Name()).find(terrainName) != std::string::npos;
        for (AGadgetTransition* transition : GetTransitionsToState(builder)) {
            for (const auto& condition : transition->StateConditions()) {
                auto* onTerrain = dynamic_cast<GadgetOnTerrainConditionBuilder*>(condition.Get());
                if (onTerrain && onTerrain->GetTerrainType() &&
                    onTerrain->GetTerrainType()->terrain == terrain) {
                    matches = true;
                }
            }
        }
        if (matches) found.push_back(builder);
    }
    return found;
}

void GadgetBehaviourStateMachineInitializer::FillFromCurve(
    const std::string& curveId, const char* step, std::vector<std::vector<float>*> arrays) const {
    // An empty id means the row has no such curve; the arrays keep their values and nothing is
    // logged. An id that cannot be resolved also leaves them alone but logs an error.
    if (curveId.empty()) return;
    std::shared_ptr<const gamedata::CurvePoints> points;
    if (!gamedata::GameCurvesGetter::TryGetCurve(curveId, points) || !points) {
        engine::Log::Error(std::string(step) + curveId, LOG_EMITTER);
        return;
    }
    if (points->empty()) return;
    for (std::vector<float>* array : arrays) {
        array->resize(13);
        // Array indices start at 0 and curve positions at level 1, so index 0 takes the curve's
        // value at 1 and index 12 its value at 13.
        for (size_t i = 0; i < 13; ++i) {
            (*array)[i] = gamedata::GameCurvesGetter::GetValueFromCurve(float(i + 1), *points);
        }
    }
}

// Overwrites the authored settings block by block, and the order matters: later blocks build on or
// replace what earlier ones wrote. For most plain numbers in the row, 0 means that the authored
// value stays.
void GadgetBehaviourStateMachineInitializer::UpdateData(
    const deterministic::SerializedGadgetDataItem& row) {
    using deterministic::GadgetBoostType;
    // Decides which of the blocks below run. It is separate from row.BoostType(), which supplies
    // the speed type of the states.
    const GadgetBoostType boostType = row.GetGadgetBoostType();
    const auto useCounts = GetTransitionConditions<GadgetUseCountConditionBuilder>();
    const std::string missingUses =
        "[GadgetBehaviourStateMachineInitializer.UpdateUseCount] No \"Use\" transition conditions "
        "found for " +
        Name() + "!";
    if (row.USE_COUNT != 0) {
        if (useCounts.empty()) engine::Log::Error(missingUses, LOG_EMITTER);
        for (auto* builder : useCounts) builder->SetUseCount(row.USE_COUNT);
    }
    // Has to follow the block above, because without a curve the array is filled from UseCount().
    // A row with 3 uses and no curve gives thirteen entries of 3.
    if (row.USE_COUNT_CURVE.empty()) {
        if (useCounts.empty()) engine::Log::Error(missingUses, LOG_EMITTER);
        for (auto* builder : useCounts) {
            builder->UseCountByLevel().assign(13, float(builder->UseCount()));
        }
    } else {
        std::vector<std::vector<float>*> arrays;
        for (auto* builder : useCounts) arrays.push_back(&builder->UseCountByLevel());
        FillFromCurve(row.USE_COUNT_CURVE, "[UpdateUseCountByLevel] Invalid curve id: ", arrays);
    }

    const auto distances = GetTransitionConditions<GadgetDistanceConditionBuilder>();
    // Evolutive gadgets are left out because the last block tells their distance conditions apart
    // by their authored distances. Writing one common distance here would make them all equal and
    // lose that order.
    if (boostType != GadgetBoostType::EVOLUTIVE_DISTANCE) {
        if (row.DISTANCE != 0) {
            for (auto* builder : distances) builder->SetDistance(float(row.DISTANCE));
        }
        if (row.DISTANCE_CURVE.empty()) {
            for (auto* builder : distances) {
                builder->DistanceByLevel().assign(13, float(row.DISTANCE));
            }
        } else {
            std::vector<std::vector<float>*> arrays;
            for (auto* builder : distances) arrays.push_back(&builder->DistanceByLevel());
            FillFromCurve(row.DISTANCE_CURVE, "[UpdateDistanceByLevel] Invalid curve id: ", arrays);
        }
    }

    for (const auto& state : States()) {
        // Finds the speed states through the interface they share, so a new state type is covered
        // as soon as it implements IStateSpeedType.
        if (auto* speed = dynamic_cast<IStateSpeedType*>(state.Get())) {
            speed->SetSpeedType(row.BoostType());
        }
    }

    // The global curve comes first because NONE selects all add-speed states; the terrain curves
    // then replace it where they apply. A swim state ends with the swim curve's values, or with
    // the global ones if the row has no swim curve. If a state matches several terrains, the last
    // one in this list with a usable curve wins.
    const std::pair<const std::string*, TrackTerrain> terrainCurves[] = {
        {&row.GLOBAL_SPEED_CURVE, TrackTerrain::NONE},
        {&row.RUN_SPEED_CURVE, TrackTerrain::RUN},
        {&row.SWIM_SPEED_CURVE, TrackTerrain::SWIM},
        {&row.CLIMB_SPEED_CURVE, TrackTerrain::CLIMB},
        {&row.FLY_SPEED_CURVE, TrackTerrain::FLY}};
    for (const auto& [curve, terrain] : terrainCurves) {
        std::vector<std::vector<float>*> arrays;
        for (auto* builder : GetTerrainSpeedStates(terrain))
            arrays.push_back(&builder->SpeedValues());
        FillFromCurve(*curve, "[UpdateLevelSpeed] Invalid curve id: ", arrays);
    }

    const auto boosts = GetStates<GadgetAddSpeedBoostStateBuilder>();
    if (boostType == GadgetBoostType::BOOST) {
        const std::string* curves[] = {&row.BOOST_SPEED_CURVE1, &row.BOOST_SPEED_CURVE2,
                                       &row.BOOST_SPEED_CURVE3};
        std::shared_ptr<const gamedata::CurvePoints> points;
        // At least one of the three curves must resolve; otherwise the steps and distances keep
        // their earlier values. The points fetched here serve only as the test, since
        // FillFromCurve looks each curve up again.
        const bool any =
            std::any_of(std::begin(curves), std::end(curves), [&](const std::string* id) {
                return !id->empty() && gamedata::GameCurvesGetter::TryGetCurve(*id, points);
            });
        if (any) {
            for (size_t k = 0; k < 3; ++k) {
                for (auto* builder : boosts) {
                    auto& steps = builder->DistanceToSpeedBoostCoefs();
                    // Curve k belongs to step k, so a graph with fewer than three steps logs an
                    // error for each missing one and the remaining steps are still filled.
                    if (k >= steps.size()) {
                        engine::Log::Error(
                            fmt::format("[{}] Invalid index: {}", "UpdateProgressiveLevelSpeed", k),
                            LOG_EMITTER);
                        continue;
                    }
                    FillFromCurve(*curves[k],
                                  "[UpdateLevelSpeed] Invalid curve id: ", {&steps[k].customCoefs});
                }
            }
            if (!boosts.empty()) {
                const int32_t bonus[] = {row.BONUS_DISTANCE_1, row.BONUS_DISTANCE_2};
                for (auto* builder : boosts) {
                    auto& steps = builder->DistanceToSpeedBoostCoefs();
                    for (size_t i = 0; i < 2; ++i) {
                        if (i + 1 >= steps.size()) {
                            engine::Log::Error(fmt::format("[{}] Invalid index: {}",
                                                           "UpgradeProgressiveDistance", i + 1),
                                               LOG_EMITTER);
                            continue;
                        }
                        // Shifted by one: the first step keeps its authored threshold, and each
                        // bonus distance says how far to run before the following step. The
                        // thresholds are increments, because the boost state restarts its count at
                        // every step.
                        steps[i + 1].boostConditionValue = float(bonus[i]);
                    }
                }
                // The whole boost lasts for the sum of the three stretches. With 100, 200 and 300
                // and a first threshold of 0, the steps begin at 0, 100 and 300, and the distance
                // conditions hold at 600.
                for (auto* builder : distances) {
                    builder->SetDistance(
                        float(row.BONUS_DISTANCE_1 + row.BONUS_DISTANCE_2 + row.BONUS_DISTANCE_3));
                }
            }
        }
    }

    std::vector<std::vector<float>*> replacements;
    for (auto* builder : GetStates<GadgetSpeedReplacementStateBuilder>()) {
        replacements.push_back(&builder->SpeedValues());
    }
    FillFromCurve(row.REPLACEMENT_SPEED_CURVE,
                  "[UpdateLevelSpeed] Invalid curve id: ", replacements);

    if (row.CHARGE_DISTANCE != 0) {
        // A LOADING gadget both waits for the charge and caps it at the same distance. LOAD_UNLOAD
        // takes only the cap, so its charge conditions keep their authored value.
        if (boostType == GadgetBoostType::LOADING) {
            for (auto* builder : GetTransitionConditions<GadgetChargeConditionBuilder>()) {
                builder->SetChargeValue(float(row.CHARGE_DISTANCE));
            }
        }
        if (boostType == GadgetBoostType::LOADING || boostType == GadgetBoostType::LOAD_UNLOAD) {
            for (auto* builder : GetStates<GadgetChargeStateBuilder>()) {
                builder->SetChargeLimit(float(row.CHARGE_DISTANCE));
            }
        }
    }

    if (row.DISTANCE != 0 && boostType == GadgetBoostType::EVOLUTIVE_DISTANCE) {
        // Sorts a copy, shortest first, so that the bonuses go by authored distance and not by
        // position in the graph. Conditions authored at 300, 100 and 200 receive the third, first
        // and second bonus. Equal distances keep their graph order thanks to the stable sort.
        std::vector<GadgetDistanceConditionBuilder*> sorted = distances;
        engine::StableSort(sorted.begin(), sorted.end(),
                           [](auto* a, auto* b) { return a->Distance() < b->Distance(); });
        const int32_t bonus[] = {row.BONUS_DISTANCE_1, row.BONUS_DISTANCE_2, row.BONUS_DISTANCE_3};
        // Conditions beyond the third keep their authored distance, and with fewer than three the
        // spare bonuses go unused.
        for (size_t i = 0; i < sorted.size() && i < 3; ++i) {
            sorted[i]->SetDistance(float(bonus[i]));
            sorted[i]->DistanceByLevel().assign(13, float(bonus[i]));
        }
    }
}

// ---- Builders --------------------------------------------------------------------------

float GadgetChargeStateBuilder::GetCapedCharge(float charge) const {
    // A limit of 0 or below means no cap: a charge of 120 stays 120, while a limit of 100 cuts it
    // to 100.
    if (_chargeLimit <= 0 || charge < _chargeLimit) return charge;
    return _chargeLimit;
}

std::optional<GadgetInformationData> GadgetChargeStateBuilder::GetGadgetInformationData(
    const GadgetBehaviourData&, const GadgetBehaviour& behaviour) const {
    if (_chargeType == ChargeTypeEnum::NONE) return std::nullopt;
    GadgetInformationData info;
    const auto* drain = behaviour.GetFirstStateBuilderByType<GadgetAddSpeedStateBuilder>();
    const bool duration = _chargeType == ChargeTypeEnum::DURATION;
    // If an add-speed state drains the charge, the player is shown how long a full charge lasts,
    // and otherwise how much it takes to fill. A limit of 100 drained at 2 per unit shows 50. Race
    // modifiers are not part of this figure.
    if (drain && drain->DecChargeType() != ChargeTypeEnum::NONE) {
        info.values[duration ? GadgetInformationData::DURATION_VALUE
                             : GadgetInformationData::DISTANCE_VALUE] =
            _chargeLimit / drain->DechargeCoef();
    } else {
        info.values[duration ? GadgetInformationData::CHARGE_DURATION_VALUE
                             : GadgetInformationData::CHARGE_DISTANCE_VALUE] = _chargeLimit;
    }
    return info;
}

bool GadgetAddSpeedStateBuilder::IsPositiveAddSpeedState() const {
    // Looks at the first entry alone, the one for level 1; an empty array is not positive.
    return !_addSpeedCoefs.empty() && _addSpeedCoefs.front() >= 1;
}

float GadgetAddSpeedStateBuilder::GetDisplayBonus(int32_t itemLevel) const {
    return DisplayedSpeed(_speedType,
                          GadgetBehaviourData::GetGadgetValue(itemLevel, _addSpeedCoefs));
}

std::optional<GadgetInformationData> GadgetAddSpeedStateBuilder::GetGadgetInformationData(
    const GadgetBehaviourData& data, const GadgetBehaviour&) const {
    GadgetInformationData info;
    // Returns an empty but present result, unlike the charge builder, which gives nullopt when it
    // has no charge type.
    if (!_displayInformation) return info;
    const float value = data.GetGadgetValue(_addSpeedCoefs);
    info.values[IsBonus(_speedType, value) ? GadgetInformationData::SPEED_BONUS
                                           : GadgetInformationData::SPEED_MALUS] =
        DisplayedSpeed(_speedType, value);
    return info;
}

// Copies the coefficients of the step chosen for display. With three steps the valid indices are 0
// to 2; outside them it logs an error, leaves the argument untouched and returns false, and the
// callers then report 0.
bool GadgetAddSpeedBoostStateBuilder::TryGetCustomCoefs(std::vector<float>& coefs) const {
    if (_displayInformationIndex < 0 ||
        size_t(_displayInformationIndex) >= _distanceToSpeedBoostCoefs.size()) {
        engine::Log::Error(
            fmt::format("failed to find correct distance To SpeedCoefs with index {} Range(0, {}",
                        _displayInformationIndex, int(_distanceToSpeedBoostCoefs.size()) - 1),
            "GadgetAddSpeedBoostStateBuilder");
        return false;
    }
    coefs = _distanceToSpeedBoostCoefs[size_t(_displayInformationIndex)].customCoefs;
    return true;
}

float GadgetAddSpeedBoostStateBuilder::GetGadgetValue(int32_t itemLevel) const {
    std::vector<float> coefs;
    if (!TryGetCustomCoefs(coefs)) return 0;
    return GadgetBehaviourData::GetGadgetValue(itemLevel, coefs);
}

// The same lookup as GetGadgetValue, but converted to the form shown to the player.
float GadgetAddSpeedBoostStateBuilder::GetDisplayBonus(int32_t itemLevel) const {
    std::vector<float> coefs;
    if (!TryGetCustomCoefs(coefs)) return 0;
    return DisplayedSpeed(_speedType, GadgetBehaviourData::GetGadgetValue(itemLevel, coefs));
}

std::optional<GadgetInformationData> GadgetAddSpeedBoostStateBuilder::GetGadgetInformationData(
    const GadgetBehaviourData& data, const GadgetBehaviour&) const {
    GadgetInformationData info;
    // With an invalid display index the entry is still written, with the value 0.
    info.values[GadgetInformationData::SPEED_BONUS] = GetDisplayBonus(data.gadgetLevel);
    return info;
}

float GadgetSpeedReplacementStateBuilder::GetDisplayBonus(int32_t itemLevel) const {
    return DisplayedSpeed(_speedType,
                          GadgetBehaviourData::GetGadgetValue(itemLevel, _addSpeedCoefs));
}

std::optional<GadgetInformationData> GadgetSpeedReplacementStateBuilder::GetGadgetInformationData(
    const GadgetBehaviourData& data, const GadgetBehaviour&) const {
    GadgetInformationData info;
    info.values[GadgetInformationData::SPEED_BONUS] = GetDisplayBonus(data.gadgetLevel);
    return info;
}

// ---- States ----------------------------------------------------------------------------

void GadgetStartDistanceState::Enter() {
    AGadgetState::Enter();
    // Without a character the previous start distance stays in place. Entering again moves the
    // start, which restarts every condition that checks the global distance.
    if (auto measure = GadgetMeasure(Data(), ChargeTypeEnum::DISTANCE)) {
        Data().startDistance = *measure;
    }
}

void GadgetStartDurationState::Enter() {
    AGadgetState::Enter();
    if (auto measure = GadgetMeasure(Data(), ChargeTypeEnum::DURATION)) Data().startTime = *measure;
}

void GadgetConsumeUseCountState::Enter() {
    AGadgetState::Enter();
    // Counts entries and not time spent in the state; the use-count conditions compare against
    // this total.
    ++Data().currentUseCount;
}

void GadgetChargeState::Enter() {
    AGadgetState::Enter();
    // Takes only the baseline. The shared charge is not cleared, so a second stay goes on from
    // where the first left it.
    if (auto measure = GadgetMeasure(Data(), Builder().ChargeType())) _prevCharge = *measure;
}

void GadgetChargeState::OnUpdate() {
    const auto measure = GadgetMeasure(Data(), Builder().ChargeType());
    // Returns before the baseline moves, so progress made while there is no reading is counted
    // with the next one.
    if (!measure) return;
    // Adds what was gained since the last update. With a charge of 90, a gain of 20 and a limit of
    // 100, the sum of 110 is stored as 100; the baseline moves on all the same, so the excess is
    // not saved for later.
    const float charged = Data().charge + (*measure - _prevCharge);
    Data().charge = Builder().GetCapedCharge(charged);
    _prevCharge = *measure;
}

void GadgetAddSpeedState::Enter() {
    AGadgetState::Enter();
    GadgetAddSpeedStateBuilder& builder = Builder();
    ApplySpeed(Data(), builder.SpeedType(), Data().GetGadgetValue(builder.AddSpeedCoefs()));
    if (auto measure = GadgetMeasure(Data(), builder.DecChargeType())) _prevCharge = *measure;
    // Set before the early returns below, so that a missing modifier, equipment or charge state
    // leaves the drain unscaled.
    _modifierDechargeCoef = 1;
    Character* character = Data().character.Get();
    CharacterModifier* modifier = character ? character->characterModifier.Get() : nullptr;
    // The modifiers only slow the drain, so a state that does not drain needs none of the lookups
    // that follow.
    if (builder.DecChargeType() == ChargeTypeEnum::NONE || !modifier) return;
    const Equipment* equipment = modifier->CurrentEquipment().get();
    if (!equipment) return;
    const auto eligible = events::ModifierUtility::EligibleGroups(
        *equipment, modifier->RawDistanceContainer(), character);
    if (eligible.Count() == 0) return;
    const float best = events::ModifierUtility::GetBestDistanceModifier(eligible);
    GadgetBehaviour* behaviour = Data().gadgetBehaviour.Get();
    GraphicsGadgetBehaviourUI* bridge =
        behaviour ? behaviour->GetGraphicsGadgetBehaviourUI() : nullptr;
    auto* charge =
        bridge ? bridge->GetFirstStateBuilderOfType<GadgetChargeStateBuilder>() : nullptr;
    if (!charge) return;
    const float limit = charge->ChargeLimit();
    const float m = best;
    // Stretches a full charge by the modifier's distance m. With a limit of 100 and m at 50 the
    // factor is 100 / 150, about 0.67, so at a coefficient of 1 the charge lasts 150 units instead
    // of 100. The test avoids a division by zero.
    if (m + limit != 0) _modifierDechargeCoef = limit / (m + limit);
}

void GadgetAddSpeedState::OnUpdate() {
    const auto measure = GadgetMeasure(Data(), Builder().DecChargeType());
    if (!measure) return;
    // Ten units of progress at a coefficient of 2 and a modifier factor of 0.5 drain 10 from the
    // charge. Without a decharge type there is no reading, and the charge is left alone.
    const float drained =
        (*measure - _prevCharge) * Builder().DechargeCoef() * _modifierDechargeCoef;
    // Stops at 0, so a long update cannot leave a debt that the next charging would first have to
    // pay off.
    Data().charge = std::max(0.0f, Data().charge - drained);
    _prevCharge = *measure;
}

void GadgetAddSpeedState::Exit() {
    AGadgetState::Exit();
    CharacterMovement* movement = MovementOf(Data());
    if (!movement) return;
    // Resets only the slot that Enter filled, leaving a speed of the other type as it is.
    if (Builder().SpeedType() == SpeedTypeEnum::MULTIPLICATIVE) movement->ResetGadgetSpeedBonus();
    if (Builder().SpeedType() == SpeedTypeEnum::ADDITIVE) movement->ResetSpeedAdd();
}

// The index is kept both here and on the builder. Changing it only through this method keeps the
// two copies equal; OnUpdate itself goes by the state's copy.
void GadgetAddSpeedBoostState::SetCurrentBoostIndex(int32_t index) {
    _currentBoostIndex = index;
    Builder().SetCurrentBoostIndex(index);
}

void GadgetAddSpeedBoostState::Enter() {
    // The index and baseline are set before the base class enters, while the other states here
    // call the base first. No speed is applied yet: even a first step with a threshold of 0 waits
    // for the first update.
    SetCurrentBoostIndex(0);
    const ChargeTypeEnum measureType =
        Builder().AddSpeedConditionEnum() == AddSpeedCondition::DURATION ? ChargeTypeEnum::DURATION
                                                                         : ChargeTypeEnum::DISTANCE;
    _startCondition = GadgetMeasure(Data(), measureType).value_or(0.0f);
    AGadgetState::Enter();
}

void GadgetAddSpeedBoostState::OnUpdate() {
    GadgetAddSpeedBoostStateBuilder& builder = Builder();
    const auto& steps = builder.DistanceToSpeedBoostCoefs();
    // Past the last step there is nothing more to reach, and the last speed applied stays until
    // Exit.
    if (_currentBoostIndex < 0 || size_t(_currentBoostIndex) >= steps.size()) return;
    const ChargeTypeEnum measureType =
        builder.AddSpeedConditionEnum() == AddSpeedCondition::DURATION ? ChargeTypeEnum::DURATION
                                                                       : ChargeTypeEnum::DISTANCE;
    const float measure = GadgetMeasure(Data(), measureType).value_or(0.0f);
    const DistanceToSpeedBoostCoef& step = steps[size_t(_currentBoostIndex)];
    // Each threshold counts from the previous step, and one update passes one step at most,
    // however far the champ has come.
    if (measure - _startCondition < step.boostConditionValue) return;
    // Restarts from the actual reading, so overshoot is not credited. If a threshold of 100 is
    // noticed at 107, a following one of 200 is reached at 307.
    _startCondition = measure;
    SetCurrentBoostIndex(_currentBoostIndex + 1);
    // The step's own per-level coefficients are used only if there are as many as the base ones;
    // otherwise the base value is scaled. A base of 1.2 and a step coefficient of 1.5 give 1.8.
    // The reference still points to the step just reached, although the index has moved on.
    const float value = step.customCoefs.size() == builder.AddSpeedCoefs().size()
                            ? Data().GetGadgetValue(step.customCoefs)
                            : Data().GetGadgetValue(builder.AddSpeedCoefs()) * step.speedBoostCoef;
    ApplySpeed(Data(), builder.SpeedType(), value);
    builder.UpdateState(*this);
}

void GadgetAddSpeedBoostState::Exit() {
    AGadgetState::Exit();
    CharacterMovement* movement = MovementOf(Data());
    if (!movement) return;
    if (Builder().SpeedType() == SpeedTypeEnum::ADDITIVE) movement->ResetSpeedAdd();
    if (Builder().SpeedType() == SpeedTypeEnum::MULTIPLICATIVE) movement->ResetGadgetSpeedBonus();
}

void GadgetSpeedReplacementState::Enter() {
    AGadgetState::Enter();
    Character* character = Data().character.Get();
    CharacterMovement* movement = MovementOf(Data());
    if (movement && character) {
        // Replaces the champ's base speed with its speed on the chosen terrain. The coefficient
        // applied next goes to a separate slot, so both are in force during the stay.
        movement->SetOverrideSpeed(character->GetSpeedByTerrain(Builder().TerrainTypeToSet()));
    }
    ApplySpeed(Data(), Builder().SpeedType(), Data().GetGadgetValue(Builder().AddSpeedCoefs()));
}

void GadgetSpeedReplacementState::Exit() {
    AGadgetState::Exit();
    CharacterMovement* movement = MovementOf(Data());
    if (!movement) return;
    // Undoes the replaced speed as well as the bonus; leaving out either would carry it over into
    // the next state.
    movement->ResetOverrideSpeed();
    if (Builder().SpeedType() == SpeedTypeEnum::ADDITIVE) movement->ResetSpeedAdd();
    movement->ResetGadgetSpeedBonus();
}

}  // namespace game
