#pragma once

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/base/object_pool.h"
#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace pellwick::pooling {

class APoolableComponent;

/// Something that takes pooled components back.
class AObjectPool {
public:
    virtual ~AObjectPool() = default;
    virtual void Return(APoolableComponent& component) = 0;
};

/// A component that takes part in its own pooling: it hears when it is made, handed out and
/// given back, and hides or re-parents itself as it likes.
class APoolableComponent : public engine::Behaviour {
public:
    void SetPool(AObjectPool* pool) { _pool = pool; }
    /// Gives this instance back to the pool that made it.
    void ReturnMe() {
        if (_pool) _pool->Return(*this);
    }

    virtual void OnCreated() = 0;
    virtual void OnSpawned() = 0;
    virtual void OnReturned() = 0;

private:
    AObjectPool* _pool = nullptr;
};

/// Copies of a template component, made under a container and reused last returned first;
/// it grows by a fixed step when it runs dry and never destroys an instance. It must outlive
/// its instances' returns. The stack is the engine's `ObjectPool`. Main thread only.
template <class T>
class PoolableComponentPool : public AObjectPool {
public:
    PoolableComponentPool(T& prefab, engine::Transform* container, int initialSize,
                          int resizeIncrement)
        : _prefab(prefab),
          _container(container),
          _resizeIncrement(std::max(1, resizeIncrement)),
          _availableStack({.create = [this] { return engine::Ref<T>(NewInstance()); },
                           .onTake = [](engine::Ref<T>& instance) { instance->OnSpawned(); },
                           .onRelease = [](engine::Ref<T>& instance) { instance->OnReturned(); }},
                          std::max(0, initialSize), INT_MAX) {
        Populate(initialSize);
    }

    void Populate(int count) {
        for (int i = 0; i < count; ++i) _availableStack.Keep(engine::Ref<T>(NewInstance()));
    }

    T& Instantiate(engine::Transform* parent) {
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(_prefab->GetSceneObject(), parent, false);
        T& instance = *copy.GetComponent<T>();
        instance.SetPool(this);
        instance.OnCreated();
        return instance;
    }

    T& Get() {
        if (_availableStack.CountInactive() == 0) Populate(_resizeIncrement);
        return *_availableStack.Get();
    }

    void Return(APoolableComponent& component) override {
        auto* instance = dynamic_cast<T*>(&component);
        if (!instance) {
            engine::Log::Error("Trying to return object with wrong type!");
            return;
        }
        _availableStack.Release(engine::Ref<T>(*instance));
    }

    size_t AvailableCount() const { return _availableStack.CountInactive(); }

private:
    T& NewInstance() { return Instantiate(_container.Get()); }

    engine::Ref<T> _prefab;
    engine::Ref<engine::Transform> _container;
    int _resizeIncrement;
    engine::ObjectPool<engine::Ref<T>> _availableStack;
};

}  // namespace pellwick::pooling
