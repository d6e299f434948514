#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/base/object_pool.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::pool {

/// Copies of one template object, handed out and taken back for reuse, the last given back
/// first. Subclasses say how a new copy becomes a `T` and what taking and giving back do. It
/// knows the instances in use, in the order they were taken; an instance given back twice, or
/// one that it never handed out, is ignored. Instances destroyed meanwhile (with their scene)
/// are dropped and never handed out again. Main thread only.
template <class T>
    requires std::is_base_of_v<engine::Object, T>
class GenericObjectPool {
public:
    using EventDelegate = engine::Callback<void(T&)>;

    /// New copies are made under `poolRoot`; when that is gone, under the parent of the request
    /// that needs one. Throws std::invalid_argument when `maxPoolSize` is 0 or less.
    GenericObjectPool(const engine::SceneObject& templateObject, engine::Transform* poolRoot,
                      bool collectionChecks = true, int defaultCapacity = 10,
                      int maxPoolSize = 100);
    GenericObjectPool(const GenericObjectPool&) = delete;
    GenericObjectPool& operator=(const GenericObjectPool&) = delete;
    virtual ~GenericObjectPool() = default;

    T& Get();
    /// Takes an instance and places it under `parent` at the local origin.
    T& Get(engine::Transform* parent);
    void Release(T& instance);
    /// Gives back every instance in use, the last taken first.
    void ReleaseAll();
    /// The first instance in use, in taking order, for which `predicate` holds, or null.
    T* TryFindActiveObject(const std::function<bool(T&)>& predicate) const;
    const std::vector<engine::Ref<T>>& ActiveObjects() const { return _activeObjects; }
    engine::Transform* PoolRoot() const { return _poolRoot.Get(); }

    /// Raised with every new copy, and with every instance just before the pool destroys it.
    engine::Signal<T&> itemCreated;
    engine::Signal<T&> itemDestroyed;

protected:
    /// A copy of the template under the pool root, announced by `itemCreated`.
    virtual T& CreatePooledItem(const engine::SceneObject& templateObject);
    /// The pooled value of a new copy; throws when the copy does not carry one.
    virtual T& GetFinalInstance(engine::SceneObject& created) = 0;
    virtual void OnTakeFromPool(T& instance) = 0;
    virtual void OnReturnedToPool(T& instance) = 0;

    engine::Transform* CreationParent() const;

private:
    engine::ObjectPool<engine::Ref<T>>::Hooks MakeHooks();
    void DestroyPooled(T& instance);
    void DropDestroyedActive() {
        std::erase_if(_activeObjects, [](const engine::Ref<T>& item) { return !item; });
    }

    engine::Ref<engine::SceneObject> _template;
    engine::Ref<engine::Transform> _poolRoot;
    bool _hadPoolRoot = false;
    engine::Ref<engine::Transform> _requestParent;
    std::vector<engine::Ref<T>> _activeObjects;
    engine::ObjectPool<engine::Ref<T>> _objectPool;
};

/// The transform of a component or scene object; null for other objects.
template <class T>
engine::Transform* TransformOf(T& instance) {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        return &instance.GetTransform();
    } else if constexpr (std::is_same_v<engine::SceneObject, T>) {
        return &instance.GetTransform();
    } else {
        return nullptr;
    }
}

// ---- templates ----

template <class T>
    requires std::is_base_of_v<engine::Object, T>
GenericObjectPool<T>::GenericObjectPool(const engine::SceneObject& templateObject,
                                        engine::Transform* poolRoot, bool /*collectionChecks*/,
                                        int defaultCapacity, int maxPoolSize)
    : _template(const_cast<engine::SceneObject*>(&templateObject)),
      _poolRoot(poolRoot),
      _hadPoolRoot(poolRoot != nullptr),
      _objectPool(MakeHooks(), defaultCapacity, maxPoolSize) {}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
engine::ObjectPool<engine::Ref<T>>::Hooks GenericObjectPool<T>::MakeHooks() {
    return {[this] { return engine::Ref<T>(&CreatePooledItem(*_template)); },
            [this](engine::Ref<T>& item) { OnTakeFromPool(*item); },
            [this](engine::Ref<T>& item) { OnReturnedToPool(*item); },
            [this](engine::Ref<T>& item) { DestroyPooled(*item); }};
}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
T& GenericObjectPool<T>::Get() {
    // Instances may have gone with their scene, idle or in use.
    _objectPool.DiscardIdleIf([](const engine::Ref<T>& item) { return !item; });
    DropDestroyedActive();
    engine::Ref<T> item = _objectPool.Get();
    _activeObjects.push_back(item);
    return *item;
}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
T& GenericObjectPool<T>::Get(engine::Transform* parent) {
    _requestParent = parent;
    T& instance = Get();
    _requestParent = nullptr;
    if (!parent) return instance;
    if (engine::Transform* transform = TransformOf(instance)) {
        transform->SetParent(parent, false);
        transform->SetLocalPosition(glm::vec3(0));
    }
    return instance;
}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
void GenericObjectPool<T>::Release(T& instance) {
    DropDestroyedActive();
    const auto found =
        std::find_if(_activeObjects.begin(), _activeObjects.end(),
                     [&](const engine::Ref<T>& item) { return item.Get() == &instance; });
    if (found == _activeObjects.end()) return;
    const engine::Ref<T> item = *found;
    _activeObjects.erase(found);
    _objectPool.Release(item);
}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
void GenericObjectPool<T>::ReleaseAll() {
    for (size_t i = _activeObjects.size(); i-- > 0;) {
        if (i >= _activeObjects.size()) continue;
        const engine::Ref<T> item = _activeObjects[i];
        if (item) {
            Release(*item);
        } else {
            _activeObjects.erase(_activeObjects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
T* GenericObjectPool<T>::TryFindActiveObject(const std::function<bool(T&)>& predicate) const {
    for (const engine::Ref<T>& item : _activeObjects) {
        if (item && predicate(*item)) return item.Get();
    }
    return nullptr;
}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
engine::Transform* GenericObjectPool<T>::CreationParent() const {
    if (_poolRoot || !_hadPoolRoot) return _poolRoot.Get();
    return _requestParent.Get();
}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
T& GenericObjectPool<T>::CreatePooledItem(const engine::SceneObject& templateObject) {
    engine::SceneObject& created =
        engine::SceneObject::Instantiate(templateObject, CreationParent());
    T& instance = GetFinalInstance(created);
    itemCreated.Invoke(instance);
    return instance;
}

template <class T>
    requires std::is_base_of_v<engine::Object, T>
void GenericObjectPool<T>::DestroyPooled(T& instance) {
    itemDestroyed.Invoke(instance);
    engine::Object::DestroyImmediate(&instance);
}

}  // namespace game::pool
