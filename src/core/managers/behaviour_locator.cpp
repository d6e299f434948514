#include "core/managers/behaviour_locator.h"

#include "engine/reflect/type_registry.h"

namespace game {

std::unordered_map<std::type_index, engine::Ref<engine::Behaviour>>& BehaviourLocator::Map() {
    static std::unordered_map<std::type_index, engine::Ref<engine::Behaviour>> map;
    return map;
}

void BehaviourLocator::Register(engine::Behaviour& behaviour) {
    Map()[std::type_index(typeid(behaviour))] = engine::Ref<engine::Behaviour>(&behaviour);
}

engine::Behaviour* BehaviourLocator::Find(std::type_index type) {
    const auto found = Map().find(type);
    // A component that went with its scene answers none rather than a dead object.
    return found == Map().end() ? nullptr : found->second.Get();
}

void ALocatableBehaviour::Awake() {
    BehaviourLocator::Register(*this);
    DoAwake();
}

REGISTER_TYPE(ALocatableBehaviour, engine::Behaviour) {}

}  // namespace game
