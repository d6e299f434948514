/*
 * Keeps template instances for reuse by moving them through a small state machine. Each one made
 * is listed by its template's key and by its exact type, and joins a third list while it is lent.
 * Borrowing takes the first free instance or makes one more. Releasing hides it and hands it back
 * through Recycle, directly or from a frame routine. The instance's state change does the showing,
 * hiding and reparenting, so the pool itself just sets states and keeps the lists.
 */
#include "ui/service/effects/objects_pool.h"

#include <algorithm>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "ui/service/tweens/frame_routine_helper.h"

namespace pellwick::zeruvud::pool {

void PoolableObject::Awake() { RecordInitialState(); }

void PoolableObject::RecordInitialState() {
    // The first call wins: a later one would record a borrower's parent and scale as the ones to
    // return to.
    if (_recorded) return;
    _recorded = true;
    _poolParent = GetTransform().Parent();
    _initialScale = GetTransform().LocalScale();
    _initialRotation = GetTransform().LocalRotation();
}

void PoolableObject::OnDisable() {
    // The pool's own hiding also ends up here, but by then the state is no longer IN_USE, so it
    // does not count as a second release.
    if (autoRespawn && state == PoolObjectState::IN_USE) SetState(PoolObjectState::CAN_RESPAWN);
}

void PoolableObject::SetActive(bool active) { GetSceneObject().SetActive(active); }

void PoolableObject::SetState(PoolObjectState value) {
    if (value == state) return;
    const PoolObjectState old = state;
    // Stored before any listener or SetActive runs, because OnDisable and nested calls read it.
    // The switch below reads the field rather than the argument for the same reason.
    state = value;
    beforeStateChangedEvent.Invoke(old, value);
    switch (state) {
        case PoolObjectState::CAN_RESPAWN:
            if (ObjectsPool* pool = ObjectsPool::Instance()) {
                // An active instance waits out its delay in a routine. An inactive one is recycled
                // on the spot: the nested change to AVAILABLE skips its own parking, and the two
                // calls after this block do it.
                if (GetSceneObject().ActiveInHierarchy()) {
                    zemtweener::FrameRoutineHelper::StartFrameRoutine(RecycleRoutine(this));
                } else {
                    pool->Recycle(*this);
                }
            }
            ResetParent();
            SetActive(false);
            break;
        case PoolObjectState::IN_USE:
            // An exception while showing the object ends as a warning; the state stays IN_USE and
            // the event below is still raised.
            try {
                SetActive(true);
            } catch (const std::exception& error) {
                engine::Log::Warning(std::string("object destroyed ") + error.what());
            }
            break;
        case PoolObjectState::AVAILABLE:
            // Coming from CAN_RESPAWN the instance has been parked and hidden already. Any other
            // change to AVAILABLE, such as a new instance's first, does it here.
            if (old != PoolObjectState::CAN_RESPAWN) {
                ResetParent();
                SetActive(false);
            }
            break;
    }
    stateChangedEvent.Invoke(*this);
}

// With a delay of 0.5 begun at time 10, the instance goes back on the first frame whose time is
// 10.5 or more; with a delay of 0 there is no wait.
engine::Routine PoolableObject::RecycleRoutine(engine::Ref<PoolableObject> self) {
    // Game time: a frozen game holds released instances back.
    const double end = engine::Clock::Time() + self->_recycleDelay;
    while (engine::Clock::Time() < end) co_await engine::NextFrame{};
    if (ObjectsPool* pool = ObjectsPool::Instance()) pool->Recycle(*self);
}

void PoolableObject::ResetParent() {
    engine::Transform& transform = GetTransform();
    engine::Transform* parent = _poolParent ? _poolParent.Get() : nullptr;
    if (transform.Parent() == parent) return;
    if (parent && !parent->GetSceneObject().ActiveInHierarchy()) return;
    transform.SetParent(parent, true);
    // A zero scale is the value held before anything was recorded, so it is not written. Both
    // values are set after the move because they are relative to the pool parent.
    if (_initialScale != glm::vec3(0)) {
        transform.SetLocalScale(_initialScale);
        transform.SetLocalRotation(_initialRotation);
    }
}

uint64_t ObjectsPool::Key(const PoolableObject& poolTemplate) {
    const engine::ObjectHandle handle = poolTemplate.Handle();
    // Slot in the high half, generation in the low: slot 3 with generation 2 gives 12884901890.
    // Another object that reuses the slot under a new generation gets a different key.
    return (uint64_t(handle.slot) << 32) | handle.generation;
}

void ObjectsPool::Awake() {
    // A negative capacity counts as 0; cast to size_t as it is, it would ask for an enormous
    // reservation.
    hashToPool.reserve(size_t(std::max(0, containersCapacity)));
    templateToPool.reserve(size_t(std::max(0, containersCapacity)));
    templateToPoolDesc.reserve(size_t(std::max(0, containersCapacity)));
    activeObjects.reserve(size_t(std::max(0, containersCapacity)));
    for (const PoolDescriptor& descriptor : pools) {
        if (!descriptor.pO) continue;
        // Kept so that GetAvailable can later find the parent and limit. If two entries name the
        // same template, both make instances but the later entry's settings stay.
        templateToPoolDesc[Key(*descriptor.pO)] = descriptor;
        Add(*descriptor.pO, descriptor.count, descriptor.limit, descriptor.parent.Get());
    }
}

ObjectsPool::Instances* ObjectsPool::ByType(std::type_index type) {
    auto found = hashToPool.find(type);
    // The map's iterators give read-only access to values except through value().
    return found == hashToPool.end() ? nullptr : &found.value();
}

ObjectsPool::Instances* ObjectsPool::ByTemplate(const PoolableObject& poolTemplate) {
    auto found = templateToPool.find(Key(poolTemplate));
    return found == templateToPool.end() ? nullptr : &found.value();
}

bool ObjectsPool::Add(PoolableObject& poolTemplate, int count, int limit,
                      engine::Transform* parent) {
    // The look-up creates an empty list for a new template, so Has answers true from here on, even
    // if the limit or a count of 0 ends the call early.
    Instances& list = templateToPool[Key(poolTemplate)];
    // Tested once for the whole batch: with 4 present, a limit of 5 and a count of 3, the template
    // ends up with 7.
    if (limit >= 0 && static_cast<int>(list.size()) >= limit) return false;
    if (count <= 0) return true;
    engine::Transform* under = parent ? parent : defaultParent.Get();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& object =
            engine::SceneObject::Instantiate(poolTemplate.GetSceneObject(), under);
        auto* instance = object.GetComponent<PoolableObject>();
        if (!instance) {
            engine::Object::DestroyImmediate(&object);
            return false;
        }
        // Must come before the change to AVAILABLE, which parks the instance under the recorded
        // parent. If Awake has already recorded, this does nothing.
        instance->RecordInitialState();
        Instances& byTemplate = templateToPool[Key(poolTemplate)];
        // Numbered by the list's size before the instance joins it, so the third is
        // "<template>_2". A number can come again after destroyed entries are dropped.
        object.SetName(poolTemplate.GetSceneObject().Name() + "_" +
                       std::to_string(byTemplate.size()));
        // Filed under the dynamic type, which is what lets the typed look-ups cast without a
        // check.
        hashToPool[std::type_index(typeid(*instance))].push_back(instance);
        byTemplate.push_back(instance);
        // A new instance starts as IN_USE, so this is a real change and hides it. Both lists hold
        // it by now, so listeners can find it.
        instance->SetState(PoolObjectState::AVAILABLE);
        ++objectsCount;
    }
    return true;
}

