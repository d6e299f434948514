/*
 * Resolves resource ids to sprites from two sources: registered items, held in one map for the
 * whole program, and tables that belong to each centre. GetSpriteByResourceId lets a registered
 * item decide and uses the table only for unregistered ids, while TryGetSpriteByResourceId starts
 * with the table. Sprite names from the tables go through the sprite library, which may first pull
 * in downloaded content. Load errors caught on the way come out as a null sprite.
 */
#include "core/resources/resource_asset_center.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/content_store.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"

namespace game {
namespace {

using ItemsById = std::unordered_map<std::string, std::shared_ptr<IAddressableItem>>;

// The map is made on the first call, so an item that registers during static initialization of
// another source file still finds it constructed.
ItemsById& _resourceIdToAddressableItem() {
    static ItemsById items;
    return items;
}

engine::Ref<ResourceAssetCenter>& StaticCenter() {
    static engine::Ref<ResourceAssetCenter> center;
    return center;
}

const engine::render::Sprite* Named(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& library = engine::render::SpriteLibrary::Shared();
    // A picture that downloaded content holds joins the library on first use.
    if (!library.Find(name) && engine::Content::Knows(name)) {
        try {
            engine::Content::LoadAsset(name);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return &library.Get(name);
}

}  // namespace

// Compares instead of subtracting, because the difference of two distant int32 values could
// overflow. Thresholds 5 and 10 give -1, the reverse gives 1.
int ValueSprite::CompareTo(const ValueSprite* other) const {
    if (!other) return 1;
    return _value < other->_value ? -1 : (_value > other->_value ? 1 : 0);
}

ResourceAssetCenter* ResourceAssetCenter::resourceAssetCenterScriptable() {
    return StaticCenter().Get();
}

void ResourceAssetCenter::SetResourceAssetCenterScriptable(ResourceAssetCenter* center) {
    StaticCenter() = center;
}

void ResourceAssetCenter::AddAddressableItem(std::shared_ptr<IAddressableItem> addressableItem) {
    if (!addressableItem) return;
    // std::move is only a cast, so ItemID is still read from a live item before the assignment
    // empties the pointer. The id is read just this once: an item whose id changes later stays
    // filed under the old one.
    _resourceIdToAddressableItem()[addressableItem->ItemID()] = std::move(addressableItem);
}

// On false, `item` keeps whatever the caller had in it.
bool ResourceAssetCenter::TryGetAddressableItem(std::string_view resourceId,
                                                std::shared_ptr<IAddressableItem>& item) {
    const auto found = _resourceIdToAddressableItem().find(std::string(resourceId));
    if (found == _resourceIdToAddressableItem().end()) return false;
    item = found->second;
    return true;
}

void ResourceAssetCenter::TryAddResourceSprite(const std::string& resourceId,
                                               const std::string& sprite) {
    if (ResourceAssetCenter* center = resourceAssetCenterScriptable())
        center->AddResourceSprite(resourceId, sprite);
}

ResourceAssetCenter::SpritePtr ResourceAssetCenter::AuthoredSprite(
    std::string_view resourceId) const {
    const auto found = spriteByResourceId.find(std::string(resourceId));
    return found == spriteByResourceId.end() ? nullptr : Named(found->second);
}

ResourceAssetCenter::SpritePtr ResourceAssetCenter::GetSpriteByResourceId(
    std::string_view resourceId) {
    std::shared_ptr<IAddressableItem> item;
    // Only an unregistered id reaches the authored table; a registered item whose load fails gives
    // null, even if the table has a sprite for that id.
    if (!TryGetAddressableItem(resourceId, item)) return AuthoredSprite(resourceId);
    // Checked before both loaders, so an icon that is still loaded costs no new load.
    if (const engine::Ref<engine::SpriteAsset> loaded = item->Sprite()) return &loaded->Sprite();
    if (item->HasCustomSpriteLoader()) return item->CustomLoadSprite();
    // The address may lie in a downloaded bundle; one that is missing or refused shows nothing.
    try {
        engine::SpriteAsset& asset = engine::Addressables::LoadSprite(item->PrefabAssetRef());
        // Storing the asset in the item is what lets the next request return at the check above.
        item->SetSprite(&asset);
        return &asset.Sprite();
    } catch (const std::exception&) {
        return nullptr;  // callers show their own placeholder
    }
}

bool ResourceAssetCenter::TryGetSpriteByResourceId(std::string_view resourceId, SpritePtr& result) {
    // `result` is overwritten in either outcome, with null on failure. The second lookup can load
    // an asset, which the table-first order avoids for ids the table can answer.
    result = AuthoredSprite(resourceId);
    if (!result) result = GetSpriteByResourceId(resourceId);
    return result != nullptr;
}

void ResourceAssetCenter::ReleaseSpriteByResourceId(std::string_view resourceId) {
    std::shared_ptr<IAddressableItem> item;
    if (!TryGetAddressableItem(resourceId, item)) return;
    // An item that has no live sprite has nothing to give back, so releasing before the first load
    // does nothing.
    if (const engine::Ref<engine::SpriteAsset> loaded = item->Sprite())
        engine::Addressables::Release(loaded);
}

ResourceAssetCenter::SpritePtr ResourceAssetCenter::GetValueDependantSprite(
    std::string_view resourceId, int32_t value) {
    for (const ValueDependantSprite& entry : valueDependantSprites) {
        if (entry._key != resourceId) continue;
        // The first match wins, hence the need for descending order. With thresholds 100 and 10, a
        // count of 100 shows the first sprite, 50 the second and 5 the default. Authored as 10 and
        // 100, a count of 500 would stop at 10.
        for (const ValueSprite& threshold : entry._valueDependantSprites) {
            if (threshold._value <= value) return Named(threshold._sprite);
        }
        // Returning here means that only the first entry with this key counts; a later duplicate
        // is never reached.
        return Named(entry._defaultSprite);
    }
    return nullptr;
}

void ResourceAssetCenter::AddResourceSprite(const std::string& resourceId,
                                            const std::string& sprite) {
    // An empty name would otherwise replace a usable entry with one that resolves to null.
    if (sprite.empty()) return;
    spriteByResourceId[resourceId] = sprite;
}

REGISTER_TYPE(ValueSprite) {
    type.Field("_sprite", &ValueSprite::_sprite);
    type.Field("_value", &ValueSprite::_value);
}

REGISTER_TYPE(ValueDependantSprite) {
    type.Field("_key", &ValueDependantSprite::_key);
    type.Field("_defaultSprite", &ValueDependantSprite::_defaultSprite);
    type.Field("_valueDependantSprites", &ValueDependantSprite::_valueDependantSprites);
}

REGISTER_TYPE(ResourceIdSprite) {
    type.Field("resourceId", &ResourceIdSprite::resourceId);
    type.Field("resourceSprite", &ResourceIdSprite::resourceSprite);
}

REGISTER_TYPE(ResourceAssetCenter, AScriptableManager) {
    type.Field("spriteByResourceId", &ResourceAssetCenter::spriteByResourceId,
               engine::FieldFlags::Hidden);
    type.Field("valueDependantSprites", &ResourceAssetCenter::valueDependantSprites);
}

// Works through the running manager, not the static instance. Asking for the name resolves the
// sprite itself, so the call can load a registered item's icon.
std::string ResourceSpriteName(std::string_view resourceId) {
    auto* center = RunningManager<ResourceAssetCenter>();
    if (!center || resourceId.empty()) return "";
    const engine::render::Sprite* sprite = center->GetSpriteByResourceId(resourceId);
    return sprite ? sprite->name : "";
}

}  // namespace game
