#include "engine/assets/addressables.h"

#include <unordered_map>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_store.h"
#include "engine/render/sprite.h"

namespace engine {
namespace {

struct Loaded {
    Ref<SpriteAsset> asset;
    int count = 0;
};

std::unordered_map<std::string, Loaded>& Table() {
    static std::unordered_map<std::string, Loaded> table;
    return table;
}

/// A sprite that a downloaded bundle holds, added to the library under its address. Throws
/// ContentError when its bundle is not on the device or is refused.
const render::Sprite* SpriteFromContent(const std::string& address) {
    const auto entry = Content::Load(address);
    if (!entry || !entry->name.ends_with(".svg")) return nullptr;
    return &render::SpriteLibrary::Shared().AddSvg(address, entry->bytes);
}

}  // namespace

SpriteAsset::SpriteAsset(std::string address, const render::Sprite& sprite)
    : _address(std::move(address)), _sprite(&sprite) {
    SetName(_address);
}

SpriteAsset& Addressables::LoadSprite(const AssetReference& reference) {
    Loaded& loaded = Table()[reference.address];
    if (!loaded.asset) {
        const render::Sprite* sprite = render::SpriteLibrary::Shared().Find(reference.address);
        if (!sprite && reference.RuntimeKeyIsValid()) sprite = SpriteFromContent(reference.address);
        if (!sprite || !reference.RuntimeKeyIsValid()) {
            Table().erase(reference.address);
            throw AssetError("no sprite at the address \"" + reference.address + "\"");
        }
        loaded.asset = &New<SpriteAsset>(reference.address, *sprite);
        loaded.count = 0;
    }
    ++loaded.count;
    return *loaded.asset;
}

void Addressables::Release(const Ref<SpriteAsset>& asset) {
    if (!asset) return;
    const auto found = Table().find(asset->Address());
    if (found == Table().end() || found->second.asset.Get() != asset.Get()) return;
    if (--found->second.count > 0) return;
    Object::DestroyImmediate(asset.Get());
    Table().erase(found);
}

int Addressables::LoadCount(std::string_view address) {
    const auto found = Table().find(std::string(address));
    if (found == Table().end() || !found->second.asset) return 0;
    return found->second.count;
}

}  // namespace engine
