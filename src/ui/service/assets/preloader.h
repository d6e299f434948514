#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/sprite_atlas.h"
#include "ui/service/assets/load_asset_handler.h"

namespace pellwick::addressables_essentials {

/// Keeps assets loaded ahead of use: each preload holds its addresses until `Clear`, `Dispose`
/// or the preloader's end. A preload still running when it is cleared is dropped without being
/// given back. Main thread only.
class AddressableAssetsPreloader : public engine::Object {
public:
    engine::Task<void> PreLoadAssetsAsync(std::vector<std::string> addresses);
    /// Ends when the preload or `cancellation` ends, whichever comes first; the preload goes on.
    engine::Task<void> PreLoadAssetsAsync(std::vector<std::string> addresses,
                                          engine::Task<void> cancellation);
    void PreLoadAssets(std::vector<std::string> addresses, engine::Callback<void()> callback);
    void Clear();
    void Dispose() { Clear(); }
    size_t HandleCount() const { return _preloadHandles.size(); }

protected:
    void OnDestroyed() override { Clear(); }

private:
    /// One preload: its holds, and whether its loads have finished.
    struct Handle {
        std::vector<RequesterReleaser::Hold> holds;
        bool finished = false;
    };
    engine::Task<void> Load(std::vector<std::string> addresses, std::shared_ptr<Handle> handle);
    engine::Task<void> PreLoadBridge(std::vector<std::string> addresses,
                                     engine::Callback<void()> callback);

    std::vector<std::shared_ptr<Handle>> _preloadHandles;
};

/// A key and the address of its sprite.
struct AtlasedSpriteReferenceEntry {
    std::string key;
    std::string spriteAddress;
};

/// Short sprite keys mapped to sprite addresses, with a fallback for unknown keys; sprites load
/// bound to their requester.
class AtlasedSpriteLibrary : public engine::Object {
public:
    /// The first entry's address for `key` (exact match), else the fallback's.
    std::string GetSpriteAddress(const std::string& key) const;
    void LoadSprite(const std::string& key, engine::Ref<engine::SceneObject> requester,
                    engine::Callback<void(engine::SpriteAsset*)> onLoaded) const;
    engine::Task<engine::Ref<engine::SpriteAsset>> LoadSpriteAsync(
        const std::string& key, engine::Ref<engine::SceneObject> requester) const;

    AtlasedSpriteReferenceEntry defaultMissingSprite;
    std::vector<AtlasedSpriteReferenceEntry> sprites;

private:
    REFLECT(AtlasedSpriteLibrary);
};

/// Answers the engine's requests for atlases not registered yet by loading the atlas whose
/// address is the requested name. The load is the engine's own, held for the rest of the run;
/// the callback gets whatever it gave, null when nothing is there. Nothing subscribes it but
/// `Initialize`, which the application calls before the first atlas is needed.
class SpriteAtlasRequestHandler {
public:
    /// Subscribes once, however often it is called.
    static void Initialize();
    static void OnAtlasRequested(const std::string& assetName,
                                 engine::render::SpriteAtlasManager::AtlasCallback callback);
};

}  // namespace pellwick::addressables_essentials
