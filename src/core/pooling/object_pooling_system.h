#pragma once

#include <algorithm>
#include <climits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/object_pool.h"
#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::pool {

/// A self-contained pool of `T` components with its own stack of hidden copies (the engine's
/// `ObjectPool`), the last one hidden reused first. Copies destroyed meanwhile are dropped. Main
/// thread only; the stack is locked around its changes as its users expect.
template <class T>
    requires std::is_base_of_v<engine::Behaviour, T>
class ObjectPoolingSystem {
public:
    explicit ObjectPoolingSystem(const engine::SceneObject& templateObject)
        : _template(const_cast<engine::SceneObject*>(&templateObject)) {}
    /// Starts with `initialCount` hidden copies made under `parent`, none in use.
    ObjectPoolingSystem(const engine::SceneObject& templateObject, int initialCount,
                        engine::Transform* parent)
        : ObjectPoolingSystem(templateObject) {
        for (int i = 0; i < initialCount; ++i) Get(parent);
        DisposeAll();
    }

    std::vector<engine::Ref<T>>& ActiveObjects() { return _activeObjects; }
    size_t DisabledCount() const { return _disabledObjects.CountInactive(); }

    /// A hidden copy, or a new one at the top of the scene; shown and in use.
    T& Get() {
        engine::Ref<T> instance = PopDisabled();
        if (!instance) instance = &Instantiate(nullptr);
        return Activate(instance);
    }
    /// As `Get`, a new copy made under `parent`, and moved under it keeping its world position.
    T& Get(engine::Transform* parent) {
        engine::Ref<T> instance;
        {
            std::lock_guard lock(_lock);
            instance = PopDisabled();
        }
        if (!instance) instance = &Instantiate(parent);
        T& taken = Activate(instance);
        taken.GetTransform().SetParent(parent, true);
        return taken;
    }

    /// Hides an instance in use and keeps it; others are ignored.
    void Dispose(T& instance) {
        const auto found = Find(instance);
        if (found == _activeObjects.end()) return;
        instance.GetSceneObject().SetActive(false);
        {
            std::lock_guard lock(_lock);
            _disabledObjects.Keep(*found);
        }
        _activeObjects.erase(found);
    }
    /// Hides and keeps every instance in use, the last taken first.
    void DisposeAll() {
        std::lock_guard lock(_lock);
        while (!_activeObjects.empty()) {
            engine::Ref<T> instance = _activeObjects.back();
            _activeObjects.pop_back();
            if (!instance) continue;
            instance->GetSceneObject().SetActive(false);
            _disabledObjects.Keep(instance);
        }
    }

    /// Exactly `count` instances in use: the first of those in use, then new takes.
    std::vector<engine::Ref<T>> Recycle(int count) {
        const size_t wanted = static_cast<size_t>(std::max(count, 0));
        while (_activeObjects.size() > wanted) {
            engine::Ref<T> last = _activeObjects.back();
            if (last) {
                Dispose(*last);
            } else {
                _activeObjects.pop_back();
            }
        }
        std::vector<engine::Ref<T>> result = _activeObjects;
        while (result.size() < wanted) result.emplace_back(&Get());
        return result;
    }

private:
    engine::Ref<T> PopDisabled() {
        _disabledObjects.DiscardIdleIf([](const engine::Ref<T>& instance) { return !instance; });
        if (_disabledObjects.CountInactive() == 0) return {};
        return _disabledObjects.Get();
    }

    T& Instantiate(engine::Transform* parent) {
        engine::SceneObject& copy = engine::SceneObject::Instantiate(*_template, parent);
        if (T* component = copy.GetComponent<T>()) return *component;
        engine::Object::DestroyImmediate(&copy);
        throw std::invalid_argument("the pool's template \"" + _template->Name() +
                                    "\" carries no component of the pooled type");
    }

    T& Activate(const engine::Ref<T>& instance) {
        instance->GetSceneObject().SetActive(true);
        _activeObjects.push_back(instance);
        return *instance;
    }

    auto Find(T& instance) {
        return std::find_if(_activeObjects.begin(), _activeObjects.end(),
                            [&](const engine::Ref<T>& item) { return item.Get() == &instance; });
    }

    std::vector<engine::Ref<T>> _activeObjects;
    engine::ObjectPool<engine::Ref<T>> _disabledObjects{{}, 0, INT_MAX};
    engine::Ref<engine::SceneObject> _template;
    std::mutex _lock;
};

}  // namespace game::pool
