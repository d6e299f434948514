/*
 * Keeps a scene's list of root objects: adding skips an object already listed, listing hands out
 * the ones still alive, and removing also sweeps out dead handles.
 */
#include "engine/scene/scene.h"

#include "engine/scene/scene_object.h"

namespace engine {

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const Ref<SceneObject>& root : _roots) {
        if (SceneObject* alive = root.Get()) roots.push_back(alive);
    }
    return roots;
}

void Scene::AddRoot(SceneObject& object) {
    for (const Ref<SceneObject>& root : _roots) {
        // The handle is compared too, since a new object can reuse a dead one's address.
        if (root.Raw() == &object && root.Handle() == object.Handle()) return;
    }
    _roots.push_back(Ref<SceneObject>(object));
}

void Scene::RemoveRoot(SceneObject& object) {
    std::erase_if(_roots,
                  [&](const Ref<SceneObject>& root) { return root.Raw() == &object || !root; });
}

}  // namespace engine
