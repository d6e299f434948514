#pragma once

#include <cstdint>
#include <typeindex>
#include <vector>

#include <tsl/ordered_map.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/service/effects/scene_singleton.h"

namespace pellwick::zeruvud::pool {

enum class PoolObjectState : int32_t { AVAILABLE = 0, IN_USE = 1, CAN_RESPAWN = 2 };

/// A reusable object made from a template by the pool. AVAILABLE means parked under its pool
/// parent and hidden; IN_USE means shown and lent out; CAN_RESPAWN means released: hidden at
/// once, and AVAILABLE again only after `_recycleDelay` seconds of game time. An instance that
/// is switched off by other code while IN_USE releases itself when `autoRespawn` is set.
class PoolableObject : public engine::Behaviour {
public:
    /// Listeners: an owner and a method taking the old and the new state, or the instance.
    using BeforeStateChangeDelegate = engine::Signal<PoolObjectState, PoolObjectState>::Handler;
    using PoolableObjectDelegate = engine::Signal<PoolableObject&>::Handler;

    /// Raised with the old and the new state as a change is stored; a listener may change the
    /// state again, and the change goes on by the state found afterwards.
    engine::Signal<PoolObjectState, PoolObjectState> beforeStateChangedEvent;
    /// Raised once a change is applied.
    engine::Signal<PoolableObject&> stateChangedEvent;

    PoolObjectState State() const { return state; }
    void SetState(PoolObjectState value);
    bool AutoRespawn() const { return autoRespawn; }
    void SetAutoRespawn(bool value) { autoRespawn = value; }
    virtual void SetActive(bool active);
    /// Parks the instance under its pool parent (keeping its world position) and restores the
    /// scale and rotation it was made with; nothing when it is already there or the parent is
    /// switched off.
    void ResetParent();
    /// Notes the parent, scale and rotation the instance returns to; once, at its creation.
    void RecordInitialState();
    /// Waits the recycle delay in game time, then hands the instance back to the pool.
    static engine::Routine RecycleRoutine(engine::Ref<PoolableObject> self);

    float RecycleDelay() const { return _recycleDelay; }
    void SetRecycleDelay(float seconds) { _recycleDelay = seconds; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    REFLECT(PoolableObject);

    PoolObjectState state = PoolObjectState::IN_USE;
    bool autoRespawn = true;
    float _recycleDelay = 0;
    engine::Ref<engine::Transform> _poolParent;
    glm::vec3 _initialScale{0};
    glm::quat _initialRotation{1, 0, 0, 0};
    bool _recorded = false;
};

/// One pool a designer sets up: its template, how many to make at start, where they live, and
/// the most there may be of it (negative: no limit).
struct PoolDescriptor {
    engine::Ref<PoolableObject> pO;
    int32_t count = 0;
    engine::Ref<engine::Transform> parent;
    int32_t limit = -1;
};

/// The scene-wide pool of template instances. It owns what it makes; users borrow an instance
/// with `GetAvailable` and give it back by setting it CAN_RESPAWN (or `Recycle`). Instances
/// destroyed with what they were attached to are dropped from the pool when met. Main thread.
class ObjectsPool : public utils::SceneSingleton<ObjectsPool> {
public:
    /// Makes `count` instances of `poolTemplate` under `parent` (the default parent when none),
    /// unless the template already has `limit` instances or more (a negative limit: no limit);
    /// answers false then.
    bool Add(PoolableObject& poolTemplate, int count, int limit,
             engine::Transform* parent = nullptr);
    /// The first AVAILABLE instance of the template, lent out; with `expand`, one more is made
    /// when none is free and the limit allows (-1 takes the designer's limit). Null otherwise.
    PoolableObject* GetAvailable(PoolableObject& poolTemplate, bool expand, int limit = -1);
    template <class T>
    T* GetAvailable(PoolableObject& poolTemplate, bool expand, int limit = -1) {
        return dynamic_cast<T*>(GetAvailable(poolTemplate, expand, limit));
    }
    /// The first AVAILABLE instance whose component type is exactly T; makes none.
    template <class T>
    T* GetAvailable() {
        return static_cast<T*>(TakeFirstAvailable(ByType(typeid(T))));
    }
    bool Has(const PoolableObject& poolTemplate) const;
    void SetAllAvailable();
    void SetAllAvailable(const PoolableObject& poolTemplate);
    template <class T>
    void SetAllAvailable() {
        SetAllAvailableIn(ByType(typeid(T)));
    }
    /// The template's IN_USE instances in creation order.
    std::vector<PoolableObject*> GetAllInUse(const PoolableObject& poolTemplate);
    template <class T>
    void GetAllInUseNonAlloc(std::vector<T*>& out) {
        out.clear();
        if (auto* list = ByType(typeid(T))) {
            for (const auto& instance : *list) {
                if (instance && instance->State() == PoolObjectState::IN_USE)
                    out.push_back(static_cast<T*>(instance.Get()));
            }
        }
    }
    template <class T>
    std::vector<T*> GetAlInlUse() {
        std::vector<T*> out;
        GetAllInUseNonAlloc(out);
        return out;
    }
    /// Forgets the template's instances by template (they stay lent or parked, not destroyed).
    void RemoveTemplate(const PoolableObject& poolTemplate);
    /// Makes an instance AVAILABLE; answers whether it was lent out.
    bool Recycle(PoolableObject& instance);
    /// Forgets the instance everywhere; it is neither destroyed nor changed.
    void Remove(const PoolableObject& instance);
    /// Destroys every instance made so far.
    void Clean();

    int32_t ObjectsCount() const { return objectsCount; }
    size_t ActiveCount() const { return activeObjects.size(); }

    int32_t containersCapacity = 500;
    std::vector<PoolDescriptor> pools;
    engine::Ref<engine::Transform> defaultParent;

protected:
    void Awake() override;

private:
    REFLECT(ObjectsPool);

    using Instances = std::vector<engine::Ref<PoolableObject>>;
    static uint64_t Key(const PoolableObject& poolTemplate);
    Instances* ByType(std::type_index type);
    Instances* ByTemplate(const PoolableObject& poolTemplate);
    PoolableObject* TakeFirstAvailable(Instances* list);
    void SetAllAvailableIn(Instances* list);
    void Lend(PoolableObject& instance);

    int32_t objectsCount = 0;
    tsl::ordered_map<std::type_index, Instances> hashToPool;
    tsl::ordered_map<uint64_t, Instances> templateToPool;
    tsl::ordered_map<uint64_t, PoolDescriptor> templateToPoolDesc;
    Instances activeObjects;
};

}  // namespace pellwick::zeruvud::pool
