// The skins as the loot and availability pools see them: rows of the skin catalogue, owned once
// the player's inventory holds one.
#include "collection/skins/skin_service.h"
#include "data/inventory/player_inventory_service.h"
#include "gamedata/loot/collectible_kinds.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

using gamedata::CollectibleState;

std::optional<CollectibleState> SkinState(const std::string& id) {
    const auto resource = InventoryResourceFactory::ResourceFromResourceId(id, 1);
    if (!dynamic_cast<const SkinInventoryResource*>(resource.get())) return std::nullopt;
    auto& services = pellwick::services::ServicesManager::Instance();
    auto* inventory = services.GetService<pellwick::data::inventory::PlayerInventoryService>(true);
    const bool owned = inventory && inventory->GetQuantity(resource->ResourceId()) > 0;
    const SkinService* skins = SkinService::Instance();
    // Tools that run without the services know skins by their resource ids alone.
    if (!skins) return CollectibleState{resource->ResourceId(), "", owned, true};
    const auto found = skins->SkinDictionary().find(resource->ResourceId());
    if (found == skins->SkinDictionary().end()) return std::nullopt;
    const SkinDto& skin = *found->second;
    return CollectibleState{skin.SkinId(), skin.Rarity(), owned, skin.AvailableForPlayers()};
}

}  // namespace

QUORVANE_COLLECTIBLE_KIND("skin", &SkinState);

}  // namespace game
