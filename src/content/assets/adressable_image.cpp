/*
 * Loads an image's sprite by address and holds the load until it is released, with `_state`
 * allowing one real attempt between two releases. Enabling the image starts the load, disabling it
 * releases the load if so configured, and destroying it releases the load too. `loadComplete` is
 * raised before `LoadAdressable` returns, so a listener has to be connected before the call.
 */
#include "content/assets/adressable_image.h"

#include <algorithm>

#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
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
    // A failed attempt holds no handle, so nothing is given back for it; resetting the state below
    // is what permits another attempt.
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
    // After a disable that kept the load, the state is still `Succeeded`, so this loads nothing
    // again but does raise `loadComplete` once more.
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

REGISTER_TYPE(AdressableImage, engine::ui::Image) {
    type.FullName("Game.AdressableImage");
    type.Field("spriteReference", &AdressableImage::spriteReference, engine::Optional);
    type.Field("releaseOnDisable", &AdressableImage::releaseOnDisable, engine::Optional);
}

REGISTER_TYPE(BackgroundImageReferencer, engine::Behaviour) {
    type.FullName("Game.BackgroundImageReferencer");
    type.Field("backgroundImage", &BackgroundImageReferencer::backgroundImage);
}

}  // namespace game
