#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/vec2.hpp>
#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/scene/behaviour.h"
#include "engine/time/clock.h"

// State machines that steer an object of type T, set up from data assets: an initializer names
// the state builders (nodes) and the transitions between them (edges), each transition with its
// condition builders. Entering a state makes a new state object, which makes new conditions
// for its outgoing transitions; every update takes the first outgoing transition whose
// conditions all hold, or else updates the state itself. Main thread only.

namespace pellwick::node_based {

/// A node's place in the graph editor; nothing reads it while the game runs.
class INodeContent {
public:
    virtual ~INodeContent() = default;
    virtual glm::vec2 Position() const = 0;
    virtual void SetPosition(glm::vec2 position) = 0;
};

/// A connection's label in the graph editor; the asset's own name.
class IConnectionContent {
public:
    virtual ~IConnectionContent() = default;
    virtual const std::string& ConnectionName() const = 0;
};

}  // namespace pellwick::node_based

namespace pellwick::state_machine {

class AStateBuilder;

/// What every state offers, whatever its controlled type.
class IAState {
public:
    virtual ~IAState() = default;
    virtual void InitWithStateBuilder(AStateBuilder* stateBuilder) = 0;
    virtual std::type_index GetStateType() const = 0;
    virtual AStateBuilder* StateBuilder() const = 0;
    virtual void Enter() = 0;
    virtual void LateUpdateState(float deltaTime) = 0;
    virtual void Exit() = 0;
};

/// The base asset of a machine's description.
class AStateMachineInitializer : public engine::Object {
public:
    bool Debug() const { return _debug; }
    bool _debug = false;
};

/// The base asset of a node: a state builder.
class AStateBuilder : public engine::Object, public node_based::INodeContent {
public:
    glm::vec2 Position() const override { return _position; }
    void SetPosition(glm::vec2 position) override { _position = position; }
    /// The width the graph editor gives the node; -1 for its own.
    virtual float CustomEditorWidth() const { return -1; }
    glm::vec2 _position{0, 0};
};

/// Where a leaving condition looks: the state being left.
struct LeaveStateConditionParams {
    IAState* fromState = nullptr;
    virtual ~LeaveStateConditionParams() = default;
};

template <class T>
struct GenericLeaveStateConditionParams : LeaveStateConditionParams {
    T controlled{};
};

/// One test of a transition, built afresh for each stay in a state.
class AStateCondition {
public:
    explicit AStateCondition(const LeaveStateConditionParams&) {}
    virtual ~AStateCondition() = default;
    /// Whether the builder asks for the test to be inverted.
    virtual bool Not() const = 0;
    virtual bool MeetCondition() = 0;
};

/// The asset that builds one condition of a transition.
template <class T>
class AGenericStateConditionBuilder : public engine::Object {
public:
    bool Not() const { return _not; }
    virtual std::unique_ptr<AStateCondition> BuildCondition(
        const GenericLeaveStateConditionParams<T>& params) = 0;
    bool _not = false;
};

template <class T>
class AGenericStateBuilder;
template <class T>
class AGenericStateTransition;
template <class T>
class AGenericStateMachineInitializer;

/// Runs states over a controlled object: changes, updates and the current state.
template <class T>
class StateMachine {
public:
    /// A state of this machine.
    class IState : public IAState {
    public:
        virtual void Initialize(StateMachine& stateMachine) = 0;
        /// The state to change to, or null to stay.
        virtual std::shared_ptr<IState> UpdateState(float deltaTime) = 0;
        virtual T Controlled() const = 0;
    };

    /// A machine that starts in the initializer's initial state (none when it has none).
    StateMachine(T controlled, AGenericStateMachineInitializer<T>* stateMachineInitializer)
        : _controlled(std::move(controlled)), _stateMachineInitializer(stateMachineInitializer) {
        if (AGenericStateBuilder<T>* initial =
                stateMachineInitializer ? stateMachineInitializer->InitialState() : nullptr) {
            SetState(initial->BuildState());
        }
    }
    /// A machine driven only by `SetStateForce`.
    explicit StateMachine(T controlled) : _controlled(std::move(controlled)) {}

