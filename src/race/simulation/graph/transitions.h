/*
 * Defines what lets a racer leave a state: a condition that can be tested now, and the time
 * intervals in which it will hold if nothing changes. The two answers must agree, since one
 * decides the move and the other tells when to look again. As with states, the calls without a
 * competitor are final and concrete transitions implement the overloads that take one, or the
 * four-argument ones when each racer has a parameter. NotTransition and TransitionList are
 * transitions themselves, so conditions can be nested.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "race/simulation/graph/boundary.h"
#include "race/simulation/graph/initializer.h"
#include "race/simulation/graph/node.h"

namespace game::deterministic {

// Only declared, as the target state is handled purely by pointer; states.h does the same for
// transitions.
class ADeterministicState;
class DeterministicCompetitorState;
class DeterministicRaceState;

/// The transition contract: whether it holds now, and when it will hold if nothing changes.
class IDeterministicTransition {
public:
    virtual ~IDeterministicTransition() = default;
    virtual ADeterministicState* StateTarget() const = 0;
    // Answers for the present moment only. A transition that starts to hold in 2 seconds is not
    // valid yet, though its boundaries already show the interval.
    virtual bool IsValid(DeterministicRaceState& race,
                         DeterministicStateMachineParameters& parameters) = 0;
    /// Time intervals from now, in seconds.
    virtual BoundaryOutput GetTimeActivationBoundaries(
        DeterministicRaceState& race, DeterministicStateMachineParameters& parameters) = 0;
    /// Registers the transition (and any inner ones) and answers its target state.
    virtual ADeterministicState* Build(std::vector<class ADeterministicTransition*>& transitions) = 0;
};

/// A transition node towards one target state.
class ADeterministicTransition : public ADeterministicStateMachineGraphNode,
                                 public IDeterministicTransition {
public:
    // Returns the stored target without walking the graph, so it is null for as long as none has
    // been stored.
    ADeterministicState* StateTarget() const override { return _stateTarget; }
    bool IsValid(DeterministicRaceState& race, DeterministicStateMachineParameters& parameters) final;
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                               DeterministicStateMachineParameters& parameters) final;
    // Not final, because a transition that wraps others has to register those as well.
    ADeterministicState* Build(std::vector<ADeterministicTransition*>& transitions) override;

    /// Whatever state is wired to the "target" port.
    ADeterministicState* GetTransitionState() const;

    // Public here, while the matching state overloads are protected. A combining transition holds
    // its inner ones as ADeterministicTransition pointers, and protected overloads could not be
    // called through those.
    virtual bool IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                         DeterministicStateMachineParameters& parameters) = 0;
    virtual BoundaryOutput GetTimeActivationBoundaries(
        DeterministicRaceState& race, DeterministicCompetitorState& competitor,
        DeterministicStateMachineParameters& parameters) = 0;

private:
    // Private and without a setter, so a derived class that overrides Build can change it only
    // through the members of this class.
    ADeterministicState* _stateTarget = nullptr;
};

/// A transition with an optional initializer asset for its own node class.
template <class Node>
class AGenericDeterministicTransition : public ADeterministicTransition {
public:
    using Initializer = ADeterministicNodeInitializer<Node>;

    // Unchecked cast: Node has to be the very class that derives from this template, otherwise the
    // reference is invalid.
    Node& This() { return static_cast<Node&>(*this); }

    void SetupParameters(const DeterministicCompetitorData& competitorData,
                         DeterministicStateMachineParameters& parameters) override {
        // An initializer takes part only in FromInitializer mode, so one left on a FromAsset node
        // has no influence on setup.
        if (SetupMode() == DeterministicNodeSetupMode::FromInitializer && initializer) {
            initializer->InitializeParameters(This(), competitorData, parameters);
        }
    }
    void RemoveParameters(DeterministicStateMachineParameters& parameters) override {
        // Depends on the initializer alone and not on the mode, which makes removal broader than
        // setup.
        if (initializer) initializer->RemoveParameters(This(), parameters);
    }

    // May be null. It points to const, so one asset can serve several nodes, and what differs per
    // racer goes into the parameters handed to it.
    std::shared_ptr<const Initializer> initializer;
};

/// A transition with one parameter per racer.
template <class Node, class Parameter>
class AGenericGenericDeterministicTransitionParameterized
    : public AGenericDeterministicTransition<Node>,
      public IDeterministicParameterizedNode<Parameter> {
public:
    using ADeterministicTransition::GetTimeActivationBoundaries;
    using ADeterministicTransition::IsValid;

    // The overloads with a Parameter are what a concrete transition writes; it receives a
    // reference and never has to handle a missing parameter.
    virtual bool IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                         DeterministicStateMachineParameters& parameters, Parameter& parameter) = 0;
    virtual BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                                       DeterministicCompetitorState& competitor,
                                                       DeterministicStateMachineParameters& parameters,
                                                       Parameter& parameter) = 0;

    bool IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters) final {
        // Fetched on each call, since one transition object answers for several racers and the
        // parameters object decides whose value is used.
        Parameter* parameter = this->TryGetParameter(parameters);
        // Missing data throws rather than answering false, which would look like a condition that
        // merely does not hold yet.
        if (!parameter) {
            throw std::invalid_argument(
                "ERROR AT AGenericDeterministicTransition.IsValid(...) | state parameter is not "
                "valid");
        }
        // Passing the parameter picks the four-argument overload; the same call without it would
        // recurse endlessly.
        return IsValid(race, competitor, parameters, *parameter);
    }
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters) final {
        // The time query needs the parameter just as IsValid does, so the parameter must be stored
        // before either is asked.
        Parameter* parameter = this->TryGetParameter(parameters);
        if (!parameter) {
            throw std::invalid_argument(
                "ERROR AT AGenericDeterministicTransition.GetActivationBoundaries(...) | state "
                "parameter is not valid");
        }
        return GetTimeActivationBoundaries(race, competitor, parameters, *parameter);
    }
};

/// The negation of another transition.
class NotTransition : public AGenericDeterministicTransition<NotTransition> {
public:
    using ADeterministicTransition::GetTimeActivationBoundaries;
    using ADeterministicTransition::IsValid;

    DeterministicNodeSetupMode SetupMode() const override {
        return DeterministicNodeSetupMode::FromAsset;
    }
    // Overridden because the negated transition has to be registered along with this one.
    ADeterministicState* Build(std::vector<ADeterministicTransition*>& transitions) override;
    // The condition being negated, not the place to go: the state that follows is StateTarget.
    ADeterministicTransition* TransitionTarget() const { return _transitionTarget; }

    bool IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters) override;
    // In time, negation is the complement: if the inner transition holds from 2 to 5 seconds, this
    // one holds before 2 and after 5. Where 5 itself belongs to the inner interval, the second
    // part opens at an excluded instant, the case TRANSITION_SMALL_STEP in states.h exists for.
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters) override;

private:
    // Null at first, and not owned by this node.
    ADeterministicTransition* _transitionTarget = nullptr;
};

// The numbers are written out, so reordering the names cannot change which value means which
// operation.
enum class TransitionListOperation : int32_t { Or = 0, And = 1 };

/// "Or" or "And" of several transitions, in port order.
class TransitionList : public AGenericDeterministicTransition<TransitionList> {
public:
    using ADeterministicTransition::GetTimeActivationBoundaries;
    using ADeterministicTransition::IsValid;

    DeterministicNodeSetupMode SetupMode() const override {
        return DeterministicNodeSetupMode::FromAsset;
    }
    ADeterministicState* Build(std::vector<ADeterministicTransition*>& transitions) override;
    // The inner conditions that are combined, unlike a state's Transitions, which are its ways
    // out.
    const std::vector<ADeterministicTransition*>& Transitions() const { return _members; }

    bool IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters) override;
    // With one member holding from 1 to 3 seconds and another from 2 to 4, Or gives 1 to 4 and And
    // gives 2 to 3.
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters) override;

    // A list whose operation is not set behaves as Or.
    TransitionListOperation operation = TransitionListOperation::Or;

private:
    std::vector<ADeterministicTransition*> _members;
};

}  // namespace game::deterministic
