#include "content/assets/adressable_image.h"

#include <algorithm>

#include "shell/boot/game_loading.h"
#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace game {

// ---- the image ------------------------------------------------------------------------------

void AdressableImage::Load() {
    if (spriteReference.RuntimeKeyIsValid()) LoadAdressable();
}

void AdressableImage::LoadAdressable() {
    // An attempt that has ended, or a missing reference, still ends the caller's wait.
    if (_state == LoadState::None && spriteReference.RuntimeKeyIsValid()) {
        try {
            engine::SpriteAsset& loaded = engine::Addressables::LoadSprite(spriteReference);
            opHandle = engine::Ref<engine::SpriteAsset>(&loaded);
            _state = LoadState::Succeeded;
            Image::SetSprite(loaded.Address());
        } catch (const std::exception&) {
            _state = LoadState::Failed;
        }
    }
    loadComplete().Invoke();
}

void AdressableImage::ReleaseAdressable() {
    if (opHandle) engine::Addressables::Release(engine::Ref<engine::LoadedAsset>(opHandle.Get()));
    opHandle = {};
    _state = LoadState::None;
}

void AdressableImage::SetSprite(std::string name) {
    if (_state == LoadState::Failed) ReleaseAdressable();
    Image::SetSprite(std::move(name));
}

void AdressableImage::OnEnable() {
    Image::OnEnable();
    Load();
}

void AdressableImage::OnDisable() {
    Image::OnDisable();
    if (releaseOnDisable) ReleaseAdressable();
}

void AdressableImage::OnDestroyed() {
    ReleaseAdressable();
    Image::OnDestroyed();
}

// ---- the loading delayer --------------------------------------------------------------------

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
        if (loading) loading->addressableDelayers.push_back(pending);
        component->LoadAdressable();
    }
    WaitForAll();
}

engine::Routine LoadingDelayerAdressableComponent::WaitForAll() {
    co_await engine::WaitUntil{[this] {
        if (!gameLoading) return true;
        std::erase_if(gameLoading->addressableDelayers, [](const auto& entry) { return !entry; });
        return gameLoading->addressableDelayers.empty();
    }};
    loadingCompleted.Invoke();
}

REGISTER_TYPE(AdressableImage, engine::ui::Image) {
    type.FullName("Game.AdressableImage");
    type.Field("spriteReference", &AdressableImage::spriteReference, engine::Optional);
    type.Field("releaseOnDisable", &AdressableImage::releaseOnDisable, engine::Optional);
}

REGISTER_TYPE(LoadingDelayerAdressableComponent, engine::Behaviour) {
    type.FullName("Game.LoadingDelayerAdressableComponent");
}

REGISTER_TYPE(BackgroundImageReferencer, engine::Behaviour) {
    type.FullName("Game.BackgroundImageReferencer");
    type.Field("backgroundImage", &BackgroundImageReferencer::backgroundImage);
}

}  // namespace game