    /// Changes state now, also to the current state.
    void SetStateForce(std::shared_ptr<IState> state) { SetState(std::move(state)); }

    void Update(float deltaTime) {
        if (!_currentState) return;
        std::shared_ptr<IState> next = _currentState->UpdateState(deltaTime);
        if (next) SetState(std::move(next));
        AGenericStateMachineInitializer<T>* initializer = _stateMachineInitializer.Get();
        if (initializer && initializer->Debug()) {
            const AStateBuilder* builder = _currentState ? _currentState->StateBuilder() : nullptr;
            engine::Log::Info("Current State [" + (builder ? builder->Name() : std::string()) +
                              "]");
        }
    }
    void LateUpdate(float deltaTime) {
        if (_currentState) _currentState->LateUpdateState(deltaTime);
    }

    const std::shared_ptr<IState>& CurrentState() const { return _currentState; }
    const std::shared_ptr<IState>& NextState() const { return _nextState; }
    const std::shared_ptr<IState>& PrevState() const { return _prevState; }
    AGenericStateMachineInitializer<T>* StateMachineInitializer() const {
        return _stateMachineInitializer.Get();
    }
    const T& Controlled() const { return _controlled; }
    std::optional<std::type_index> CurrentStateType() const {
        if (!_currentState) return std::nullopt;
        return _currentState->GetStateType();
    }

private:
    // A change to no state is ignored: the machine keeps its state.
    void SetState(std::shared_ptr<IState> state) {
        if (!state) return;
        _nextState = state;
        _prevState = _currentState;
        if (_currentState) _currentState->Exit();
        _currentState = std::move(state);
        _currentState->Initialize(*this);
        _currentState->Enter();
    }

    T _controlled;
    std::shared_ptr<IState> _currentState;
    std::shared_ptr<IState> _nextState;
    std::shared_ptr<IState> _prevState;
    engine::Ref<AGenericStateMachineInitializer<T>> _stateMachineInitializer;
};

/// The asset of a node over T: builds its state and raises its events.
template <class T>
class AGenericStateBuilder : public AStateBuilder {
public:
    using IState = typename StateMachine<T>::IState;

    virtual std::shared_ptr<IState> BuildState() = 0;
    virtual std::type_index GetStateType() const = 0;
    void EnterState(IState& state) { enterStateEvent.Invoke(state.Controlled()); }
    void LeaveState(IState& state) { leaveStateEvent.Invoke(state.Controlled()); }
    void UpdateState(IState& state) { updateStateEvent.Invoke(state.Controlled()); }

    engine::Signal<T> enterStateEvent;
    engine::Signal<T> leaveStateEvent;
    engine::Signal<T> updateStateEvent;
};

/// A builder whose state class is TState; TBuilder is the builder's own class.
template <class TBuilder, class TState, class TControlled>
class AGenericStateBuilderOf : public AGenericStateBuilder<TControlled> {
public:
    using IState = typename StateMachine<TControlled>::IState;

    std::shared_ptr<IState> BuildState() override {
        auto state = std::make_shared<TState>();
        state->InitWithStateBuilder(this);
        return state;
    }
    std::type_index GetStateType() const override { return typeid(TState); }

protected:
    TBuilder* GetInstance() { return static_cast<TBuilder*>(this); }
};

/// A connection from one state to another, taken when all its conditions hold.
template <class T>
class AGenericStateTransition : public engine::Object, public node_based::IConnectionContent {
public:
    AGenericStateBuilder<T>* FromState() const { return _fromState.Get(); }
    AGenericStateBuilder<T>* ToState() const { return _toState.Get(); }
    const std::vector<engine::Ref<AGenericStateConditionBuilder<T>>>& StateConditions() const {
        return _stateConditions;
    }
    bool Selected() const { return _selected; }
    void SetSelected(bool selected) { _selected = selected; }
    const std::string& ConnectionName() const override { return Name(); }
    std::shared_ptr<typename StateMachine<T>::IState> GetNextState() const {
        return _toState->BuildState();
    }

