#pragma once

#include <string>

#include "engine/assets/addressables.h"
#include "engine/object/ref.h"

namespace engine::render {
struct Sprite;
}

namespace game {

/// A data record whose icon is loaded by address when a screen first shows it: wheel items,
/// perma-boosts, emojis, coach icons and logos register themselves with the resource asset
/// centre as they are made.
class IAddressableItem {
public:
    virtual ~IAddressableItem() = default;
    virtual const engine::AssetReference& PrefabAssetRef() const = 0;
    /// The resource id the item is filed under.
    virtual const std::string& ItemID() const = 0;
    virtual bool HasCustomSpriteLoader() const = 0;
    /// The loaded icon, or a dead reference before the first load and after a release.
    virtual engine::Ref<engine::SpriteAsset> Sprite() const = 0;
    virtual void SetSprite(engine::Ref<engine::SpriteAsset> sprite) = 0;
    /// The item's own way to its icon, used when HasCustomSpriteLoader is true.
    virtual const engine::render::Sprite* CustomLoadSprite() = 0;
};

/// A reward whose picture is loaded by address.
class IRewardItem {
public:
    virtual ~IRewardItem() = default;
    virtual const engine::AssetReference& RewardSpriteAssetRef() const = 0;
};

}  // namespace game
