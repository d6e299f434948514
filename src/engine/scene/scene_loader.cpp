/*
 * Asks SceneManager for an additive load of the reflected `scene` field when the behaviour starts;
 * an empty name is logged as an error and loads nothing.
 */
#include "engine/scene/scene_loader.h"

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace engine {

void SceneLoader::Start() {
    if (_scene.empty()) {
        Log::Error("SceneLoader on '" + GetSceneObject().Name() + "' names no scene",
                   "SceneLoader");
        return;
    }
    SceneManager::LoadScene(_scene, LoadSceneMode::Additive);
}

REGISTER_TYPE(SceneLoader, Behaviour) {
    type.FullName("SceneLoader").Field("scene", &SceneLoader::_scene);
}

}  // namespace engine