void ObjectsPool::Lend(PoolableObject& instance) {
    // Listed before the state changes, so a listener that recycles the instance at once finds it
    // among the lent ones.
    activeObjects.push_back(&instance);
    instance.SetState(PoolObjectState::IN_USE);
}

PoolableObject* ObjectsPool::TakeFirstAvailable(Instances* list) {
    if (!list) return nullptr;
    // An instance destroyed with what it was attached to is dropped here, not handed out.
    std::erase_if(*list, [](const engine::Ref<PoolableObject>& instance) { return !instance; });
    for (const auto& instance : *list) {
        if (instance->State() != PoolObjectState::AVAILABLE) continue;
        // The object is taken out of the list entry first, because listeners called by Lend may
        // change the list.
        PoolableObject& taken = *instance;
        Lend(taken);
        return &taken;
    }
    return nullptr;
}

PoolableObject* ObjectsPool::GetAvailable(PoolableObject& poolTemplate, bool expand, int limit) {
    if (PoolableObject* free = TakeFirstAvailable(ByTemplate(poolTemplate))) return free;
    if (!expand) return nullptr;
    engine::Transform* parent = nullptr;
    if (const auto found = templateToPoolDesc.find(Key(poolTemplate));
        found != templateToPoolDesc.end()) {
        parent = found->second.parent.Get();
        // Only -1 stands for the designer's limit; another negative value means no limit. With a
        // stored limit of 5 and five instances in use, Add refuses and the answer is null.
        if (limit == -1) limit = found->second.limit;
    }
    if (!Add(poolTemplate, 1, limit, parent)) return nullptr;
    // The new instance is AVAILABLE and gets lent by this second pass; passing false for expand
    // keeps the recursion to one step.
    return GetAvailable(poolTemplate, false, limit);
}

bool ObjectsPool::Has(const PoolableObject& poolTemplate) const {
    return templateToPool.contains(Key(poolTemplate));
}

