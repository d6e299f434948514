/*
 * Turns addresses into assets, scene instances and image sprites, and converts exceptions of the
 * engine's loaders into a null result or an error callback. The header's templates go through
 * `LoadObject` and `Instantiate`, and `LoadImage` is in turn built on one of those templates.
 * Asset loads finish inside the call, whereas instantiation is awaited.
 */
#include "content/assets/addressables_helper.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/content_store.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace game {

engine::Task<bool> AddressablesHelper::IsAddressable(std::string key) {
    co_return !key.empty() &&
        (engine::Content::Knows(key) || engine::render::SpriteLibrary::Shared().Find(key) ||
         engine::AssetDatabase::FileOf(key).has_value());
}

engine::Object* AddressablesHelper::LoadObject(const engine::AssetReference& reference, bool sprite,
                                               std::string& failure) {
    // A sprite load returns a reference and so can fail only by throwing, while a content load can
    // also return null; that case gets its own message, so `failure` is set on both paths.
    try {
        if (sprite) return &engine::Addressables::LoadSprite(reference);
        if (engine::Object* asset = engine::Content::LoadAsset(reference.address)) return asset;
        failure = "no asset at the address \"" + reference.address + "\"";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    return nullptr;
}

engine::Task<void> AddressablesHelper::Instantiate(std::string address,
                                                   engine::Ref<engine::Transform> parent,
                                                   std::function<void(engine::SceneObject&)> made,
                                                   ErrorCallback onError) {
    engine::Ref<engine::SceneObject> instance;
    std::string failure;
    try {
        instance = co_await engine::Addressables::InstantiateAsync(address, parent);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!instance) {
        if (onError) onError({false, failure.empty() ? "no instance of " + address : failure});
        co_return;
    }
    // Called outside the try block, so an exception thrown by the caller's callback is not
    // reported as a failed instantiation.
    made(*instance);
}

void AddressablesHelper::LoadImage(engine::ui::Image& image, const engine::AssetReference& sprite,
                                   std::function<void()> onSuccess, ErrorCallback onError) {
    // The colour must be read before the next line makes the image transparent, because the
    // success callback restores this copy.
    const engine::render::Color shown = image.GetColor();
    image.SetColor({0, 0, 0, 0});
    engine::Ref<engine::ui::Image> target(&image);
    LoadAssetAsync<engine::SpriteAsset>(
        sprite,
        [target, shown, onSuccess](engine::SpriteAsset* loaded) {
            if (!target || !loaded) return;
            target->SetColor(shown);
            target->SetSprite(loaded->Address());
            if (onSuccess) onSuccess();
        },
        onError);
}

}  // namespace game
