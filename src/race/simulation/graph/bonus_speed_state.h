#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "core/values/alterable_float.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/graph/state_machine_parameters.h"
#include "race/simulation/graph/states.h"

namespace game::deterministic {

/// The per-racer values of a state that multiplies the racer's speed while it is active.
class ABonusSpeedParameter {
public:
    ABonusSpeedParameter() = default;
    ABonusSpeedParameter(std::string countKey, std::string bonusDistanceKey)
        : countKey(std::move(countKey)), bonusDistanceKey(std::move(bonusDistanceKey)) {}
    ABonusSpeedParameter(const ABonusSpeedParameter&) = default;
    virtual ~ABonusSpeedParameter() = default;

    const std::string& CountKey() const { return countKey; }
    const std::string& BonusDistanceKey() const { return bonusDistanceKey; }
    virtual bool TryGetSpeedMultiplicative(DeterministicRaceState& race,
                                           DeterministicCompetitorState& competitor,
                                           DeterministicStateMachineParameters& parameters,
                                           float& factor) const = 0;
    virtual bool TryGetBonusDistance(DeterministicRaceState& race,
                                     DeterministicCompetitorState& competitor,
                                     DeterministicStateMachineParameters& parameters,
                                     float& distance) const = 0;

    /// The shared use count that entering consumes; may be empty.
    std::string countKey;
    /// The shared key under which entering records where the bonus ends; may be empty.
    std::string bonusDistanceKey;
    /// The modifier the state added for this racer while it is active.
    std::shared_ptr<OpFloatModifier> SpeedMultiplicativeAlteration;
};

/// Base of every state that changes a racer's speed: consumes a use, multiplies the speed while
/// active and records the distance at which the bonus ends.
template <class Node, class Parameter>
class ABonusSpeedState : public AGenericDeterministicStateParameterized<Node, Parameter> {
protected:
    void OnEnter(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters, Parameter& parameter) override {
        float factor = 0;
        float distance = 0;
        if (!parameter.TryGetSpeedMultiplicative(race, competitor, parameters, factor) ||
            !parameter.TryGetBonusDistance(race, competitor, parameters, distance)) {
            throw std::invalid_argument(
                "ERROR AT ABonusSpeedState.OnEnter(...) | Could not get "
                "SpeedMultiplicative/BonusDistance");
        }
        if (!parameter.countKey.empty()) {
            int count = 0;
            if (parameters.TryGetSharedParameter(parameter.countKey, count) && count >= 1) {
                parameters.SetSharedParameter(parameter.countKey, count - 1);
            }
        }
        parameter.SpeedMultiplicativeAlteration =
            std::make_shared<OpFloatModifier>(Operator::Multiply, factor, 0);
        competitor.MultiplicativeOperand().AddModifier(parameter.SpeedMultiplicativeAlteration);
        if (!parameter.bonusDistanceKey.empty()) {
            parameters.SetSharedParameter(parameter.bonusDistanceKey,
                                          competitor.DistanceDone + distance);
        }
    }

    void OnExit(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                DeterministicStateMachineParameters&, Parameter& parameter) override {
        competitor.MultiplicativeOperand().RemoveModifier(parameter.SpeedMultiplicativeAlteration);
    }
};

}  // namespace game::deterministic
