/*
 * Loads groups of assets ahead of use, maps short keys to sprite addresses, and answers the
 * engine's requests for sprite atlases. Each preload fills its own Handle, which the preloader
 * lists until Clear gives the holds of finished ones back. The sprite library keeps no assets
 * itself: it resolves a key and leaves loading and ownership to LoadAssetHandler. The atlas
 * handler stands apart and works once Initialize has subscribed it.
 */
#include "ui/service/assets/preloader.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/async/when.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::addressables_essentials {

engine::Task<void> AddressableAssetsPreloader::Load(std::vector<std::string> addresses,
                                                    std::shared_ptr<Handle> handle) {
    // Addresses load one after another, each awaited before the next begins, so the holds end up
    // in the order of the addresses.
    for (const std::string& address : addresses) {
        RequesterReleaser::Hold hold;
        // An address that has a file in the asset database is loaded as a prefab; any other is
        // treated as a sprite.
        if (engine::AssetDatabase::FileOf(address)) {
            hold.prefab = co_await engine::Addressables::LoadPrefabAsync(address);
            hold.asset = hold.prefab.Get();
        } else {
            hold.asset = &engine::Addressables::LoadSprite({address});
        }
        handle->holds.push_back(std::move(hold));
    }
    // Set after the last address, because Clear gives back the holds of finished handles and
    // passes over the rest.
    handle->finished = true;
}

engine::Task<void> AddressableAssetsPreloader::PreLoadAssetsAsync(
    std::vector<std::string> addresses) {
    // Shared between the list and the running Load, so a Clear during the load does not destroy
    // the handle that Load still appends to.
    auto handle = std::make_shared<Handle>();
    // Listed before the first load, so HandleCount includes preloads still in progress.
    _preloadHandles.push_back(handle);
    co_await Load(std::move(addresses), handle);
}

engine::Task<void> AddressableAssetsPreloader::PreLoadAssetsAsync(
    std::vector<std::string> addresses, engine::Task<void> cancellation) {
    engine::Task<void> preload = PreLoadAssetsAsync(std::move(addresses));
    // The preload's own failure is not this caller's once the cancellation won.
    extensions::TasksExtensions::HandleBackgroundException(preload);
    co_await engine::WhenAny({preload, cancellation});
}

void AddressableAssetsPreloader::PreLoadAssets(std::vector<std::string> addresses,
                                               engine::Callback<void()> callback) {
    extensions::TasksExtensions::HandleBackgroundException(
        PreLoadBridge(std::move(addresses), std::move(callback)));
}

engine::Task<void> AddressableAssetsPreloader::PreLoadBridge(std::vector<std::string> addresses,
                                                             engine::Callback<void()> callback) {
    co_await PreLoadAssetsAsync(std::move(addresses));
    // Checked after the preload, so the assets are loaded and held even when the callback is
    // missing; the exception then reaches the background handler.
    if (!callback) throw std::invalid_argument("PreLoadAssets was given no callback");
    callback();
}

void AddressableAssetsPreloader::Clear() {
    for (const std::shared_ptr<Handle>& handle : _preloadHandles) {
        if (!handle->finished) continue;
        for (RequesterReleaser::Hold& hold : handle->holds) RequesterReleaser::Release(hold);
        handle->holds.clear();
    }
    _preloadHandles.clear();
}

// The search is linear and the fallback's own key is not compared. If the fallback address is
// empty too, the load that follows logs an error and answers null.
std::string AtlasedSpriteLibrary::GetSpriteAddress(const std::string& key) const {
    for (const AtlasedSpriteReferenceEntry& entry : sprites) {
        if (entry.key == key) return entry.spriteAddress;
    }
    return defaultMissingSprite.spriteAddress;
}

void AtlasedSpriteLibrary::LoadSprite(const std::string& key,
                                      engine::Ref<engine::SceneObject> requester,
                                      engine::Callback<void(engine::SpriteAsset*)> onLoaded) const {
    LoadAssetHandler::LoadAsset<engine::SpriteAsset>(GetSpriteAddress(key), std::move(requester),
                                                     std::move(onLoaded));
}

engine::Task<engine::Ref<engine::SpriteAsset>> AtlasedSpriteLibrary::LoadSpriteAsync(
    const std::string& key, engine::Ref<engine::SceneObject> requester) const {
    // The key is resolved to an address before this returns, so the caller's key need not outlive
    // the call.
    return LoadAssetHandler::LoadAssetAsync<engine::SpriteAsset>(GetSpriteAddress(key),
                                                                 std::move(requester));
}

void SpriteAtlasRequestHandler::Initialize() {
    auto& requested = engine::render::SpriteAtlasManager::AtlasRequested();
    // Removing first makes a repeated call harmless: after two calls there is still one
    // subscription, and each request is answered once.
    requested.Remove(engine::Forever, &SpriteAtlasRequestHandler::OnAtlasRequested);
    requested.Add(engine::Forever, &SpriteAtlasRequestHandler::OnAtlasRequested);
}

void SpriteAtlasRequestHandler::OnAtlasRequested(
    const std::string& assetName, engine::render::SpriteAtlasManager::AtlasCallback callback) {
    engine::render::SpriteAtlas* atlas =
        engine::Resources::Load<engine::render::SpriteAtlas>(assetName);
    if (callback) callback(atlas);
}

REGISTER_TYPE(AtlasedSpriteReferenceEntry) {
    type.Field("key", &AtlasedSpriteReferenceEntry::key);
    type.Field("spriteAddress", &AtlasedSpriteReferenceEntry::spriteAddress);
}

REGISTER_TYPE(AtlasedSpriteLibrary) {
    type.FullName("Pellwick.AddressablesEssentials.AtlasedSpriteLibrary");
    type.Field("defaultMissingSprite", &AtlasedSpriteLibrary::defaultMissingSprite);
    type.Field("sprites", &AtlasedSpriteLibrary::sprites);
}

}  // namespace pellwick::addressables_essentials
