/*
 * Pools copies of scene objects, one pool per template, and parks the idle ones inactive under a
 * root object of that pool. TemplateInstancePool::Get finds or makes the pool by the template's
 * handle and records which pool the instance came from; Release follows that record back. Disposal
 * gives copies back first, so that they hang under the root when it is destroyed.
 */
#include "core/pooling/scene_object_pool.h"

#include <glm/gtc/quaternion.hpp>

namespace game::pool {

SceneObjectPool::SceneObjectPool(const engine::SceneObject& templateObject,
                                 engine::Transform* parent)
    : GenericObjectPool(templateObject, parent),
      _poolRootName("PoolRoot " + templateObject.Name()) {
    EnsurePoolRoot();
}

// The root can be destroyed from outside, so it is checked at each use instead of being kept as a
// plain reference.
engine::Transform& SceneObjectPool::EnsurePoolRoot() {
    if (!_poolRoot) _poolRoot = &engine::SceneObject::Create(_poolRootName).GetTransform();
    return *_poolRoot;
}

void SceneObjectPool::Dispose() {
    if (_poolRoot) engine::Object::DestroyImmediate(&_poolRoot->GetSceneObject());
}

void SceneObjectPool::OnTakeFromPool(engine::SceneObject& instance) {
    if (instance.IsAlive()) instance.SetActive(true);
}

void SceneObjectPool::OnReturnedToPool(engine::SceneObject& instance) {
    if (!instance.IsAlive()) return;
    // Passing false lets the copy keep its local placement instead of its world position.
    instance.GetTransform().SetParent(&EnsurePoolRoot(), false);
    instance.SetActive(false);
}

engine::SceneObject& TemplateInstancePool::Get(const engine::SceneObject& templateObject,
                                               engine::Transform* parent, bool zeroLocalPlacement) {
    auto& pool = _poolsByTemplate[templateObject.Handle()];
    // The pool is built with the first request's parent; later requests pass their own to the
    // pool's Get below.
    if (!pool) pool = std::make_unique<SceneObjectPool>(templateObject, parent);
    engine::SceneObject& instance = pool->Get(parent);
    if (zeroLocalPlacement) {
        // A reused copy may still carry the placement of its last use. The quaternion lists w
        // first, so 1, 0, 0, 0 is no rotation.
        instance.GetTransform().SetLocalPosition(glm::vec3(0));
        instance.GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    _poolsByInstance[instance.Handle()] = pool.get();
    return instance;
}

void TemplateInstancePool::Release(engine::SceneObject& instance) {
    const auto found = _poolsByInstance.find(instance.Handle());
    if (found == _poolsByInstance.end()) return;
    SceneObjectPool* pool = found->second;
    // Erased before the pool takes the copy, so a second Release without a new Get stops at the
    // lookup.
    _poolsByInstance.erase(found);
    pool->Release(instance);
}

void TemplateInstancePool::ReleaseAll() {
    for (auto& [handle, pool] : _poolsByTemplate) pool->ReleaseAll();
}

void TemplateInstancePool::DisposeAll() {
    for (auto& [handle, pool] : _poolsByTemplate) {
        pool->ReleaseAll();
        pool->Dispose();
    }
    _poolsByTemplate.clear();
    _poolsByInstance.clear();
}

void TemplateInstancePool::ReleaseReference(const engine::SceneObject& templateObject) {
    const auto found = _poolsByTemplate.find(templateObject.Handle());
    if (found == _poolsByTemplate.end()) return;
    SceneObjectPool* pool = found->second.get();
    // These records hold raw pointers to the pool, so they must go before the final erase destroys
    // it.
    std::erase_if(_poolsByInstance, [pool](const auto& entry) { return entry.second == pool; });
    pool->ReleaseAll();
    pool->Dispose();
    _poolsByTemplate.erase(found);
}

SceneObjectPool* TemplateInstancePool::PoolOf(const engine::SceneObject& templateObject) const {
    const auto found = _poolsByTemplate.find(templateObject.Handle());
    return found == _poolsByTemplate.end() ? nullptr : found->second.get();
}

}  // namespace game::pool
