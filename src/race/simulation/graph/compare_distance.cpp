/*
 * Decides whether a racer's covered distance satisfies a comparison, now or at which future times.
 * Both questions first fetch the reference distance through the parameter, then turn it into a
 * target counted from the start. IsValid compares the covered distance with that target, while
 * GetTimeActivationBoundaries turns the remaining gap into time at the current speed. If no
 * distance can be fetched, the condition does not hold and has no activation times.
 */
#include "race/simulation/graph/compare_distance.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "race/simulation/core/competitor.h"
#include "race/simulation/graph/state_machine_parameters.h"

namespace game::deterministic {
namespace {

bool IsStrict(CompareOperation operation) {
    return operation == CompareOperation::Inferior || operation == CompareOperation::Superior;
}

// Turns the direction round but keeps strictness, so an excluded limit stays excluded. An unknown
// value comes back unchanged and is left to the caller's switch.
CompareOperation Inverted(CompareOperation operation) {
    switch (operation) {
        case CompareOperation::Inferior:
            return CompareOperation::Superior;
        case CompareOperation::InferiorOrEqual:
            return CompareOperation::SuperiorOrEqual;
        case CompareOperation::Superior:
            return CompareOperation::Inferior;
        case CompareOperation::SuperiorOrEqual:
            return CompareOperation::InferiorOrEqual;
    }
    return operation;
}

}  // namespace

bool CompareDistanceFromIdParameter::TryGetDistanceToCompare(
    DeterministicRaceState&, DeterministicCompetitorState&,
    DeterministicStateMachineParameters& parameters, float& distance) const {
    // The value is read at each evaluation, so it follows what a state stores. ABonusSpeedState,
    // for example, writes DistanceDone plus the bonus distance under its bonusDistanceKey on
    // entering.
    return parameters.TryGetSharedParameter(distanceKey, distance);
}

void CompareDistanceTransition::GenerateCompareValues(const DeterministicRaceState& race,
                                                      const ACompareDistanceParameter& parameter,
                                                      float distance, float& target,
                                                      CompareOperation& operation) {
    switch (parameter.distanceFrom) {
        case DistanceFrom::Start:
            target = distance;
            operation = parameter.compareOperation;
            return;
        case DistanceFrom::End:
            // Less than 200 left of 1000 means more than 800 covered, so Inferior with distance
            // 200 becomes Superior with target 800.
            target = race.TotalDistance() - distance;
            operation = Inverted(parameter.compareOperation);
            return;
    }
    throw std::invalid_argument(
        "ERROR AT CompareDistanceTransition.GenerateCompareValues(...) | Invalid DistanceFrom mode");
}

bool CompareDistanceTransition::IsValid(DeterministicRaceState& race,
                                        DeterministicCompetitorState& competitor,
                                        DeterministicStateMachineParameters& parameters,
                                        ACompareDistanceParameter& parameter) {
    float distance = 0;
    if (!parameter.TryGetDistanceToCompare(race, competitor, parameters, distance)) return false;
    float target = 0;
    CompareOperation operation{};
    GenerateCompareValues(race, parameter, distance, target, operation);
    const float covered = competitor.DistanceDone;
    // Within 0.0001 of the target counts as equal, which satisfies only the "or equal" operations.
    // Strict ones go on to the exact comparison below.
    if (std::fabs(target - covered) < 0.0001f && !IsStrict(operation)) return true;
    switch (operation) {
        case CompareOperation::Inferior:
        case CompareOperation::InferiorOrEqual:
            return covered < target;
        case CompareOperation::Superior:
        case CompareOperation::SuperiorOrEqual:
            return covered > target;
    }
    throw std::invalid_argument(
        "ERROR AT CompareDistanceTransition.IsValid(...) | CompareOperation not supported");
}

BoundaryOutput CompareDistanceTransition::GetTimeActivationBoundaries(
    DeterministicRaceState& race, DeterministicCompetitorState& competitor,
    DeterministicStateMachineParameters& parameters, ACompareDistanceParameter& parameter) {
    float distance = 0;
    if (!parameter.TryGetDistanceToCompare(race, competitor, parameters, distance)) return {};
    float target = 0;
    CompareOperation operation{};
    GenerateCompareValues(race, parameter, distance, target, operation);
    // The distance still to cover before the target; negative once the racer is past it.
    const float gap = target - competitor.DistanceDone;
    const bool atTarget = std::fabs(gap) < 0.0001f;
    const bool strict = IsStrict(operation);
    const BoundaryMode gapMode = strict ? BoundaryMode::Exclusive : BoundaryMode::Inclusive;
    switch (operation) {
        case CompareOperation::Inferior:
        case CompareOperation::InferiorOrEqual:
            // Past the target this can't hold again by moving forward. Otherwise it holds from now
            // until the target: with a gap of 100 at speed 50, Inferior gives [0 | 2[ and
            // InferiorOrEqual [0 | 2].
            if (gap < 0 || (atTarget && strict)) return {};
            return BoundaryOutput::FromTo(0, gap, BoundaryMode::Inclusive, gapMode)
                .DistanceToTimeBoundaries(competitor);
        case CompareOperation::Superior:
        case CompareOperation::SuperiorOrEqual:
            // Already satisfied, so the answer is given directly in time and does not depend on
            // the speed; a standing racer gets it too. Otherwise a gap of 100 at speed 50 gives ]2
            // | inf[ for Superior and [2 | inf[ for SuperiorOrEqual.
            if (gap < 0 || (atTarget && !strict)) return BoundaryOutput::ZeroToInfinity();
            return BoundaryOutput::FromTo(gap, std::numeric_limits<float>::infinity(), gapMode,
                                          BoundaryMode::Exclusive)
                .DistanceToTimeBoundaries(competitor);
    }
    throw std::invalid_argument(
        "ERROR AT CompareDistanceTransition.GetTimeActivationBoundaries(...) | CompareOperation "
        "not supported");
}

void ACompareDistanceInitializer::InitializeParameters(
    CompareDistanceTransition& node, const DeterministicCompetitorData&,
    DeterministicStateMachineParameters& parameters) const {
    // Only the key from the derived initializer is fixed here. The distance itself need not exist
    // yet, because it is looked up when the transition is evaluated.
    node.AddParameterToDictionary(parameters, std::make_unique<CompareDistanceFromIdParameter>(
                                                  distanceFrom, compareOperation, DistanceKey()));
}

}  // namespace game::deterministic
