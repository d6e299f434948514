#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/pooling/generic_object_pool.h"

namespace game::pool {

/// Orders object handles, for maps keyed by the identity of a template or an instance.
struct HandleLess {
    bool operator()(engine::ObjectHandle a, engine::ObjectHandle b) const {
        return std::tie(a.slot, a.generation) < std::tie(b.slot, b.generation);
    }
};

/// The pool of whole copies of one template. Idle copies wait hidden under a root object of
/// their own, "PoolRoot " and the template's name, made again when it went with its scene.
class SceneObjectPool : public GenericObjectPool<engine::SceneObject> {
public:
    /// New copies are made under `parent`.
    SceneObjectPool(const engine::SceneObject& templateObject, engine::Transform* parent);

    /// The idle copies' root.
    engine::Transform* PoolRoot() const { return _poolRoot.Get(); }
    /// Destroys the root and with it every idle copy.
    void Dispose();

protected:
    engine::SceneObject& GetFinalInstance(engine::SceneObject& created) override { return created; }
    void OnTakeFromPool(engine::SceneObject& instance) override;
    void OnReturnedToPool(engine::SceneObject& instance) override;

private:
    engine::Transform& EnsurePoolRoot();

    std::string _poolRootName;
    engine::Ref<engine::Transform> _poolRoot;
};

/// One pool per template, and which pool each instance in use came from.
class TemplateInstancePool {
public:
    engine::SceneObject& Get(const engine::SceneObject& templateObject, engine::Transform* parent,
                             bool zeroLocalPlacement);
    void Release(engine::SceneObject& instance);
    /// Gives back every instance of every template.
    void ReleaseAll();
    /// Gives back and destroys every instance, and forgets every template.
    void DisposeAll();
    /// Forgets one template, giving back and destroying its instances.
    void ReleaseReference(const engine::SceneObject& templateObject);

    size_t TemplateCount() const { return _poolsByTemplate.size(); }
    SceneObjectPool* PoolOf(const engine::SceneObject& templateObject) const;

private:
    std::map<engine::ObjectHandle, std::unique_ptr<SceneObjectPool>, HandleLess> _poolsByTemplate;
    std::map<engine::ObjectHandle, SceneObjectPool*, HandleLess> _poolsByInstance;
};

}  // namespace game::pool
