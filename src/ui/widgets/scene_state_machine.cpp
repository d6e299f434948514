/*
 * Switches a scene object between named states, raising the exit event of the old state and then
 * the enter event of the new one. A name is looked up in `states` and the match is copied into
 * `currentState`, so later edits to the list do not reach the active state.
 */
#include "ui/widgets/scene_state_machine.h"

#include <algorithm>
#include <cctype>

#include "engine/reflect/type_registry.h"

namespace game::ui {
namespace {

std::string Normalised(const std::string& name) {
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(name.begin(), name.end(), space);
    // The backward search stops at `begin`, so a name made of spaces becomes empty instead of
    // crossing the range.
    auto end = std::find_if_not(name.rbegin(), std::make_reverse_iterator(begin), space).base();
    std::string result(begin, end);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

const StateMachine::State* StateMachine::FindStateByName(const std::string& name) const {
    const std::string wanted = Normalised(name);
    // The first match wins when two names differ just in case or outer spaces.
    for (const State& state : states)
        if (Normalised(state.stateName) == wanted) return &state;
    return nullptr;
}

void StateMachine::ChangeState(const std::string& name) {
    if (const State* state = FindStateByName(name)) ChangeState(*state);
}

void StateMachine::ChangeState(const State& state) {
    const bool same = &state == &currentState || state.stateName == currentState.stateName;
    if (!forceStateChange && (same || state.stateName.empty())) return;
    // Cleared before the events run, so a reset requested by a handler stays in force for the next
    // change.
    forceStateChange = false;
    // The state may be raised from within an event; copy before replacing the current one.
    const State next = state;
    currentState.onStateExit.Invoke(*this);
    currentState = next;
    currentState.onStateEnter.Invoke(*this);
}

REGISTER_TYPE(StateMachine::State) {
    using S = StateMachine::State;
    type.FullName("Game.Ui.StateMachine.State");
    type.Field("stateName", &S::stateName);
    type.Field("onStateEnter", &S::onStateEnter);
    type.Field("onStateExit", &S::onStateExit);
}

REGISTER_TYPE(StateMachine, engine::Behaviour) {
    type.Field("states", &StateMachine::states);
    type.Field("currentState", &StateMachine::currentState);
    type.Field("forceStateChange", &StateMachine::forceStateChange);
    // The cast picks the overload that takes a name.
    type.Method("ChangeState", static_cast<void (StateMachine::*)(const std::string&)>(
                                   &StateMachine::ChangeState));
    type.Method("ResetStateMachine", &StateMachine::ResetStateMachine);
}

}  // namespace game::ui
