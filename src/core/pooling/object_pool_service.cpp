/*
 * Hands out pooled scene objects through two lookups: a context key selects a
 * TemplateInstancePool, which then picks the pool of the template. Get notes the context of the
 * instance it returns, so Release needs nothing but the instance to find the right pool set. A
 * null context is replaced by one default key before it reaches either map. Disposing a context
 * drops its instance records too, and a reset empties both maps.
 */
#include "core/pooling/object_pool_service.h"

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"

namespace game::pool {
namespace {

class DefaultPoolContext : public IPoolContext {};

// Only the address counts, as a map key. It is never null and differs from the address of a
// caller's context, so default instances never mix with those of a named one.
const DefaultPoolContext defaultPoolContext;

}  // namespace

const IPoolContext* ObjectPoolService::OrDefault(const IPoolContext* context) {
    return context ? context : &defaultPoolContext;
}

engine::Task<pellwick::services::ServiceInitializationResponse> ObjectPoolService::AsyncInit() {
    // Get would also make this set on demand; having it from the start lets PoolsOf answer for the
    // default context before the first Get.
    _poolsByContext[&defaultPoolContext] = std::make_unique<TemplateInstancePool>();
    co_return pellwick::services::ServiceInitializationResponse::Success();
}

engine::SceneObject& ObjectPoolService::Get(const engine::SceneObject& templateObject,
                                            engine::Transform* parent,
                                            LocalPositionRotation placement,
                                            const IPoolContext* context) {
    context = OrDefault(context);
    // For a new context, operator[] inserts a null pointer, which the next line fills before use.
    auto& pools = _poolsByContext[context];
    if (!pools) pools = std::make_unique<TemplateInstancePool>();
    engine::SceneObject& instance =
        pools->Get(templateObject, parent, placement == LocalPositionRotation::Zero);
    // Assigns rather than inserts, so a reused copy that was last handed out under another record
    // gets the current context.
    _contextsByInstance[instance.Handle()] = context;
    return instance;
}

engine::SceneObject& ObjectPoolService::Get(const engine::SceneObject& templateObject,
                                            std::chrono::duration<double> duration,
                                            engine::Transform* parent,
                                            LocalPositionRotation placement,
                                            const IPoolContext* context) {
    engine::SceneObject& instance = Get(templateObject, parent, placement, context);
    ReleaseAfter(&instance, duration);
    return instance;
}

// The reference is taken by value because the coroutine outlives the call and needs its own copy
// in its frame.
engine::Routine ObjectPoolService::ReleaseAfter(engine::Ref<engine::SceneObject> instance,
                                                std::chrono::duration<double> duration) {
    co_await engine::WaitSeconds(duration);
    // The instance may have been destroyed during the wait; the reference then tests false and is
    // not dereferenced.
    if (instance) Release(*instance);
}

void ObjectPoolService::Release(engine::SceneObject& instance) {
    const auto context = _contextsByInstance.find(instance.Handle());
    if (context == _contextsByInstance.end()) return;
    const auto pools = _poolsByContext.find(context->second);
    if (pools == _poolsByContext.end()) return;
    pools->second->Release(instance);
}

void ObjectPoolService::ReleasePool(const IPoolContext* context) {
    if (TemplateInstancePool* pools = PoolsOf(context)) pools->ReleaseAll();
}

void ObjectPoolService::DisposePool(const IPoolContext* context) {
    // Null must be resolved here although PoolsOf does it too: the erase below compares with
    // stored keys, which are never null. The emptied pool set stays in its map, ready for the next
    // Get.
    context = OrDefault(context);
    if (TemplateInstancePool* pools = PoolsOf(context)) pools->DisposeAll();
    std::erase_if(_contextsByInstance,
                  [context](const auto& entry) { return entry.second == context; });
}

void ObjectPoolService::ResetService() {
    for (auto& [context, pools] : _poolsByContext) pools->DisposeAll();
    _poolsByContext.clear();
    _contextsByInstance.clear();
}

// Looks up without inserting, unlike Get, so asking about an unknown context leaves the map
// unchanged.
TemplateInstancePool* ObjectPoolService::PoolsOf(const IPoolContext* context) const {
    const auto found = _poolsByContext.find(OrDefault(context));
    return found == _poolsByContext.end() ? nullptr : found->second.get();
}

REGISTER_TYPE(ObjectPoolService, engine::Behaviour) {
    type.FullName("Game.Pool.ObjectPoolService");
    // Listed among the start-up services, which the initializer adds as components.
    type.Interface<pellwick::services::IService>();
}
REGISTER_TYPE(PoolContext, engine::Object) { type.FullName("Game.Pool.PoolContext"); }
REGISTER_TYPE(SerializablePoolContext, engine::Object) {
    type.FullName("Game.Pool.SerializablePoolContext");
}

}  // namespace game::pool
