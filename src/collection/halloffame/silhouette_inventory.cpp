#include "collection/halloffame/silhouette_inventory.h"

#include "data/inventory/player_inventory_service.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

using pellwick::data::inventory::PlayerInventoryService;

PlayerInventoryService* Inventory() {
    return pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(true);
}

}  // namespace

SilhouetteInventory::SilhouetteInventory(const std::string& resourceId, const std::string& frameId)
    : _inventoryResource(InventoryResourceFactory::ResourceFromResourceId(resourceId, 1)) {
    key = frameId + "." + (_inventoryResource ? _inventoryResource->ResourceId() : resourceId);
}

SilhouetteState SilhouetteInventory::State() const {
    const PlayerInventoryService* inventory = Inventory();
    if (!key.empty() && inventory && inventory->GetQuantity(key) > 0)
        return SilhouetteState::Reveal;
    if (!_inventoryResource) return SilhouetteState::Hidden;
    const std::string& id = _inventoryResource->ResourceId();
    std::shared_ptr<Equipment> gadget;
    if (EquipmentManager* gadgets = EquipmentManager::Instance();
        gadgets && gadgets->TryGetEquipmentByStringId(id, gadget) && gadget)
        return gadget->IsLocked() ? SilhouetteState::Hidden : SilhouetteState::Revealable;
    // TODO(collection): skins of the skin service's dictionary and emojis of the emoji
    // inventory are revealable once their quantity is above 0.
    return SilhouetteState::Hidden;
}

void SilhouetteInventory::SetState(SilhouetteState state) {
    if (state != SilhouetteState::Reveal) return;
    if (PlayerInventoryService* inventory = Inventory()) inventory->SetQuantity(key, 1, true);
}

}  // namespace game
