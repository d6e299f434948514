#pragma once

#include <memory>
#include <string>

#include <tsl/ordered_map.h>
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_manager.h"
#include "services/core/service.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace pellwick::scenes {

/// Which kind of controller the scenes service uses.
enum class SCENES_CONTROLLER_TYPE : int32_t { REGULAR = 0, ADDRESSABLES = 1 };

/// The scenes service's settings asset ("PellwickServices/Core/ScenesService").
class ScenesServiceSettings : public engine::Object {
public:
    /// Loaded on every read; null (logged) when missing.
    static ScenesServiceSettings* Instance();
    SCENES_CONTROLLER_TYPE ScenesControllerType() const { return _scenesControllerType; }

    SCENES_CONTROLLER_TYPE _scenesControllerType = SCENES_CONTROLLER_TYPE::REGULAR;

private:
    REFLECT(ScenesServiceSettings);
};

/// Loads, unloads and switches scenes, keeps the table of the scenes it loaded, and one
/// persistent scene that is never unloaded through it. Main thread only.
class IScenesController : public engine::Object {
public:
    virtual engine::Scene* ActiveScene() const = 0;
    /// Moves a root object into the persistent scene.
    virtual void Persist(engine::SceneObject& objectToPersist) = 0;
    virtual void SetPersistentScene(const std::string& sceneName) = 0;
    /// Unloads the active scene (unless it is persistent), then loads the target additively and
    /// makes it active.
    virtual engine::Task<void> TransitionToScene(std::string toSceneName) = 0;
    virtual engine::Task<void> LoadScene(std::string sceneName, bool additive,
                                         bool setAsActiveScene) = 0;
    virtual engine::Task<void> UnloadScene(std::string sceneName) = 0;
    virtual std::shared_ptr<engine::SceneLoad> TransitionToSceneAsync(
        const std::string& toSceneName) = 0;
    /// The load, or null when it is refused.
    virtual std::shared_ptr<engine::SceneLoad> LoadSceneAsync(const std::string& sceneName,
                                                              bool additive,
                                                              bool setAsActiveScene) = 0;
    /// The unload, or an invalid task when it is refused.
    virtual engine::Task<void> UnloadSceneAsync(const std::string& sceneName) = 0;
    /// Forgets the table and the persistent scene.
    virtual void Dispose() = 0;
};

/// Scenes of the build, by name.
class RegularScenesController : public IScenesController {
public:
    engine::Scene* ActiveScene() const override;
    void Persist(engine::SceneObject& objectToPersist) override;
    void SetPersistentScene(const std::string& sceneName) override;
    engine::Task<void> TransitionToScene(std::string toSceneName) override;
    engine::Task<void> LoadScene(std::string sceneName, bool additive,
                                 bool setAsActiveScene) override;
    engine::Task<void> UnloadScene(std::string sceneName) override;
    std::shared_ptr<engine::SceneLoad> TransitionToSceneAsync(
        const std::string& toSceneName) override;
    std::shared_ptr<engine::SceneLoad> LoadSceneAsync(const std::string& sceneName, bool additive,
                                                      bool setAsActiveScene) override;
    engine::Task<void> UnloadSceneAsync(const std::string& sceneName) override;
    void Dispose() override;

    const tsl::ordered_map<std::string, engine::Scene*>& Scenes() const { return _scenes; }
    engine::Scene* PersistentScene() const;

private:
    bool CanUnloadScene(const std::string& sceneName) const;
    engine::Task<void> UnloadSceneWithNoCheck(std::string sceneName);

    tsl::ordered_map<std::string, engine::Scene*> _scenes;
    engine::Scene* _persistentScene = nullptr;
    // Set while the controller lives: a load that outlives a dispose must not touch it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// Scenes by their content address ("scenes/Main"). The three operations that answer the engine's
/// load or unload throw std::logic_error: this controller only awaits.
class AddressablesScenesController : public IScenesController {
public:
    engine::Scene* ActiveScene() const override;
    void Persist(engine::SceneObject& objectToPersist) override;
    void SetPersistentScene(const std::string& sceneAddress) override;
    engine::Task<void> TransitionToScene(std::string toSceneName) override;
    engine::Task<void> LoadScene(std::string sceneAddress, bool additive,
                                 bool setAsActiveScene) override;
    engine::Task<void> UnloadScene(std::string sceneAddress) override;
    std::shared_ptr<engine::SceneLoad> TransitionToSceneAsync(
        const std::string& toSceneName) override;
    std::shared_ptr<engine::SceneLoad> LoadSceneAsync(const std::string& sceneName, bool additive,
                                                      bool setAsActiveScene) override;
    engine::Task<void> UnloadSceneAsync(const std::string& sceneName) override;
    void Dispose() override;

    const tsl::ordered_map<std::string, std::shared_ptr<engine::SceneLoad>>& Scenes() const {
        return _scenes;
    }
    engine::Scene* PersistentScene() const;

private:
    engine::Task<void> UnloadSceneWithNoCheck(std::string sceneAddress);

    tsl::ordered_map<std::string, std::shared_ptr<engine::SceneLoad>> _scenes;
    engine::Scene* _persistentScene = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// Offers the restart command.
class ScenesCommands : public engine::Behaviour {
public:
    /// Resets every service and loads the first scene of the build alone.
    static void RestartGame();

private:
    REFLECT(ScenesCommands);
};

/// The framework's scenes service: forwards to the controller its settings choose.
class ScenesService : public services::Service {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    void Persist(engine::SceneObject& objectToPersist) {
        _scenesController->Persist(objectToPersist);
    }
    void SetPersistentScene(const std::string& sceneName) {
        _scenesController->SetPersistentScene(sceneName);
    }
    engine::Task<void> TransitionToScene(std::string toSceneName) {
        return _scenesController->TransitionToScene(std::move(toSceneName));
    }
    engine::Task<void> UnloadScene(std::string sceneName) {
        return _scenesController->UnloadScene(std::move(sceneName));
    }
    engine::Task<void> LoadScene(std::string sceneName, bool additive = false,
                                 bool setAsActiveScene = false) {
        return _scenesController->LoadScene(std::move(sceneName), additive, setAsActiveScene);
    }
    std::shared_ptr<engine::SceneLoad> TransitionToSceneAsync(const std::string& toSceneName) {
        return _scenesController->TransitionToSceneAsync(toSceneName);
    }
    engine::Task<void> UnloadSceneAsync(const std::string& sceneName) {
        return _scenesController->UnloadSceneAsync(sceneName);
    }
    std::shared_ptr<engine::SceneLoad> LoadSceneAsync(const std::string& sceneName,
                                                      bool additive = false,
                                                      bool setAsActiveScene = false) {
        return _scenesController->LoadSceneAsync(sceneName, additive, setAsActiveScene);
    }

    IScenesController* Controller() const { return _scenesController.Get(); }

private:
    REFLECT(ScenesService);

    engine::Owned<IScenesController> _scenesController;
    engine::Ref<ScenesCommands> _commands;
};

}  // namespace pellwick::scenes
