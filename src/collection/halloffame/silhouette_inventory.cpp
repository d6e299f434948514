/*
 * Works out on demand where a frame's item stands. The constructors build a key from the frame and
 * the item, State looks that key up in the player inventory before it asks the collections about
 * the item, and SetState writes the same key, so both depend on its spelling staying the same.
 */
#include "collection/halloffame/silhouette_inventory.h"

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/skins/skin_service.h"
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
    // Frame "f1" and a resource whose id reads "skin_a" give "f1.skin_a"; an id that yields no
    // resource goes in as given.
    key = frameId + "." + (_inventoryResource ? _inventoryResource->ResourceId() : resourceId);
    _parsedData.resource = _inventoryResource;
}

SilhouetteInventory::SilhouetteInventory(SilhouetteParsed parsed, const std::string& frameId)
    : SilhouetteInventory(parsed.resource ? parsed.resource->ResourceId() : std::string(),
                          frameId) {
    // Replaces the quantity 1 resource that the other constructor put here, so the parsed data
    // keeps the row's own resource and reward.
    _parsedData = std::move(parsed);
}

SilhouetteState SilhouetteInventory::State() const {
    const PlayerInventoryService* inventory = Inventory();
    // Checked first, so a revealed item stays revealed even when it is no longer owned or its id
    // names no resource.
    if (!key.empty() && inventory && inventory->GetQuantity(key) > 0)
        return SilhouetteState::Reveal;
    if (!_inventoryResource) return SilhouetteState::Hidden;
    const std::string& id = _inventoryResource->ResourceId();
    std::shared_ptr<Equipment> gadget;
    // A known gadget is judged by its lock alone and never reaches the quantity check below.
    if (EquipmentManager* gadgets = EquipmentManager::Instance();
        gadgets && gadgets->TryGetEquipmentByStringId(id, gadget) && gadget)
        return gadget->IsLocked() ? SilhouetteState::Hidden : SilhouetteState::Revealable;
    const SkinService* skins = SkinService::Instance();
    emoji::EmojiPtr emoji;
    const emoji::EmojiInventoryManager* emojis = emoji::EmojiInventoryManager::Instance();
    if ((skins && skins->SkinDictionary().contains(id)) ||
        (emojis && emojis->TryGetEmojiById(id, emoji))) {
        return inventory && inventory->GetQuantity(id) > 0 ? SilhouetteState::Revealable
                                                           : SilhouetteState::Hidden;
    }
    return SilhouetteState::Hidden;
}

void SilhouetteInventory::SetState(SilhouetteState state) {
    if (state != SilhouetteState::Reveal) return;
    // Sets the quantity rather than adding to it, so revealing twice still asks for 1; without an
    // inventory nothing is recorded.
    if (PlayerInventoryService* inventory = Inventory()) inventory->SetQuantity(key, 1, true);
}

}  // namespace game
