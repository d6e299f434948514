/*
 * Applies gadget speed effects in a race simulation, decides when a gadget may be used and logs
 * what happens as events on the competitor. A state's OnEnter goes through AGadgetSpeedState,
 * which adds the additive modifier and logs the bonus, before the concrete state does its own
 * work; OnExit follows the same order. Use counts, stack counts and the charge gauge live in the
 * shared parameters, where states and transitions both read them. The gauge's level is worked out
 * from the distance raced, so each StartCharge needs a StopCharge to keep the result. Events are
 * appended in call order, so moving a call changes the log.
 */
#include "race/simulation/gadgets/gadget_speed_states.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/numeric.h"
#include "engine/text/number_format.h"
#include "race/simulation/gadgets/gadget_events.h"

namespace game::deterministic {
namespace {

using engine::ShortestText;

// Stands for "no end" both in a bonus distance and in the upper end of a transition's time range.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// CurrentTerrainData is dereferenced unchecked, so the competitor must already be on a segment.
DeterministicTerrain TerrainOf(const DeterministicCompetitorState& competitor) {
    return competitor.CurrentTerrainData->terrainType;
}

// Builds the event in place from the arguments after the competitor. Where an event's constructor
// itself takes the competitor, as StartChargeGadgetEvent's does, it has to be passed twice.
template <class E, class... A>
void Record(DeterministicCompetitorState& competitor, A&&... arguments) {
    competitor.Events.push_back(std::make_shared<E>(std::forward<A>(arguments)...));
}

// For events that are default constructed and carry their terrain in a public field. The terrain
// is a parameter because StackBonusSpeedState::OnExit may log a different one than the current
// segment's.
template <class E>
void RecordOnTerrain(DeterministicCompetitorState& competitor, DeterministicTerrain terrain) {
    auto event = std::make_shared<E>();
    event->terrain = terrain;
    competitor.Events.push_back(std::move(event));
}

// Hands out the shared gauge itself, not a copy, so what ChargeTransferState starts or stops is
// what IsChargedTransition reads. The pointer is null if no gauge was found; callers must check
// it.
std::shared_ptr<GadgetChargeParameter> ChargeOf(DeterministicStateMachineParameters& parameters) {
    std::shared_ptr<GadgetChargeParameter> charge;
    parameters.TryGetSharedParameter(GadgetChargeParameter::CHARGE_PARAMETER, charge);
    return charge;
}

// Drops the lookup's result, so a caller cannot tell a missing count from a stored 0. Use
// TryGetSharedParameter directly where that difference matters, as CanUseGadgetTransition does.
int32_t SharedInt(const DeterministicStateMachineParameters& parameters, std::string_view key) {
    int32_t value = 0;
    parameters.TryGetSharedParameter(key, value);
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameters and the charge gauge

GadgetBonusSpeedParameter::GadgetBonusSpeedParameter(std::string countKey,
                                                     float speedMultiplicative, float speedAdditive,
                                                     std::string bonusDistanceKey,
                                                     float bonusDistance)
    : ABonusSpeedParameter(std::move(countKey), std::move(bonusDistanceKey)),
      bonusDistance(bonusDistance < 0 ? kInfinity : bonusDistance),
      speedMultiplicative(speedMultiplicative),
      speedAdditive(speedAdditive) {}

// Leaves both keys unset and the additive term at 0. Going through the full constructor keeps the
// rule that a negative distance becomes infinity.
GadgetBonusSpeedParameter::GadgetBonusSpeedParameter(float speedMultiplicative, float bonusDistance)
    : GadgetBonusSpeedParameter({}, speedMultiplicative, 0, {}, bonusDistance) {}

bool GadgetBonusSpeedParameter::TryGetSpeedMultiplicative(DeterministicRaceState&,
                                                          DeterministicCompetitorState&,
                                                          DeterministicStateMachineParameters&,
                                                          float& factor) const {
    factor = speedMultiplicative;
    return true;
}

bool GadgetBonusSpeedParameter::TryGetBonusDistance(DeterministicRaceState&,
                                                    DeterministicCompetitorState&,
                                                    DeterministicStateMachineParameters&,
                                                    float& distance) const {
    distance = bonusDistance;
    return true;
}

// Scales the base factor by the curve's value at the current stack count: with a base of 1.2 and a
// curve value of 0.5 the factor is 1.2 * (1 + 0.5) = 1.8. Without a curve the bonus is 0 and the
// base factor stands.
bool StackBonusSpeedParameter::TryGetSpeedMultiplicative(
    DeterministicRaceState&, DeterministicCompetitorState&,
    DeterministicStateMachineParameters& parameters, float& factor) const {
    int32_t count = 0;
    if (!parameters.TryGetSharedParameter(DeterministicSharedParameterKeys::CURRENT_STACK_COUNT_KEY,
                                          count)) {
        // The base factor is filled in even though the result is false; AGadgetSpeedState::OnEnter
        // discards it in that case and logs a factor of 1.
        factor = speedMultiplicative;
        return false;
    }
    const float bonus = _stackBonusCurve ? gamedata::GameCurvesGetter::GetValueFromCurve(
                                               static_cast<float>(count), *_stackBonusCurve)
                                         : 0.0f;
    factor = speedMultiplicative * (1 + bonus);
    return true;
}

// Adds the progress since StartCharge to the stored level. Started at 0.2 with a rate of 0.01, the
// gauge reads 0.2 + 0.01 * 50 = 0.7 after 50 units, and after 90 units the sum of 1.1 is capped to
// 1.
float GadgetChargeParameter::CurrentChargeValue(const DeterministicCompetitorState& competitor) const {
    // An idle gauge ignores the distance raced, so the level stays put between charge states.
    if (_chargePerMeter == 0) return _currentCharge;
    const float value =
        _currentCharge + _chargePerMeter * (competitor.DistanceDone - _startDistance);
    return std::max(std::min(value, MAX_CHARGE), 0.0f);
}

// The distance is that of a whole sweep between 0 and 1, not of what is left: 200 gives a rate of
// 0.005, or -0.005 when discharging. It must not be 0, and an infinite distance gives a rate of 0,
// which reads as idle. Call StopCharge first if a charge is running, because moving _startDistance
// drops progress that was not stored.
void GadgetChargeParameter::StartCharge(const DeterministicCompetitorState& competitor,
                                        float distance, ChargeMode mode) {
    _startDistance = competitor.DistanceDone;
    _chargePerMeter = 1.0f / distance;
    if (mode == ChargeMode::Discharge) _chargePerMeter = -_chargePerMeter;
}

void GadgetChargeParameter::StopCharge(const DeterministicCompetitorState& competitor) {
    // The level has to be stored while the rate is still set; with the rate cleared first,
    // CurrentChargeValue would return the old level and the progress would be lost.
    _currentCharge = CurrentChargeValue(competitor);
    _chargePerMeter = 0;
}

float GadgetChargeParameter::DistanceToComplete(const DeterministicCompetitorState& competitor) const {
    // Also guards the division below.
    if (_chargePerMeter == 0) return 0;
    const float goal = _chargePerMeter > 0 ? 1.0f : 0.0f;
    return (goal - CurrentChargeValue(competitor)) / _chargePerMeter;
}

// Predicts when a rising gauge gets to the target if the present speed holds. From level 0.5 to 1
// at a rate of 0.01 and a speed of 20 this is 0.5 / 0.01 / 20 = 2.5. On false, time is 0 and means
// nothing.
bool GadgetChargeParameter::TryGetTimeToReach(float target,
                                              const DeterministicCompetitorState& competitor,
                                              float& time) const {
    time = 0;
    // A target outside 0 to 1 could not be met, since the level is clamped to the same range.
    target = std::max(std::min(target, MAX_CHARGE), 0.0f);
    const float level = CurrentChargeValue(competitor);
    // A level at or above the target counts as reached now, whichever way the gauge is moving.
    if (target - level <= 0) return true;
    // Idle or draining below the target, the gauge will not get there; this also keeps a zero rate
    // out of the division.
    if (_chargePerMeter <= 0) return false;
    time = (target - level) / _chargePerMeter / competitor.Speed();
    return true;
}

// Prints the stored fields, so during a charge the first number is the level at its start, not
// what CurrentChargeValue gives.
std::string GadgetChargeParameter::ToString() const {
    return "current.Chg:" + engine::FormatFloat(_currentCharge, "F2") +
           " Chg.Meter:" + engine::FormatFloat(_chargePerMeter, "F2") +
           " StartDist:" + engine::FormatFloat(_startDistance, "F2");
}

// ---------------------------------------------------------------------------------------------
// States

template <class Node, class Parameter>
void AGadgetSpeedState<Node, Parameter>::OnEnter(DeterministicRaceState& race,
                                                 DeterministicCompetitorState& competitor,
                                                 DeterministicStateMachineParameters& parameters,
                                                 Parameter& parameter) {
    ABonusSpeedState<Node, Parameter>::OnEnter(race, competitor, parameters, parameter);
    // The modifier is kept in the parameter because OnExit has to remove this very object. It is
    // created even for a term of 0, so there is one to remove on exit. Entering again with the
    // same parameter before exiting would overwrite the pointer and leave the first modifier
    // without a handle.
    parameter.SpeedAdditiveAlteration =
        std::make_shared<OpFloatModifier>(Operator::Add, parameter.speedAdditive, 0);
    competitor.AdditiveOperand().AddModifier(parameter.SpeedAdditiveAlteration);
    float distance = 0;
    float factor = 1;
    // A refused lookup is logged as neutral values, distance 0 and factor 1, whatever the call
    // wrote to its output.
    if (!parameter.TryGetBonusDistance(race, competitor, parameters, distance)) distance = 0;
    if (!parameter.TryGetSpeedMultiplicative(race, competitor, parameters, factor)) factor = 1;
    Record<GadgetBonusSpeedEnterEvent>(competitor, distance, factor, TerrainOf(competitor));
}

template <class Node, class Parameter>
void AGadgetSpeedState<Node, Parameter>::OnExit(DeterministicRaceState& race,
                                                DeterministicCompetitorState& competitor,
                                                DeterministicStateMachineParameters& parameters,
                                                Parameter& parameter) {
    ABonusSpeedState<Node, Parameter>::OnExit(race, competitor, parameters, parameter);
    competitor.AdditiveOperand().RemoveModifier(parameter.SpeedAdditiveAlteration);
    std::string key;
    int32_t useCount = 0;
    // Keeps the logged pair consistent: the key is named only if its count was found, otherwise
    // the event carries an empty key and 0.
    if (!parameter.countKey.empty() &&
        parameters.TryGetSharedParameter(parameter.countKey, useCount)) {
        key = parameter.countKey;
    } else {
        useCount = 0;
    }
    Record<GadgetBonusSpeedExitEvent>(
        competitor, key, useCount,
        SharedInt(parameters, DeterministicSharedParameterKeys::DEFAULT_USE_COUNT_KEY));
}

// The template's OnEnter and OnExit are defined in this source file, so other files cannot
// instantiate them. A new state built on AGadgetSpeedState needs its own line here, below the
// definitions, or linking fails.
template class AGadgetSpeedState<GadgetSpeedState, GadgetBonusSpeedParameter>;
template class AGadgetSpeedState<BoostSpeedState, GadgetBoostSpeedParameter>;
template class AGadgetSpeedState<ChargeTransferState, ChargeBonusSpeedParameter>;
template class AGadgetSpeedState<StackBonusSpeedState, StackBonusSpeedParameter>;

void GadgetSpeedState::OnEnter(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                               DeterministicStateMachineParameters& parameters,
                               GadgetBonusSpeedParameter& parameter) {
    // The qualified name calls the base version directly; a plain OnEnter would call this override
    // again. The bonus enter event therefore comes before the equip event.
    AGadgetSpeedState::OnEnter(race, competitor, parameters, parameter);
    RecordOnTerrain<EquipGadgetEvent>(competitor, TerrainOf(competitor));
}

void GadgetSpeedState::OnExit(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                              DeterministicStateMachineParameters& parameters,
                              GadgetBonusSpeedParameter& parameter) {
    AGadgetSpeedState::OnExit(race, competitor, parameters, parameter);
    RecordOnTerrain<UnequipGadgetEvent>(competitor, TerrainOf(competitor));
}

void BoostSpeedState::OnEnter(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                              DeterministicStateMachineParameters& parameters,
                              GadgetBoostSpeedParameter& parameter) {
    AGadgetSpeedState::OnEnter(race, competitor, parameters, parameter);
    RecordOnTerrain<EquipGadgetEvent>(competitor, TerrainOf(competitor));
    // The boost index is logged on entry only; OnExit adds no boost event of its own.
    Record<GadgetBoostEnterEvent>(competitor, parameter.boostIndex);
}

void BoostSpeedState::OnExit(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                             DeterministicStateMachineParameters& parameters,
                             GadgetBoostSpeedParameter& parameter) {
    AGadgetSpeedState::OnExit(race, competitor, parameters, parameter);
    RecordOnTerrain<UnequipGadgetEvent>(competitor, TerrainOf(competitor));
}

// Starts the gauge after the common speed handling. Both the gauge and a bonus distance are
// required here, and a missing one throws.
void ChargeTransferState::OnEnter(DeterministicRaceState& race,
                                  DeterministicCompetitorState& competitor,
                                  DeterministicStateMachineParameters& parameters,
                                  ChargeBonusSpeedParameter& parameter) {
    AGadgetSpeedState::OnEnter(race, competitor, parameters, parameter);
    const auto charge = ChargeOf(parameters);
    if (!charge) {
        throw std::invalid_argument(
            "ERROR AT ChargeTransferState.OnEnter(...) | Could not fetch GadgetChargeParameter");
    }
    float distance = 0;
    if (!parameter.TryGetBonusDistance(race, competitor, parameters, distance)) {
        throw std::invalid_argument(
            "ERROR AT ChargeTransferState.OnEnter(...) | Could not fetch BonusDistance");
    }
    // Has to come before everything below: the end position, the remaining distance and the logged
    // mode all depend on the new rate.
    charge->StartCharge(competitor, distance, parameter.chargeMode);
    if (!parameter.bonusDistanceKey.empty()) {
        // Stores an absolute position on the track that allows for a partly filled gauge. Charging
        // over 100 units from 0.4 at position 500 gives 500 + 60 = 560, where the full distance
        // would give 600.
        parameters.SetSharedParameter(parameter.bonusDistanceKey,
                                      competitor.DistanceDone + charge->DistanceToComplete(competitor));
    }
    // Carries the remaining distance, 60 in the example above, while the bonus event logged by the
    // base holds the full 100.
    Record<GadgetChargeTransferEnterEvent>(
        competitor, charge->CurrentChargeValue(competitor), charge->DistanceToComplete(competitor),
        charge->ChargePerMeter() > 0 ? GadgetChargeTransferMode::Charge
                                     : GadgetChargeTransferMode::Discharge);
    Record<StartChargeGadgetEvent>(competitor, competitor, *charge);
}

void ChargeTransferState::OnExit(DeterministicRaceState& race,
                                 DeterministicCompetitorState& competitor,
                                 DeterministicStateMachineParameters& parameters,
                                 ChargeBonusSpeedParameter& parameter) {
    AGadgetSpeedState::OnExit(race, competitor, parameters, parameter);
    const auto charge = ChargeOf(parameters);
    if (!charge) {
        throw std::invalid_argument(
            "ERROR AT ChargeTransferState.OnExit(...) | Could not fetch GadgetChargeParameter");
    }
    // Stores the level reached and makes the gauge idle, so that distance raced after this state
    // no longer changes it.
    charge->StopCharge(competitor);
    const float level = charge->CurrentChargeValue(competitor);
    Record<GadgetChargeTransferExitEvent>(competitor, level);
    competitor.Events.push_back(std::make_shared<EndChargeGadgetEvent>());
    // Compared with a tolerance because the level comes from a float rate times a distance and may
    // end just short of 1.
    if (engine::Approximately(1.0f, level)) Record<GadgetChargedEvent>(competitor);
}

namespace {

// One reading of the stack counts, kept so that the old count can still be logged after the shared
// one is overwritten. All zeros means no stacks and no change.
struct StackValues {
    int32_t current = 0;
    int32_t maximum = 0;
    int32_t change = 0;
};

// Collects the count, its cap and the signed change for one terrain. The caller picks the terrain,
// because entry and exit may look at different segments.
StackValues ReadStacks(const DeterministicStateMachineParameters& parameters,
                       DeterministicTerrain terrain) {
    StackValues values;
    values.current = SharedInt(parameters, DeterministicSharedParameterKeys::CURRENT_STACK_COUNT_KEY);
    values.maximum = SharedInt(parameters, DeterministicSharedParameterKeys::MAX_STACK_COUNT_KEY);
    // A pointer to a const table, so it is read in place and cannot be altered from here.
    std::shared_ptr<const StackGadgetStateMachineExtraData::StacksByTerrain> stacks;
    parameters.TryGetSharedParameter(DeterministicSharedParameterKeys::BONUS_STACK_BY_TERRAIN_KEY,
                                     stacks);
    if (stacks) {
        // The start marker's terrain has no entry: no change.
        const auto found = stacks->find(terrain);
        if (found != stacks->end()) values.change = found->second;
    }
    return values;
}

}  // namespace

void StackBonusSpeedState::OnEnter(DeterministicRaceState& race,
                                   DeterministicCompetitorState& competitor,
                                   DeterministicStateMachineParameters& parameters,
                                   StackBonusSpeedParameter& parameter) {
    const DeterministicTerrain terrain = TerrainOf(competitor);
    const StackValues values = ReadStacks(parameters, terrain);
    int32_t next = values.current;
    // Only gains are applied on entry; a negative change waits for OnExit, and 0 does nothing in
    // either. With 2 stacks, a change of 2 and a maximum of 3, next is min(4, 3) = 3.
    if (values.change >= 1) {
        next = std::max(std::min(values.current + values.change, values.maximum), 0);
        parameters.SetSharedParameter(DeterministicSharedParameterKeys::CURRENT_STACK_COUNT_KEY,
                                      next);
    }
    // Runs after the count is stored, because it asks the parameter for its factor, which is
    // looked up by stack count. Called earlier, it would log the factor of the old count.
    AGadgetSpeedState::OnEnter(race, competitor, parameters, parameter);
    RecordOnTerrain<EquipGadgetEvent>(competitor, terrain);
    // Logged even when nothing changed; the two counts are then equal.
    Record<GadgetStackingEvent>(competitor, GadgetStackingEvent::StackingTypeEnum::Using, terrain,
                                values.current, next);
}

void StackBonusSpeedState::OnExit(DeterministicRaceState& race,
                                  DeterministicCompetitorState& competitor,
                                  DeterministicStateMachineParameters& parameters,
                                  StackBonusSpeedParameter& parameter) {
    AGadgetSpeedState::OnExit(race, competitor, parameters, parameter);
    const DeterministicTerrainData* segment = competitor.CurrentTerrainData;
    // During a transition the change is taken from the previous segment, the one being left, if
    // there is one. Using the current segment there would apply the next terrain's change to this
    // exit.
    const DeterministicTerrain terrain = competitor.IsInTransition && segment->Previous
                                             ? segment->Previous->terrainType
                                             : segment->terrainType;
    const StackValues values = ReadStacks(parameters, terrain);
    int32_t next = values.current;
    if (values.change < 0) {
        // The lower bound matters here: 2 stacks with a change of -3 give -1, which is raised to
        // 0.
        next = std::max(std::min(values.current + values.change, values.maximum), 0);
        parameters.SetSharedParameter(DeterministicSharedParameterKeys::CURRENT_STACK_COUNT_KEY,
                                      next);
    }
    RecordOnTerrain<UnequipGadgetEvent>(competitor, terrain);
    Record<GadgetStackingEvent>(competitor, GadgetStackingEvent::StackingTypeEnum::Idle, terrain,
                                values.current, next);
}

// ---------------------------------------------------------------------------------------------
// Transitions

bool CanUseGadgetTransition::IsValid(DeterministicRaceState&, DeterministicCompetitorState&,
                                     DeterministicStateMachineParameters& parameters,
                                     std::string& key) {
    // A key that is not found refuses the gadget, and so does a count of 0 or below, except -1,
    // which stands for unlimited use.
    int32_t count = 0;
    if (!parameters.TryGetSharedParameter(key, count)) return false;
    return count > 0 || count == -1;
}

// A use count does not depend on time, so the answer is the whole range or a default
// BoundaryOutput, in step with IsValid.
BoundaryOutput CanUseGadgetTransition::GetTimeActivationBoundaries(
    DeterministicRaceState& race, DeterministicCompetitorState& competitor,
    DeterministicStateMachineParameters& parameters, std::string& key) {
    if (IsValid(race, competitor, parameters, key)) return BoundaryOutput::ZeroToInfinity();
    return {};
}

// Tests the level at the competitor's present distance. A missing gauge is an error, not a "no".
bool IsChargedTransition::IsValid(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                                  DeterministicStateMachineParameters& parameters,
                                  ChargedCheckMode& mode) {
    const auto charge = ChargeOf(parameters);
    if (!charge) {
        throw std::invalid_argument(
            "ERROR AT IsChargedTransition.IsValid(...) | Could not fetch GadgetChargeParameter");
    }
    const float level = charge->CurrentChargeValue(competitor);
    switch (mode) {
        case ChargedCheckMode::Full:
            // The tolerance absorbs rounding in the level: 0.99995 counts as full, 0.9998 does
            // not.
            return std::fabs(level - 1.0f) < 0.0001f;
        case ChargedCheckMode::Charged:
            // Uses the same tolerance at the other end, so a remnant of 0.00005 still counts as
            // empty.
            return !(std::fabs(level) < 0.0001f);
    }
    // Reached only with a mode value outside the enum.
    return false;
}

// Turns the level test into a time range that starts when the gauge gets to the target and has no
// end. From empty, at a rate of 0.01 and a speed of 20, Full opens at 1 / 0.01 / 20 = 5.
BoundaryOutput IsChargedTransition::GetTimeActivationBoundaries(
    DeterministicRaceState&, DeterministicCompetitorState& competitor,
    DeterministicStateMachineParameters& parameters, ChargedCheckMode& mode) {
    const auto charge = ChargeOf(parameters);
    if (!charge) {
        throw std::invalid_argument(
            "ERROR AT IsChargedTransition.GetTimeActivationBoundaries(...) | Could not fetch "
            "GadgetChargeParameter");
    }
    float target = 0;
    BoundaryMode opening = BoundaryMode::Inclusive;
    if (mode == ChargedCheckMode::Charged) {
        // Matches the threshold below which IsValid sees an empty gauge; change both together. The
        // opening is exclusive, so the range begins just after this level.
        target = 0.0001f;
        opening = BoundaryMode::Exclusive;
    } else if (mode == ChargedCheckMode::Full) {
        target = 1;
    }
    float time = 0;
    // An idle or draining gauge below the target yields a default BoundaryOutput.
    if (!charge->TryGetTimeToReach(target, competitor, time)) return {};
    return BoundaryOutput::FromTo(time, kInfinity, opening, BoundaryMode::Exclusive);
}

// ---------------------------------------------------------------------------------------------
// Events

std::string GadgetBonusSpeedEnterEvent::ToString() const {
    return "GadgetBonusSpeedEnterEvent(" + ShortestText(distance) + "," +
           ShortestText(speedMultiplicative) + "," + TerrainName(terrain) + ")";
}

// Without a use count key the first field is blank; with a default count of 3 the text is
// "GadgetBonusSpeedExitEvent(,0,3)".
std::string GadgetBonusSpeedExitEvent::ToString() const {
    return "GadgetBonusSpeedExitEvent(" + countKey + "," + std::to_string(useCount) + "," +
           std::to_string(defaultUseCount) + ")";
}

std::string GadgetBoostEnterEvent::ToString() const {
    return "GadgetBoostEnterEvent(" + std::to_string(boostIndex) + ")";
}

// The mode is printed as its integer, so renumbering GadgetChargeTransferMode changes this text.
std::string GadgetChargeTransferEnterEvent::ToString() const {
    return "GadgetChargeTransferEnterEvent(" + ShortestText(ratio) + "," +
           ShortestText(distanceToComplete) + "," + std::to_string(static_cast<int>(mode)) + ")";
}

std::string GadgetChargeTransferExitEvent::ToString() const {
    return "GadgetChargeTransferExitEvent(" + ShortestText(ratio) + ")";
}

// Order of fields: stacking type as an integer, terrain, count before, count after.
std::string GadgetStackingEvent::ToString() const {
    return "GadgetStackingEvent(" + std::to_string(static_cast<int>(_type)) + "," +
           TerrainName(_terrain) + "," + std::to_string(_previous) + "," + std::to_string(_next) +
           ")";
}

std::string EquipGadgetEvent::ToString() const { return "EquipGadgetEvent(" + TerrainName(terrain) + ")"; }

std::string UnequipGadgetEvent::ToString() const {
    return "UnequipGadgetEvent(" + TerrainName(terrain) + ")";
}

// Reads the direction from the sign of the rate, so it must be built after StartCharge. A rate
// that is not above 0 gives mode 1.
StartChargeGadgetEvent::StartChargeGadgetEvent(const DeterministicCompetitorState& competitor,
                                               const GadgetChargeParameter& charge)
    : terrain(TerrainOf(competitor)), mode(charge.ChargePerMeter() > 0 ? 0 : 1) {}

std::string StartChargeGadgetEvent::ToString() const {
    return "StartChargeGadgetEvent(" + TerrainName(terrain) + "," + std::to_string(mode) + ")";
}

std::string EndChargeGadgetEvent::ToString() const { return "EndChargeGadgetEvent"; }

}  // namespace game::deterministic
