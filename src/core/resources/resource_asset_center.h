#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/managers/manager.h"
#include "core/resources/addressable_item.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"

namespace game {

/// A sprite shown from a threshold on: `_value` is the least count that shows `_sprite`.
struct ValueSprite {
    std::string _sprite;
    int32_t _value = 0;

    /// By threshold; any record is greater than none.
    int CompareTo(const ValueSprite* other) const;
    auto operator<=>(const ValueSprite& other) const { return _value <=> other._value; }
    bool operator==(const ValueSprite& other) const { return _value == other._value; }
};

/// The sprites of one resource id by count, walked in authored order, highest threshold first.
struct ValueDependantSprite {
    std::string _key;
    std::string _defaultSprite;
    std::vector<ValueSprite> _valueDependantSprites;
};

/// A resource id and its sprite, as the asset's authors list them.
struct ResourceIdSprite {
    std::string resourceId;
    std::string resourceSprite;
};

/// Turns resource ids (and other authored keys) into the sprites that screens show for them:
/// from items registered for loading by address, from the table authored into the asset, or
/// from a sprite per threshold of a count. Missing ids give no sprite and log nothing. A data
/// asset manager. Main thread only.
class ResourceAssetCenter : public AScriptableManager {
public:
    using SpritePtr = const engine::render::Sprite*;

    /// The instance for static access; the game sets none, so TryAddResourceSprite then does
    /// nothing.
    static ResourceAssetCenter* resourceAssetCenterScriptable();
    static void SetResourceAssetCenterScriptable(ResourceAssetCenter* center);

    /// Files the item under its ItemID for the rest of the run; a later item of the same id
    /// replaces the earlier one.
    static void AddAddressableItem(std::shared_ptr<IAddressableItem> addressableItem);
    static bool TryGetAddressableItem(std::string_view resourceId,
                                      std::shared_ptr<IAddressableItem>& item);
    static void TryAddResourceSprite(const std::string& resourceId, const std::string& sprite);

    /// A registered item's sprite (loaded on first use, or by its own loader), else the
    /// authored table's; null for a missing id or a failed load.
    SpritePtr GetSpriteByResourceId(std::string_view resourceId);
    /// Looks in the authored table first, and only then as GetSpriteByResourceId does.
    bool TryGetSpriteByResourceId(std::string_view resourceId, SpritePtr& result);
    /// Gives a registered item's loaded sprite back; the next request loads it again.
    void ReleaseSpriteByResourceId(std::string_view resourceId);
    /// The sprite of the first authored threshold at most `value`, in authored order, or the
    /// entry's default; null without an entry for the id.
    SpritePtr GetValueDependantSprite(std::string_view resourceId, int32_t value);

    /// Sets the table's entry unless the sprite is empty.
    void AddResourceSprite(const std::string& resourceId, const std::string& sprite);
    void AddElement(const std::string& key, const std::string& value) {
        AddResourceSprite(key, value);
    }

    /// Sprite names by resource id, as authored.
    engine::OrderedMap<std::string, std::string> spriteByResourceId;
    std::vector<ValueDependantSprite> valueDependantSprites;

protected:
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(ResourceAssetCenter);

    SpritePtr AuthoredSprite(std::string_view resourceId) const;
};

/// The name of the sprite the game's resource asset centre files under a resource id; empty
/// without a centre, for an empty id, or for an id it files no sprite under.
std::string ResourceSpriteName(std::string_view resourceId);

}  // namespace game
