/*
 * Keeps one shared reference to the behaviour that started, sets the frame rate and adds the
 * loading scene on top of the services scene. Other code reaches it through Instance, which gives
 * null until Start has run, and calls ReloadScenes, a routine spread over several frames that
 * swaps the game scenes underneath it.
 */
#include "shell/boot/services_scene_loading.h"

#include "core/settings/quality_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"

namespace game {
namespace {

engine::Ref<ServicesSceneLoading>& Registered() {
    static engine::Ref<ServicesSceneLoading> instance;
    return instance;
}

}  // namespace

ServicesSceneLoading* ServicesSceneLoading::Instance() { return Registered().Get(); }

void ServicesSceneLoading::Start() {
    Registered() = engine::Ref<ServicesSceneLoading>(this);
    engine::Clock::SetTargetFrameRate(quality::QualityManager::DefaultFPSSettings());
    engine::SceneManager::LoadScene(loadingSceneIndex, engine::LoadSceneMode::Additive);
    // The objects go inactive as soon as the load is asked for, without waiting for it to finish.
    // Empty entries are passed over.
    for (const engine::Ref<engine::SceneObject>& object : disableOnLoaded) {
        if (object) object->SetActive(false);
    }
}

engine::Routine ServicesSceneLoading::ReloadScenes(std::shared_ptr<engine::SceneLoad> mainLoad,
                                                   std::string mainSceneName,
                                                   std::string loadingSceneName) {
    // Activation is allowed before the wait, so that a load held back until now can finish before
    // its scene is looked up by name below.
    if (mainLoad && !mainLoad->IsDone()) {
        mainLoad->SetAllowActivation(true);
        co_await engine::WaitUntil{[mainLoad] { return mainLoad->IsDone(); }};
    }
    for (const std::string& name : {mainSceneName, loadingSceneName}) {
        // A name with no scene is passed over. Each unload is awaited before the next lookup.
        if (engine::Scene* scene = engine::SceneManager::FindByName(name))
            co_await engine::SceneManager::UnloadScene(*scene);
    }
    // Data assets live for the whole run, so there is nothing else to unload between the two.
    const auto load =
        engine::SceneManager::LoadScene(loadingSceneName, engine::LoadSceneMode::Additive);
    load->SetAllowActivation(true);
    co_await engine::WaitUntil{[load] { return load->IsDone(); }};
}

REGISTER_TYPE(ServicesSceneLoading, engine::Behaviour) {
    type.FullName("Game.ServicesSceneLoading");
    type.Field("loadingSceneIndex", &ServicesSceneLoading::loadingSceneIndex);
    type.Field("disableOnLoaded", &ServicesSceneLoading::disableOnLoaded, engine::Optional);
}

}  // namespace game
