/*
 * Registers the three non-template bases of the state machines with the type registry, with the
 * debug flag and the node position as their only fields; the templates over T get no registration
 * here.
 */
#include "services/state_machine/state_machine.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::state_machine {

REGISTER_TYPE(AStateMachineInitializer, engine::Object) {
    type.FullName("Pellwick.StateMachine.AStateMachineInitializer")
        .Field("_debug", &AStateMachineInitializer::_debug);
}

REGISTER_TYPE(AStateBuilder, engine::Object) {
    type.FullName("Pellwick.StateMachine.AStateBuilder")
        .Field("_position", &AStateBuilder::_position);
}

REGISTER_TYPE(AStateMachineController, engine::Behaviour) {
    type.FullName("Pellwick.StateMachine.AStateMachineController");
}

}  // namespace pellwick::state_machine
