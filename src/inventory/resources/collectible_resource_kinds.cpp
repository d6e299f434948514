// The emojis as the loot pools see them: resources the player's inventory or the emoji inventory
// holds, with the rarity of the emoji's data once the collection knows it.
#include "data/inventory/player_inventory_service.h"
#include "engine/text/unicode.h"
#include "gamedata/loot/collectible_kinds.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

using gamedata::CollectibleState;

std::optional<CollectibleState> EmojiState(const std::string& id) {
    const auto resource = InventoryResourceFactory::ResourceFromResourceId(id, 1);
    if (!dynamic_cast<const EmojiInventoryResource*>(resource.get())) return std::nullopt;
    const std::string& emojiId = resource->ResourceId();
    auto* inventory = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
    const bool owned = (inventory && inventory->GetQuantity(emojiId) > 0) ||
                       InventoryCollectibles::EmojiOwned(emojiId);
    // Pool rows name rarities in lower case, as the skin rows' cells do.
    const auto rarity =
        InventoryCollectibles::RarityId(InventoryCollectibles::EmojiItem(emojiId));
    return CollectibleState{emojiId, rarity ? engine::ToLower(*rarity) : "", owned, true};
}

}  // namespace

QUORVANE_COLLECTIBLE_KIND("emoji", &EmojiState);

}  // namespace game
