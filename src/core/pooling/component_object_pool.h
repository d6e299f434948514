#pragma once

#include <stdexcept>
#include <string>

#include "core/pooling/generic_object_pool.h"
#include "engine/scene/behaviour.h"

namespace game::pool {

/// The pool most screens keep: the pooled value is the `T` component of each copy. Taking
/// shows the copy's scene object and giving back hides it, where it stands. Beyond the cap the
/// component alone is destroyed, and its object stays behind, hidden.
template <class T>
    requires std::is_base_of_v<engine::Behaviour, T>
class ComponentObjectPool : public GenericObjectPool<T> {
public:
    using GenericObjectPool<T>::GenericObjectPool;

protected:
    T& GetFinalInstance(engine::SceneObject& created) override {
        if (T* component = created.GetComponent<T>()) return *component;
        throw std::invalid_argument("the pool's template \"" + created.Name() +
                                    "\" carries no component of the pooled type");
    }
    void OnTakeFromPool(T& instance) override {
        if (instance.IsAlive()) instance.GetSceneObject().SetActive(true);
    }
    void OnReturnedToPool(T& instance) override {
        if (instance.IsAlive()) instance.GetSceneObject().SetActive(false);
    }
};

}  // namespace game::pool
