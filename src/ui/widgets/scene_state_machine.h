#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"

namespace game::ui {

/// A switch between named states of a scene piece; each state raises the events bound to it in
/// data as it is entered and left. Names match without case and surrounding spaces.
class StateMachine : public engine::Behaviour {
public:
    struct State {
        std::string stateName;
        engine::BoundEvent onStateEnter;
        engine::BoundEvent onStateExit;
    };

    /// Leaves the current state and enters `state`, unless it is the current one or unnamed and
    /// no reset forces the change.
    void ChangeState(const State& state);
    /// Unknown names are ignored.
    void ChangeState(const std::string& name);
    const State* FindStateByName(const std::string& name) const;
    /// Lets the next change run even for the current or an unnamed state.
    void ResetStateMachine() { forceStateChange = true; }
    const State& CurrentState() const { return currentState; }

    std::vector<State> states;
    State currentState;
    bool forceStateChange = false;

private:
    REFLECT(StateMachine);
};

}  // namespace game::ui