    engine::Ref<AGenericStateBuilder<T>> _fromState;
    engine::Ref<AGenericStateBuilder<T>> _toState;
    std::vector<engine::Ref<AGenericStateConditionBuilder<T>>> _stateConditions;
    bool _selected = false;
};

/// The description of a machine: its states, its transitions and where it starts.
template <class T>
class AGenericStateMachineInitializer : public AStateMachineInitializer {
public:
    const std::vector<engine::Ref<AGenericStateBuilder<T>>>& States() const { return _states; }
    const std::vector<engine::Ref<AGenericStateTransition<T>>>& Transitions() const {
        return _transitions;
    }
    int InitialStateIndex() const { return _initialStateIndex; }
    void SetInitialStateIndex(int index) { _initialStateIndex = index; }
    AGenericStateBuilder<T>* InitialState() const {
        return _initialStateIndex >= 0 && size_t(_initialStateIndex) < _states.size()
                   ? _states[size_t(_initialStateIndex)].Get()
                   : nullptr;
    }

    std::vector<engine::Ref<AGenericStateBuilder<T>>> _states;
    std::vector<engine::Ref<AGenericStateTransition<T>>> _transitions;
    int _initialStateIndex = 0;
};

/// A state built by a builder of class U, over the transitions of its machine's initializer.
template <class T, class U>
class AGenericState : public StateMachine<T>::IState,
                      public std::enable_shared_from_this<AGenericState<T, U>> {
public:
    using IState = typename StateMachine<T>::IState;

    AStateBuilder* StateBuilder() const override { return _stateBuilder; }
    T Controlled() const override { return _controlled; }
    void InitWithStateBuilder(AStateBuilder* stateBuilder) override {
        _stateBuilder = dynamic_cast<U*>(stateBuilder);
    }
    std::type_index GetStateType() const override { return typeid(*this); }
    void Enter() override {
        if (_stateBuilder) _stateBuilder->EnterState(*this);
    }
    void LateUpdateState(float) override {}
    void Exit() override {
        if (_stateBuilder) _stateBuilder->LeaveState(*this);
    }

    void Initialize(StateMachine<T>& stateMachine) override {
        _stateMachine = &stateMachine;
        _controlled = stateMachine.Controlled();
        _stateMachineInitializer = stateMachine.StateMachineInitializer();
        _leaveStateConditionParams.fromState = this;
        _leaveStateConditionParams.controlled = _controlled;
        _builderToConditions.clear();
        if (!_stateMachineInitializer) return;
        for (const auto& transition : _stateMachineInitializer->Transitions()) {
            if (!transition || !_stateBuilder || transition->FromState() != _stateBuilder) continue;
            std::vector<std::unique_ptr<AStateCondition>> conditions;
            for (const auto& builder : transition->StateConditions()) {
                if (builder)
                    conditions.push_back(builder->BuildCondition(_leaveStateConditionParams));
            }
            _builderToConditions.emplace_back(transition.Get(), std::move(conditions));
        }
    }

    std::shared_ptr<IState> UpdateState(float deltaTime) override {
        if (_stateMachineInitializer) {
            for (const auto& transition : _stateMachineInitializer->Transitions()) {
                const auto* conditions = ConditionsOf(transition.Get());
                if (!conditions || !Holds(*conditions)) continue;
                for (const auto& other : _stateMachineInitializer->Transitions()) {
                    if (other) other->SetSelected(other.Get() == transition.Get());
                }
                return transition->ToState() ? transition->ToState()->BuildState() : nullptr;
            }
        }
        return DoUpdateState(deltaTime);
    }

protected:
    /// The state's own update: null to stay, or the state to change to.
    virtual std::shared_ptr<IState> DoUpdateState(float deltaTime) = 0;

    U* _stateBuilder = nullptr;
    StateMachine<T>* _stateMachine = nullptr;
    T _controlled{};
    AGenericStateMachineInitializer<T>* _stateMachineInitializer = nullptr;
    std::vector<
        std::pair<AGenericStateTransition<T>*, std::vector<std::unique_ptr<AStateCondition>>>>
        _builderToConditions;
    GenericLeaveStateConditionParams<T> _leaveStateConditionParams;

private:
    const std::vector<std::unique_ptr<AStateCondition>>* ConditionsOf(
        const AGenericStateTransition<T>* transition) const {
        for (const auto& [key, conditions] : _builderToConditions) {
            if (key == transition) return &conditions;
        }
        return nullptr;
    }
    static bool Holds(const std::vector<std::unique_ptr<AStateCondition>>& conditions) {
        for (const auto& condition : conditions) {
            if (condition->MeetCondition() == condition->Not()) return false;
        }
        return true;
    }
};

/// A condition over T whose builder is of class U.
template <class T, class U>
class AGenericStateCondition : public AStateCondition {
public:
    AGenericStateCondition(const GenericLeaveStateConditionParams<T>& params, U* conditionBuilder)
        : AStateCondition(params),
          _controlled(params.controlled),
          _conditionBuilder(conditionBuilder) {}
    bool Not() const override { return _conditionBuilder && _conditionBuilder->Not(); }

protected:
    T _controlled;
    U* _conditionBuilder;
};

/// A condition that also looks at the state being left, of class TFrom.
template <class TFrom, class T, class U>
class AGenericStateConditionFrom : public AGenericStateCondition<T, U> {
public:
    AGenericStateConditionFrom(const GenericLeaveStateConditionParams<T>& params,
                               U* conditionBuilder)
        : AGenericStateCondition<T, U>(params, conditionBuilder),
          _fromState(dynamic_cast<TFrom*>(params.fromState)) {}

protected:
    TFrom* _fromState;
};

/// The base of components that drive a machine.
class AStateMachineController : public engine::Behaviour {};

/// Runs a machine each frame, each fixed step, or only when asked.
template <class T>
class AGenericStateMachineController : public AStateMachineController {
public:
    enum class UpdateState : int32_t { UPDATE = 0, FIXED_UPDATE = 1, MANUAL = 2 };