void ObjectsPool::SetAllAvailableIn(Instances* list) {
    if (!list) return;
    for (const auto& instance : *list) {
        if (!instance) continue;
        // Skips the recycle delay. Listeners run inside this loop, so they must not add to or
        // remove from the same list.
        instance->SetState(PoolObjectState::AVAILABLE);
        std::erase(activeObjects, instance);
    }
}

void ObjectsPool::SetAllAvailable() {
    for (auto it = hashToPool.begin(); it != hashToPool.end(); ++it) SetAllAvailableIn(&it.value());
    // Instances already reached by type are AVAILABLE now, so this pass changes nothing for them.
    for (auto it = templateToPool.begin(); it != templateToPool.end(); ++it)
        SetAllAvailableIn(&it.value());
}

void ObjectsPool::SetAllAvailable(const PoolableObject& poolTemplate) {
    SetAllAvailableIn(ByTemplate(poolTemplate));
}

std::vector<PoolableObject*> ObjectsPool::GetAllInUse(const PoolableObject& poolTemplate) {
    std::vector<PoolableObject*> inUse;
    if (Instances* list = ByTemplate(poolTemplate)) {
        for (const auto& instance : *list) {
            if (instance && instance->State() == PoolObjectState::IN_USE)
                inUse.push_back(instance.Get());
        }
    }
    return inUse;
}

void ObjectsPool::RemoveTemplate(const PoolableObject& poolTemplate) {
    // The key stays with an empty list, so Has still answers true and the limit counts from 0
    // again. The instances can still be found by type.
    if (Instances* list = ByTemplate(poolTemplate)) list->clear();
}

bool ObjectsPool::Recycle(PoolableObject& instance) {
    const auto found = std::ranges::find(activeObjects, engine::Ref<PoolableObject>(&instance));
    const bool lent = found != activeObjects.end();
    // An instance waiting out its delay is still in this list, so ActiveCount includes it until
    // this point.
    if (lent) activeObjects.erase(found);
    instance.SetState(PoolObjectState::AVAILABLE);
    return lent;
}

void ObjectsPool::Remove(const PoolableObject& instance) {
    const auto same = [&instance](const engine::Ref<PoolableObject>& entry) {
        return entry.Get() == &instance;
    };
    std::erase_if(activeObjects, same);
    for (auto it = templateToPool.begin(); it != templateToPool.end(); ++it)
        std::erase_if(it.value(), same);
    for (auto it = hashToPool.begin(); it != hashToPool.end(); ++it)
        std::erase_if(it.value(), same);
}

// The designer's descriptors are kept, so a later GetAvailable with expand still finds the
// template's parent and limit.
void ObjectsPool::Clean() {
    for (auto it = hashToPool.begin(); it != hashToPool.end(); ++it) {
        for (const auto& instance : it.value()) {
            if (instance) engine::Object::Destroy(&instance->GetSceneObject());
        }
    }
    for (auto it = templateToPool.begin(); it != templateToPool.end(); ++it) {
        for (const auto& instance : it.value()) {
            if (instance) engine::Object::Destroy(&instance->GetSceneObject());
        }
    }
    objectsCount = 0;
    hashToPool.clear();
    templateToPool.clear();
}

REGISTER_TYPE(PoolObjectState) {
    type.FullName("Pellwick.ZeruvUD.Pool.PoolObjectState");
    type.Value("AVAILABLE", PoolObjectState::AVAILABLE);
    type.Value("IN_USE", PoolObjectState::IN_USE);
    type.Value("CAN_RESPAWN", PoolObjectState::CAN_RESPAWN);
}

// Just the two settings are registered; state, pool parent and starting scale and rotation are
// worked out at run time.
REGISTER_TYPE(PoolableObject, engine::Behaviour) {
    type.FullName("Pellwick.ZeruvUD.Pool.PoolableObject");
    type.Field("autoRespawn", &PoolableObject::autoRespawn, engine::Optional);
    type.Field("_recycleDelay", &PoolableObject::_recycleDelay, engine::Optional);
}

REGISTER_TYPE(PoolDescriptor) {
    type.FullName("Pellwick.ZeruvUD.Pool.PoolDescriptor");
    // The one field here not marked Optional; Awake passes over an entry where it is empty.
    type.Field("pO", &PoolDescriptor::pO);
    type.Field("count", &PoolDescriptor::count, engine::Optional);
    type.Field("parent", &PoolDescriptor::parent, engine::Optional);
    type.Field("limit", &PoolDescriptor::limit, engine::Optional);
}

REGISTER_TYPE(ObjectsPool, engine::Behaviour) {
    type.FullName("Pellwick.ZeruvUD.Pool.ObjectsPool");
    type.Field("containersCapacity", &ObjectsPool::containersCapacity, engine::Optional);
    type.Field("pools", &ObjectsPool::pools, engine::Optional);
    type.Field("defaultParent", &ObjectsPool::defaultParent, engine::Optional);
}

}  // namespace pellwick::zeruvud::pool
