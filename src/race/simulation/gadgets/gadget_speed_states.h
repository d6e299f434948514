/*
 * Declares the speed parameters, states and transitions that make up gadgets in the race state
 * machine. A parameter class describes one effect and is paired with a state class that applies it
 * on entry and takes it back on exit. AGadgetSpeedState holds the part common to the states, and
 * each concrete state adds its own events or counters around it. GadgetChargeParameter stands
 * apart: it is a gauge kept in the shared parameters, moved by ChargeTransferState and tested by
 * IsChargedTransition.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "race/simulation/gadgets/gadget_extra_data.h"
#include "race/simulation/graph/bonus_speed_state.h"
#include "race/simulation/graph/compare_distance.h"

namespace game::deterministic {

// ---------------------------------------------------------------------------------------------
// Parameters

/// A gadget's speed effect for one racer: a factor and a term on its speed over a distance.
class GadgetBonusSpeedParameter : public ABonusSpeedParameter {
public:
    // Has no effect on speed as it stands: factor 1, term 0, unlimited distance.
    GadgetBonusSpeedParameter() = default;
    /// A negative distance is unlimited.
    GadgetBonusSpeedParameter(std::string countKey, float speedMultiplicative, float speedAdditive,
                              std::string bonusDistanceKey, float bonusDistance);
    // For an effect with a factor only; no keys and no additive term.
    GadgetBonusSpeedParameter(float speedMultiplicative, float bonusDistance);
    /// Copies every value as it is, a negative distance included.
    GadgetBonusSpeedParameter(const GadgetBonusSpeedParameter&) = default;

    float SpeedAdditive() const { return speedAdditive; }
    // Virtual so that a subclass can work the factor out at run time, as StackBonusSpeedParameter
    // does. This version ignores the race and returns the fixed value, with a result of true.
    bool TryGetSpeedMultiplicative(DeterministicRaceState&, DeterministicCompetitorState&,
                                   DeterministicStateMachineParameters&,
                                   float& factor) const override;
    // Returns the configured length, which may be infinite, and not what is left of it.
    bool TryGetBonusDistance(DeterministicRaceState&, DeterministicCompetitorState&,
                             DeterministicStateMachineParameters&, float& distance) const override;

    // Public, so a direct assignment skips the constructor's conversion of negative values to
    // infinity.
    float bonusDistance = std::numeric_limits<float>::infinity();
    float speedMultiplicative = 1;
    float speedAdditive = 0;
    // Handle to the modifier now on the competitor, set by AGadgetSpeedState::OnEnter and needed
    // by its OnExit. This makes the object hold run-time state: a copy shares the pointer, and one
    // object can serve only one active state at a time.
    std::shared_ptr<OpFloatModifier> SpeedAdditiveAlteration;
};

// Chooses the sign of the gauge's rate in GadgetChargeParameter::StartCharge.
enum class ChargeMode : int32_t { Charge = 0, Discharge = 1 };

// For this parameter the bonus distance does double duty: it is also the length over which the
// gauge would go through its whole range. It therefore sets the charging rate, and a shorter
// distance fills faster.
class ChargeBonusSpeedParameter : public GadgetBonusSpeedParameter {
public:
    ChargeBonusSpeedParameter() = default;
    ChargeBonusSpeedParameter(std::string countKey, float speedMultiplicative, float speedAdditive,
                              std::string bonusDistanceKey, float bonusDistance, ChargeMode mode)
        : GadgetBonusSpeedParameter(std::move(countKey), speedMultiplicative, speedAdditive,
                                    std::move(bonusDistanceKey), bonusDistance),
          chargeMode(mode) {}
    ChargeBonusSpeedParameter(float speedMultiplicative, float bonusDistance, ChargeMode mode)
        : GadgetBonusSpeedParameter(speedMultiplicative, bonusDistance), chargeMode(mode) {}

    ChargeMode GetChargeMode() const { return chargeMode; }
    ChargeMode chargeMode = ChargeMode::Charge;
};

// Adds only an index, which BoostSpeedState logs on entry; the speed values do not depend on it.
class GadgetBoostSpeedParameter : public GadgetBonusSpeedParameter {
public:
    GadgetBoostSpeedParameter() = default;
    GadgetBoostSpeedParameter(std::string countKey, float speedMultiplicative, float speedAdditive,
                              std::string bonusDistanceKey, float bonusDistance, int32_t boostIndex)
        : GadgetBonusSpeedParameter(std::move(countKey), speedMultiplicative, speedAdditive,
                                    std::move(bonusDistanceKey), bonusDistance),
          boostIndex(boostIndex) {}

    int32_t BoostIndex() const { return boostIndex; }
    int32_t boostIndex = 0;
};

/// A factor that grows with the racer's stack count along a curve.
class StackBonusSpeedParameter : public GadgetBonusSpeedParameter {
public:
    // The curve may be null, in which case the stack count has no influence on the factor.
    StackBonusSpeedParameter(std::shared_ptr<const gamedata::CurvePoints> curve,
                             std::string countKey, float speedMultiplicative, float speedAdditive,
                             std::string bonusDistanceKey, float bonusDistance)
        : GadgetBonusSpeedParameter(std::move(countKey), speedMultiplicative, speedAdditive,
                                    std::move(bonusDistanceKey), bonusDistance),
          _stackBonusCurve(std::move(curve)) {}

    // Needs the current stack count in the shared parameters and returns false without it.
    bool TryGetSpeedMultiplicative(DeterministicRaceState&, DeterministicCompetitorState&,
                                   DeterministicStateMachineParameters& parameters,
                                   float& factor) const override;

private:
    // Gives the bonus added to 1 before multiplying, so a curve value of 0 leaves the base factor
    // unchanged.
    std::shared_ptr<const gamedata::CurvePoints> _stackBonusCurve;
};

/// A racer's charge gauge, 0 to 1; it moves only between a start and a stop of a charge state.
class GadgetChargeParameter {
public:
    // Key under which the gauge must be in the shared parameters; ChargeTransferState and
    // IsChargedTransition throw if it is not there.
    static constexpr const char* CHARGE_PARAMETER = "chargeParameter";
    static constexpr float MAX_CHARGE = 1.0f;

    // The sign tells the direction: above 0 fills, below 0 empties, 0 is idle.
    float ChargePerMeter() const { return _chargePerMeter; }
    // While a charge runs this depends on the competitor's distance, so pass the same competitor
    // that was given to StartCharge.
    float CurrentChargeValue(const DeterministicCompetitorState& competitor) const;
    void StartCharge(const DeterministicCompetitorState& competitor, float distance, ChargeMode mode);
    // Calling it on an idle gauge changes nothing, as the stored level is written back.
    void StopCharge(const DeterministicCompetitorState& competitor);
    /// Track units until the gauge is full (charging) or empty (discharging); 0 while idle.
    float DistanceToComplete(const DeterministicCompetitorState& competitor) const;
    // Covers reaching a level from below; a draining gauge gets true only if it is still at or
    // above the target.
    bool TryGetTimeToReach(float target, const DeterministicCompetitorState& competitor,
                           float& time) const;
    std::string ToString() const;

private:
    // Level at the last start or stop, not the live one while a charge runs.
    float _currentCharge = 0;
    // Has meaning only while the rate is not 0.
    float _startDistance = 0;
    // Share of the whole gauge gained per unit of distance, negative when draining; 0 also marks
    // the gauge as idle.
    float _chargePerMeter = 0;
};

// ---------------------------------------------------------------------------------------------
// States

/// Adds the parameter's term to the racer's speed besides the factor, and records the gadget's
/// enter and exit events.
template <class Node, class Parameter>
class AGadgetSpeedState : public ABonusSpeedState<Node, Parameter> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;

protected:
    // An override must call this version, or the additive term is not applied and no bonus event
    // is logged. The using declarations keep the base overloads visible, which these overrides
    // would otherwise hide.
    void OnEnter(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters, Parameter& parameter) override;
    // Relies on the handle stored by OnEnter, so it must get the same parameter object.
    void OnExit(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                DeterministicStateMachineParameters& parameters, Parameter& parameter) override;
};

// The plain gadget: the common speed effect, framed by an equip and an unequip event on the
// current terrain.
class GadgetSpeedState : public AGadgetSpeedState<GadgetSpeedState, GadgetBonusSpeedParameter> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;

protected:
    void OnEnter(DeterministicRaceState&, DeterministicCompetitorState&,
                 DeterministicStateMachineParameters&, GadgetBonusSpeedParameter&) override;
    void OnExit(DeterministicRaceState&, DeterministicCompetitorState&,
                DeterministicStateMachineParameters&, GadgetBonusSpeedParameter&) override;
};

// Behaves like GadgetSpeedState but also logs which boost was used. It derives from the template
// separately because its parameter type differs.
class BoostSpeedState : public AGadgetSpeedState<BoostSpeedState, GadgetBoostSpeedParameter> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;

protected:
    void OnEnter(DeterministicRaceState&, DeterministicCompetitorState&,
                 DeterministicStateMachineParameters&, GadgetBoostSpeedParameter&) override;
    void OnExit(DeterministicRaceState&, DeterministicCompetitorState&,
                DeterministicStateMachineParameters&, GadgetBoostSpeedParameter&) override;
};

/// Fills or empties the racer's charge gauge while active; ends where the gauge is full or empty.
class ChargeTransferState
    : public AGadgetSpeedState<ChargeTransferState, ChargeBonusSpeedParameter> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;

protected:
    // Throws std::invalid_argument if the shared gauge or the bonus distance is missing.
    void OnEnter(DeterministicRaceState&, DeterministicCompetitorState&,
                 DeterministicStateMachineParameters&, ChargeBonusSpeedParameter&) override;
    // Stops the gauge, and logs a further event if it ended full.
    void OnExit(DeterministicRaceState&, DeterministicCompetitorState&,
                DeterministicStateMachineParameters&, ChargeBonusSpeedParameter&) override;
};

/// Raises the stack count on entry and lowers it on exit, by the terrain's change.
class StackBonusSpeedState
    : public AGadgetSpeedState<StackBonusSpeedState, StackBonusSpeedParameter> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;

protected:
    // Changes the shared count before the common entry work, since the factor depends on it.
    void OnEnter(DeterministicRaceState&, DeterministicCompetitorState&,
                 DeterministicStateMachineParameters&, StackBonusSpeedParameter&) override;
    // Lowers the count after the common exit work, using the terrain being left.
    void OnExit(DeterministicRaceState&, DeterministicCompetitorState&,
                DeterministicStateMachineParameters&, StackBonusSpeedParameter&) override;
};

// ---------------------------------------------------------------------------------------------
// Transitions

/// Holds while a use count is above 0 or unlimited.
class CanUseGadgetTransition
    : public AGenericGenericDeterministicTransitionParameterized<CanUseGadgetTransition,
                                                                 std::string> {
public:
    using AGenericGenericDeterministicTransitionParameterized::GetTimeActivationBoundaries;
    using AGenericGenericDeterministicTransitionParameterized::IsValid;
    // The parameter is the shared key of the count to test. The count is only read; using the
    // transition does not lower it.
    bool IsValid(DeterministicRaceState&, DeterministicCompetitorState&,
                 DeterministicStateMachineParameters& parameters, std::string& key) override;
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters,
                                               std::string& key) override;
};

// Charged asks for anything above empty, Full for a complete gauge, each within a small tolerance.
enum class ChargedCheckMode : int32_t { Charged = 0, Full = 1 };

/// Holds while the racer's gauge is not empty, or full.
class IsChargedTransition
    : public AGenericGenericDeterministicTransitionParameterized<IsChargedTransition,
                                                                 ChargedCheckMode> {
public:
    using AGenericGenericDeterministicTransitionParameterized::GetTimeActivationBoundaries;
    using AGenericGenericDeterministicTransitionParameterized::IsValid;
    // Throws if the shared gauge is missing, as does GetTimeActivationBoundaries.
    bool IsValid(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters, ChargedCheckMode& mode) override;
    // A forecast based on the competitor's present speed, so it holds only as long as that speed
    // does.
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState&,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters,
                                               ChargedCheckMode& mode) override;
};

}  // namespace game::deterministic
