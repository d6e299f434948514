/*
 * On waking, starts the unfinished addressable loads under its object and enters them in the
 * loading screen's `addressableDelayers`, the list the boot waits on. An entry leaves when its
 * load completes, or when the polling routine finds that its object is gone. `loadingCompleted`
 * fires once that shared list is empty, so entries from elsewhere hold it back too.
 */
#include "shell/boot/loading_delayer_adressable_component.h"

#include <algorithm>

#include "content/assets/adressable_image.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "shell/boot/game_loading.h"

namespace game {
namespace {

GameLoading* FindGameLoading() {
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (auto* found = root->GetComponentInChildren<GameLoading>(true)) return found;
        }
    }
    return nullptr;
}

}  // namespace

void LoadingDelayerAdressableComponent::Awake() {
    GameLoading* loading = FindGameLoading();
    gameLoading = engine::Ref<GameLoading>(loading);
    for (IAdressableComponent* component :
         GetSceneObject().GetComponentsInChildren<IAdressableComponent>(true)) {
        if (component->Completed()) continue;
        auto* object = dynamic_cast<engine::Object*>(component);
        const engine::Ref<engine::Object> pending(object);
        // The handler goes first, so that a load that ends at once still ends the wait.
        component->loadComplete().Add(this, engine::CallbackKey(object), [this, pending] {
            if (!gameLoading) return;
            std::erase_if(gameLoading->addressableDelayers,
                          [&](const auto& entry) { return entry.Get() == pending.Get(); });
        });
        // Listed before the load starts: a completion inside `LoadAdressable` would otherwise find
        // nothing to erase, and the entry added afterwards would linger.
        if (loading) loading->addressableDelayers.push_back(pending);
        component->LoadAdressable();
    }
    WaitForAll();
}

engine::Routine LoadingDelayerAdressableComponent::WaitForAll() {
    co_await engine::WaitUntil{[this] {
        // With no loading screen, or once it is destroyed, there is no list to watch, so the wait
        // ends and `loadingCompleted` still fires.
        if (!gameLoading) return true;
        std::erase_if(gameLoading->addressableDelayers, [](const auto& entry) { return !entry; });
        return gameLoading->addressableDelayers.empty();
    }};
    loadingCompleted.Invoke();
}

REGISTER_TYPE(LoadingDelayerAdressableComponent, engine::Behaviour) {
    type.FullName("Game.LoadingDelayerAdressableComponent");
}

}  // namespace game
