#pragma once

#include <typeindex>
#include <unordered_map>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

class ALocatableBehaviour;

/// Finds a long-lived screen component by its class, without a reference to it: such
/// components register themselves when they are created. A later one of the same class
/// replaces the earlier; one that was destroyed is answered as none. Main thread only.
class BehaviourLocator {
public:
    /// Enters `behaviour` under its exact class. An `ALocatableBehaviour` does so by itself; a
    /// screen script that has another base calls it when it is created.
    static void Register(engine::Behaviour& behaviour);
    /// The live component registered under exactly `T`, or null.
    template <class T>
    static T* Get() {
        return dynamic_cast<T*>(Find(typeid(T)));
    }

private:
    static engine::Behaviour* Find(std::type_index type);
    static std::unordered_map<std::type_index, engine::Ref<engine::Behaviour>>& Map();
};

/// A component that the behaviour locator can find: it registers itself when it is created,
/// then runs `DoAwake`, its own creation step.
class ALocatableBehaviour : public engine::Behaviour {
protected:
    void Awake() final;
    virtual void DoAwake() = 0;

private:
    REFLECT(ALocatableBehaviour);
};

}  // namespace game
