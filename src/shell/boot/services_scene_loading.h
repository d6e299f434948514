#pragma once

#include <memory>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneLoad;
class SceneObject;
}  // namespace engine

namespace game {

/// The services scene's start: it fixes the frame rate and loads the loading scene. It stays
/// for the whole process, so it runs the reload of the game scenes that outlives them.
class ServicesSceneLoading : public engine::Behaviour {
public:
    static ServicesSceneLoading* Instance();

    /// Waits for a main-scene load under way, unloads "Main" and the loading scene, then loads
    /// the loading scene again.
    engine::Routine ReloadScenes(std::shared_ptr<engine::SceneLoad> mainLoad,
                                 std::string mainSceneName, std::string loadingSceneName);

protected:
    void Start() override;

private:
    REFLECT(ServicesSceneLoading);

    int32_t loadingSceneIndex = 1;
    std::vector<engine::Ref<engine::SceneObject>> disableOnLoaded;
};

}  // namespace game
