// The emojis as the loot pools see them: resources the player's inventory holds.
#include "data/inventory/player_inventory_service.h"
#include "gamedata/loot/collectible_kinds.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

using gamedata::CollectibleState;

// TODO(collection): also ask the emoji inventory, once it exists.
template <class Kind>
std::optional<CollectibleState> HeldResource(const std::string& id) {
    const auto resource = InventoryResourceFactory::ResourceFromResourceId(id, 1);
    if (!dynamic_cast<const Kind*>(resource.get())) return std::nullopt;
    auto* inventory = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
    const bool owned = inventory && inventory->GetQuantity(resource->ResourceId()) > 0;
    return CollectibleState{resource->ResourceId(), "", owned, true};
}

}  // namespace

QUORVANE_COLLECTIBLE_KIND("emoji", &HeldResource<EmojiInventoryResource>);

}  // namespace game
