#include "data/inventory/player_inventory.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace pellwick::data::inventory {

std::string ResourceItem::ToString() const {
    return fmt::format("resourceId: {}, quantity: {}", resourceId, quantity);
}

PlayerInventory::PlayerInventory(std::vector<ResourceItem> list) : items(std::move(list)) {
    RebuildMap();
}

const ResourceItem* PlayerInventory::Find(std::string_view resourceId) const {
    const auto found = _itemsMap.find(resourceId);
    return found == _itemsMap.end() ? nullptr : &items[found->second];
}

ResourceItem* PlayerInventory::Find(std::string_view resourceId) {
    const auto found = _itemsMap.find(resourceId);
    return found == _itemsMap.end() ? nullptr : &items[found->second];
}

void PlayerInventory::Add(ResourceItem item) {
    _itemsMap[item.resourceId] = items.size();
    items.push_back(std::move(item));
}

void PlayerInventory::Remove(std::string_view resourceId) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->resourceId != resourceId) continue;
        items.erase(it);
        // A repeated id keeps its other entry in the list; the index follows the list, as a
        // fresh read of the stored text would.
        RebuildMap();
        if (const auto found = _itemsMap.find(resourceId); found != _itemsMap.end())
            _itemsMap.erase(found);
        return;
    }
}

void PlayerInventory::SetItems(std::vector<ResourceItem> list) {
    items = std::move(list);
    RebuildMap();
}

void PlayerInventory::RebuildMap() {
    _itemsMap.clear();
    for (size_t i = 0; i < items.size(); ++i) _itemsMap[items[i].resourceId] = i;
}

REGISTER_TYPE(ResourceItem) {
    type.FullName("Pellwick.PlayerInventory.ResourceItem")
        .Field("resourceId", &ResourceItem::resourceId)
        .Field("quantity", &ResourceItem::quantity);
}

REGISTER_TYPE(PlayerInventory) {
    type.FullName("Pellwick.PlayerInventory.PlayerInventory")
        .Field("items", &PlayerInventory::items)
        .AfterRead(&PlayerInventory::OnAfterDeserialize);
}

}  // namespace pellwick::data::inventory
