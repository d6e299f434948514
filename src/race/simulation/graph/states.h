/*
 * Defines the contract of a graph state and the layers that concrete states are built on. A
 * controller drives a state through the overloads taking only the race and the parameters;
 * ADeterministicState makes those final, so a derived state supplies its behaviour in the
 * protected overloads that also take the competitor. The parameterized layer goes one step
 * further: it looks up the racer's own parameter and passes it on as a fourth argument. State
 * objects are shared by the racers of a graph, so whatever differs between racers belongs in the
 * parameters, not in fields of the state.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "race/simulation/graph/initializer.h"
#include "race/simulation/graph/node.h"

namespace game::deterministic {

// Declarations are enough here because states and transitions refer to each other only by pointer.
// Including transitions.h instead would tie the two headers together.
class ADeterministicState;
class ADeterministicTransition;
class DeterministicCompetitorState;
class DeterministicRaceState;
class DeterministicStateMachineGraph;
class IDeterministicTransition;

/// The state contract the controller drives. Times are delays from the current race time.
class IDeterministicState {
public:
    virtual ~IDeterministicState() = default;
    virtual const std::vector<ADeterministicTransition*>& Transitions() const = 0;
    virtual bool IsEntry() const = 0;
    virtual void SetIsEntry(bool entry) = 0;
    virtual void OnEnter(DeterministicRaceState& race, DeterministicStateMachineParameters& parameters) = 0;
    virtual void OnExit(DeterministicRaceState& race, DeterministicStateMachineParameters& parameters) = 0;
    // The bool tells whether there is a state to move to, and the state itself comes back through
    // the pointer reference.
    virtual bool TryGetNextState(DeterministicRaceState& race,
                                 DeterministicStateMachineParameters& parameters,
                                 ADeterministicState*& next) = 0;
    // The time is a delay: at race time 12, an update due at 12.5 is reported as 0.5.
    virtual bool TryGetNextUpdateTime(DeterministicRaceState& race,
                                      DeterministicStateMachineParameters& parameters,
                                      float& time) = 0;
    // Both lists are passed by reference so that one walk over the graph can collect into the same
    // pair.
    virtual void Build(std::vector<ADeterministicState*>& states,
                       std::vector<ADeterministicTransition*>& transitions) = 0;
};

/// A state node with its outgoing transitions, in port order. Transition order is priority.
class ADeterministicState : public ADeterministicStateMachineGraphNode, public IDeterministicState {
public:
    static constexpr const char* TRANSITION_KEY_FORMAT = "transitions {0}";
    /// An interval that opens at an excluded instant is entered this long after it.
    static constexpr float TRANSITION_SMALL_STEP = 0.01f;

    // Hands out the member itself, not a copy, so changing the list while a caller iterates over
    // it would invalidate that caller's iterators.
    const std::vector<ADeterministicTransition*>& Transitions() const override {
        return _transitions;
    }
    bool IsEntry() const override { return isEntry; }
    // Writes this node's flag and nothing else. Moving the entry from one state to another
    // concerns two nodes, which is why SetAsEntry goes through the graph.
    void SetIsEntry(bool entry) override { isEntry = entry; }

    // Final, so a derived state cannot bypass this step; it overrides the protected overload with
    // the competitor argument instead.
    void OnEnter(DeterministicRaceState& race, DeterministicStateMachineParameters& parameters) final;
    void OnExit(DeterministicRaceState& race, DeterministicStateMachineParameters& parameters) final;
    bool TryGetNextState(DeterministicRaceState& race, DeterministicStateMachineParameters& parameters,
                         ADeterministicState*& next) final;
    bool TryGetNextUpdateTime(DeterministicRaceState& race,
                              DeterministicStateMachineParameters& parameters, float& time) final;
    // Unlike the four methods above, this one stays open to overriding, so a derived state can
    // change how it is collected.
    void Build(std::vector<ADeterministicState*>& states,
               std::vector<ADeterministicTransition*>& transitions) override;

    /// Asks the graph to make this its entry state (editing).
    void SetAsEntry(DeterministicStateMachineGraph& graph);
    /// Counts the connected transition ports from 0 up to the first gap.
    void InitTransitionCount();
    ADeterministicTransition* GetTransitionNode(int index) const;
    void BuildTransitions(std::vector<ADeterministicState*>& states,
                          std::vector<ADeterministicTransition*>& transitions);

    bool isEntry = false;

protected:
    virtual void OnEnter(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                         DeterministicStateMachineParameters& parameters) = 0;
    virtual void OnExit(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                        DeterministicStateMachineParameters& parameters) = 0;
    // This query and the next have default bodies, unlike OnEnter and OnExit, so a state that only
    // has effects on entry and exit need not implement them.
    virtual bool TryGetNextState(DeterministicRaceState& race,
                                 DeterministicCompetitorState& competitor,
                                 DeterministicStateMachineParameters& parameters,
                                 ADeterministicState*& next);
    virtual bool TryGetNextUpdateTime(DeterministicRaceState& race,
                                      DeterministicCompetitorState& competitor,
                                      DeterministicStateMachineParameters& parameters, float& time);

private:
    // Starts at -1, a value no count can give, so "not counted yet" differs from 0, a state
    // without transitions. With ports 0, 1 and 3 connected the count is 2, because port 2 is the
    // gap.
    int _transitionsCount = -1;
    // Raw pointers: the state refers to its transitions but does not delete them.
    std::vector<ADeterministicTransition*> _transitions;
};

// The parameters carry the CompetitorIndex that tells which racer is meant. The answer is a
// reference, so callers have no null to test for.
DeterministicCompetitorState& CompetitorOf(DeterministicRaceState& race,
                                           const DeterministicStateMachineParameters& parameters);

/// A state with an optional initializer asset for its own node class.
template <class Node>
class AGenericDeterministicState : public ADeterministicState {
public:
    using Initializer = ADeterministicNodeInitializer<Node>;

    // The cast is unchecked, so Node must be the class that derives from this template. For
    // AnyState it yields a DoNothingState, the class named in the template argument.
    Node& This() { return static_cast<Node&>(*this); }

    void SetupParameters(const DeterministicCompetitorData& competitorData,
                         DeterministicStateMachineParameters& parameters) override {
        // Both conditions are needed: a node in another setup mode ignores an initializer even
        // when one is set, and the initializer may be null.
        if (SetupMode() == DeterministicNodeSetupMode::FromInitializer && initializer) {
            initializer->InitializeParameters(This(), competitorData, parameters);
        }
    }
    void RemoveParameters(DeterministicStateMachineParameters& parameters) override {
        // The setup mode is not tested here, so an initializer that is set is asked to remove
        // parameters even if SetupParameters skipped it.
        if (initializer) initializer->RemoveParameters(This(), parameters);
    }

    std::shared_ptr<const Initializer> initializer;
};

/// A state with one parameter per racer.
template <class Node, class Parameter>
class AGenericDeterministicStateParameterized : public AGenericDeterministicState<Node>,
                                                public IDeterministicParameterizedNode<Parameter> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;

protected:
    virtual void OnEnter(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                         DeterministicStateMachineParameters& parameters, Parameter& parameter) = 0;
    virtual void OnExit(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                        DeterministicStateMachineParameters& parameters, Parameter& parameter) = 0;

    void OnEnter(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters) final {
        // The explicit this-> is required, since TryGetParameter comes from a base that depends on
        // a template argument and plain lookup would not find it.
        Parameter* parameter = this->TryGetParameter(parameters);
        // The racer's parameter must be stored before the state is entered. Entering without it
        // throws instead of dereferencing null.
        if (!parameter) {
            throw std::invalid_argument(
                "ERROR AT AGenericDeterministicState.OnEnter(...) | state parameter is not valid");
        }
        // The fourth argument selects the derived state's overload; without it this method would
        // call itself forever.
        OnEnter(race, competitor, parameters, *parameter);
    }
    void OnExit(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                DeterministicStateMachineParameters& parameters) final {
        // Looked up again rather than remembered from OnEnter, because another racer may have
        // entered the same state object in between. The parameter must therefore outlive the exit.
        Parameter* parameter = this->TryGetParameter(parameters);
        if (!parameter) {
            throw std::invalid_argument(
                "ERROR AT AGenericDeterministicState.OnExit(...) | state parameter is not valid");
        }
        OnExit(race, competitor, parameters, *parameter);
    }
};

/// A state without effect.
class DoNothingState : public AGenericDeterministicState<DoNothingState> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;
    static constexpr const char* NAME = "Do Nothing State";
    // With this mode SetupParameters does nothing, which suits a state that keeps no value per
    // racer.
    DeterministicNodeSetupMode SetupMode() const override {
        return DeterministicNodeSetupMode::FromAsset;
    }

protected:
    // The empty bodies are needed: both methods are pure in ADeterministicState, and without them
    // the class could not be instantiated.
    void OnEnter(DeterministicRaceState&, DeterministicCompetitorState&,
                 DeterministicStateMachineParameters&) override {}
    void OnExit(DeterministicRaceState&, DeterministicCompetitorState&,
                DeterministicStateMachineParameters&) override {}
};

/// The any-state of a graph, whose transitions apply whatever state the racer is in.
class AnyState : public DoNothingState {};

}  // namespace game::deterministic
