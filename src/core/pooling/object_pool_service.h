#pragma once

#include <chrono>
#include <map>
#include <memory>

#include "core/pooling/scene_object_pool.h"
#include "engine/async/routine.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace game::pool {

/// A key that groups the pooled instances of one feature, so that they can be taken back or
/// destroyed together.
class IPoolContext {
public:
    virtual ~IPoolContext() = default;
};

/// An authored context key.
class PoolContext : public engine::Object, public IPoolContext {
    REFLECT(PoolContext);
};
class SerializablePoolContext : public engine::Object, public IPoolContext {
    REFLECT(SerializablePoolContext);
};

/// The game's one entry point to pooled scene objects: callers ask for a copy of a template,
/// under a context or the default one, and give it back when done. Main thread only.
class ObjectPoolService : public engine::Behaviour, public pellwick::services::IService {
public:
    enum class LocalPositionRotation : int32_t { None = 0, Zero = 1 };

    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    /// Destroys every pooled instance and forgets every context.
    void ResetService() override;

    /// A copy of `templateObject` under `parent` (at its local origin), reused when one was
    /// given back. A missing context means the default one.
    engine::SceneObject& Get(const engine::SceneObject& templateObject, engine::Transform* parent,
                             LocalPositionRotation placement = LocalPositionRotation::None,
                             const IPoolContext* context = nullptr);
    /// As `Get`, and gives the copy back by itself after `duration` of game time.
    engine::SceneObject& Get(const engine::SceneObject& templateObject,
                             std::chrono::duration<double> duration, engine::Transform* parent,
                             LocalPositionRotation placement = LocalPositionRotation::None,
                             const IPoolContext* context = nullptr);
    /// Gives a copy back; one the service does not know, or whose context went, is ignored.
    void Release(engine::SceneObject& instance);
    /// Gives back every copy of the context.
    void ReleasePool(const IPoolContext* context = nullptr);
    /// Gives back and destroys every copy of the context, and forgets them.
    void DisposePool(const IPoolContext* context = nullptr);

    /// The pool set of a context, or null.
    TemplateInstancePool* PoolsOf(const IPoolContext* context = nullptr) const;

private:
    REFLECT(ObjectPoolService);

    static const IPoolContext* OrDefault(const IPoolContext* context);
    engine::Routine ReleaseAfter(engine::Ref<engine::SceneObject> instance,
                                 std::chrono::duration<double> duration);

    std::map<const IPoolContext*, std::unique_ptr<TemplateInstancePool>> _poolsByContext;
    std::map<engine::ObjectHandle, const IPoolContext*, HandleLess> _contextsByInstance;
};

}  // namespace game::pool
