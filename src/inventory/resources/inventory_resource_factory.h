#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "inventory/resources/inventory_resource.h"
#include "ui/flow/payload.h"

namespace game {

class IRarityItem;

/// Parses resource ids ("currency_softcurrency", "chest.chest_gold") into typed resources, and
/// keeps device-local caches of drawn rewards under caller-chosen keys.
///
/// A resource id is a kind, a separator (the first "." of the lower-cased id, else its first
/// "_") and a rest; the normalised id is kind + "_" + rest, with every "_" taken out of the
/// kind. Kinds the game does not define become plain resources under the normalised id.
/// Class-wide and stateless; main thread only.
class InventoryResourceFactory {
public:
    /// None for an empty id (silently) or an id without a separator (logged).
    /// A numbered gadget id ("gadget_12") whose number has no gadget throws std::invalid_argument
    /// ("Missing equipment for item id 12").
    static ResourcePtr ResourceFromResourceId(std::string_view resourceId, int32_t quantity);

    /// Parses; true with the result when it is a `T`.
    template <class T>
    static bool TryGetResourceFromResourceId(std::string_view resourceId, int32_t quantity,
                                             std::shared_ptr<T>& resource) {
        resource = std::dynamic_pointer_cast<T>(ResourceFromResourceId(resourceId, quantity));
        return resource != nullptr;
    }

    /// False when the player already has all this id could give.
    static bool CanBeAReward(std::string_view resourceId);
    /// Skins, gadget tokens and emojis: a player never holds two.
    static bool IsCollectionResource(const IInventoryResource* resource);
    /// The kind's class name up to "InventoryResource": "Gems" for gems.
    static std::string GetOldItemTypeName(const IInventoryResource& resource);
    /// The item a resource stands for, as the screens that show items take it: the shared gadget
    /// of a gadget's tokens, level, upgrades or availability, the chest row of a chest; empty
    /// for every other kind and for an item the game does not have.
    static uiflow::Payload GetObjectFromInventoryResource(const IInventoryResource& resource);
    /// The rarity-bearing item behind a resource, or false.
    static bool TryGetRarityItemFromInventoryResource(const ResourcePtr& resource,
                                                      const IRarityItem*& rarityItem);

    /// The cached pick of `key`, or none.
    static ResourcePtr GetCachedResource(const std::string& key);
    /// Writes the pick of `key`; none deletes it with its older entries.
    static void SetCachedResource(const std::string& key, const ResourcePtr& resource);
    static void DeleteCachedResource(const std::string& key) { SetCachedResource(key, nullptr); }

    /// The gadget unique id a gadget id names; throws for a number without a gadget.
    static std::string GetGadgetUniqueId(std::string_view resourceId);
    /// The integer after the last "_", or -1.
    static int32_t GetGadgetId(std::string_view resourceId);
    static ResourcePtr GetGadgetUpgradeResource(std::string_view resourceId, int32_t quantity);

    static constexpr const char* CACHE_ID_PREFIX = "new_cached_reward_id_";
    static constexpr const char* CACHE_QUANTITY_PREFIX = "new_cached_reward_quantity_";
    static constexpr const char* OLD_CACHE_ID_PREFIX = "cached_reward_id_";
    static constexpr const char* OLD_CACHE_QUANTITY_PREFIX = "cached_reward_quantity_";
    static constexpr const char* ALLOW_MIGRATION_KEY = "Allow_Rewards_Migration";
};

}  // namespace game