    AGenericStateMachineInitializer<T>* StateMachineInitializer() const {
        return _stateMachineInitializer.Get();
    }
    void SetStateMachineInitializer(AGenericStateMachineInitializer<T>* initializer) {
        _stateMachineInitializer = initializer;
    }
    StateMachine<T>* GetStateMachine() const { return _stateMachine.get(); }

    void ManualUpdate(float deltaTime) {
        if (_updateState == UpdateState::MANUAL && _stateMachine) _stateMachine->Update(deltaTime);
    }

    UpdateState _updateState = UpdateState::UPDATE;
    bool _autoCreateStateMachine = true;
    engine::Ref<AGenericStateMachineInitializer<T>> _stateMachineInitializer;

protected:
    virtual T Controlled() = 0;

    void CreateStateMachine() {
        _stateMachine =
            std::make_unique<StateMachine<T>>(Controlled(), _stateMachineInitializer.Get());
    }
    void ResetStateMachine() {
        if (!_stateMachine || !_stateMachineInitializer) return;
        if (AGenericStateBuilder<T>* initial = _stateMachineInitializer->InitialState()) {
            _stateMachine->SetStateForce(initial->BuildState());
        }
    }

    void Awake() override {
        if (_autoCreateStateMachine) CreateStateMachine();
    }
    void Update() override {
        if (_updateState == UpdateState::UPDATE && _stateMachine)
            _stateMachine->Update(float(engine::Clock::DeltaTime()));
    }
    void FixedUpdate() override {
        if (_updateState == UpdateState::FIXED_UPDATE && _stateMachine) {
            _stateMachine->Update(float(engine::Clock::FixedDeltaTime()));
        }
    }

    std::unique_ptr<StateMachine<T>> _stateMachine;
};

}  // namespace pellwick::state_machine
