#include "data/inventory/player_inventory.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace pellwick::data::inventory {

std::string ResourceItem::ToString() const {
    return fmt::format("resourceId: {}, quantity: {}", resourceId, quantity);
}

namespace {

size_t HashOf(std::string_view resourceId) { return std::hash<std::string_view>{}(resourceId); }

}  // namespace

uint32_t ResourceIndex::Position(std::string_view resourceId) const {
    if (_slots.empty()) return kNone;
    const size_t mask = _slots.size() - 1;
    for (size_t slot = HashOf(resourceId) & mask; _slots[slot] != 0; slot = (slot + 1) & mask) {
        const uint32_t position = _slots[slot] - 1;
        if ((*_items)[position].resourceId == resourceId) return position;
    }
    return kNone;
}

void ResourceIndex::Put(uint32_t position) {
    KeepRoomFor(_count + 1);
    const std::string& resourceId = (*_items)[position].resourceId;
    const size_t mask = _slots.size() - 1;
    size_t slot = HashOf(resourceId) & mask;
    for (; _slots[slot] != 0; slot = (slot + 1) & mask) {
        if ((*_items)[_slots[slot] - 1].resourceId == resourceId) {
            _slots[slot] = position + 1;
            return;
        }
    }
    _slots[slot] = position + 1;
    ++_count;
}

void ResourceIndex::Clear() {
    std::fill(_slots.begin(), _slots.end(), 0u);
    _count = 0;
}

void ResourceIndex::KeepRoomFor(size_t count) {
    if (count == 0 && _slots.empty()) return;
    // At most half the slots are taken, so that a probe ends soon.
    size_t size = _slots.empty() ? 16 : _slots.size();
    while (size < count * 2) size *= 2;
    if (size == _slots.size()) return;
    std::vector<uint32_t> old = std::move(_slots);
    _slots.assign(size, 0u);
    _count = 0;
    for (const uint32_t taken : old) {
        if (taken != 0) Put(taken - 1);
    }
}

PlayerInventory::PlayerInventory(std::vector<ResourceItem> list) : items(std::move(list)) {
    _itemsMap._items = &items;
    RebuildMap();
}

PlayerInventory::PlayerInventory(const PlayerInventory& other)
    : items(other.items), _itemsMap(other._itemsMap) {
    _itemsMap._items = &items;
}

PlayerInventory::PlayerInventory(PlayerInventory&& other) noexcept
    : items(std::move(other.items)),
      _itemsMap(std::move(other._itemsMap)),
      _spareIds(std::move(other._spareIds)) {
    _itemsMap._items = &items;
    other.items.clear();
    other._itemsMap._count = 0;
}

PlayerInventory& PlayerInventory::operator=(const PlayerInventory& other) {
    if (this == &other) return *this;
    items = other.items;
    RebuildMap();
    return *this;
}

PlayerInventory& PlayerInventory::operator=(PlayerInventory&& other) noexcept {
    if (this == &other) return *this;
    items = std::move(other.items);
    _itemsMap._slots = std::move(other._itemsMap._slots);
    _itemsMap._count = other._itemsMap._count;
    _spareIds = std::move(other._spareIds);
    other.items.clear();
    other._itemsMap._slots.clear();
    other._itemsMap._count = 0;
    return *this;
}

const ResourceItem* PlayerInventory::Find(std::string_view resourceId) const {
    const uint32_t position = _itemsMap.Position(resourceId);
    return position == ResourceIndex::kNone ? nullptr : &items[position];
}

ResourceItem* PlayerInventory::Find(std::string_view resourceId) {
    const uint32_t position = _itemsMap.Position(resourceId);
    return position == ResourceIndex::kNone ? nullptr : &items[position];
}

void PlayerInventory::Add(ResourceItem item) {
    items.push_back(std::move(item));
    _itemsMap.Put(uint32_t(items.size() - 1));
}

void PlayerInventory::Add(std::string_view resourceId, int32_t quantity) {
    Add(ResourceItem(_spareIds.Make(resourceId), quantity));
}

void PlayerInventory::KeepRoomFor(size_t extra) {
    items.reserve(items.size() + extra);
    _itemsMap.KeepRoomFor(items.size() + extra);
    _spareIds.KeepRoomFor(extra, kKeptIdLength);
}

void PlayerInventory::Remove(std::string_view resourceId) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->resourceId != resourceId) continue;
        items.erase(it);
        // A repeated id keeps its other entry in the list, but not in the index.
        RebuildMap(resourceId);
        return;
    }
}

void PlayerInventory::SetItems(std::vector<ResourceItem> list) {
    items = std::move(list);
    RebuildMap();
}

void PlayerInventory::RebuildMap(std::optional<std::string_view> leftOut) {
    _itemsMap._items = &items;
    _itemsMap.Clear();
    _itemsMap.KeepRoomFor(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (leftOut && items[i].resourceId == *leftOut) continue;
        _itemsMap.Put(uint32_t(i));
    }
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
