#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/text/spare_texts.h"

namespace pellwick::data::inventory {

/// One entry of the player's inventory: a resource id and the quantity held, which may be zero
/// or negative.
struct ResourceItem {
    ResourceItem() = default;
    ResourceItem(std::string resourceId, int32_t quantity)
        : resourceId(std::move(resourceId)), quantity(quantity) {}

    /// "resourceId: gold, quantity: 3".
    std::string ToString() const;
    bool operator==(const ResourceItem&) const = default;

    std::string resourceId;
    int32_t quantity = 0;
};

/// Where each resource id stands in the inventory's list: positions in a table probed by the
/// id's hash and compared with the ids of the list itself, so that an entry takes no block of
/// its own and a look-up makes no copy of the id. Belongs to its `PlayerInventory`.
class ResourceIndex {
public:
    bool contains(std::string_view resourceId) const { return Position(resourceId) != kNone; }
    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }

private:
    friend class PlayerInventory;
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t Position(std::string_view resourceId) const;
    /// Indexes the entry at `position`; an id already indexed now stands there.
    void Put(uint32_t position);
    /// Forgets every entry, keeping the table's room.
    void Clear();
    /// Grows the table, if need be, so that `count` entries fit without growing it again.
    void KeepRoomFor(size_t count);

    const std::vector<ResourceItem>* _items = nullptr;
    /// Each slot holds a position in the list plus one, 0 when free; a power of two long.
    std::vector<uint32_t> _slots;
    size_t _count = 0;
};

/// The quantities the player holds, in the order the resources were first added, with an index
/// by resource id. Stored and sent as {"items":[{"resourceId":...,"quantity":...},...]}; only
/// the list is written. Resource ids are compared exactly, case included.
class PlayerInventory {
public:
    PlayerInventory() { _itemsMap._items = &items; }
    explicit PlayerInventory(std::vector<ResourceItem> list);
    PlayerInventory(const PlayerInventory& other);
    PlayerInventory(PlayerInventory&& other) noexcept;
    PlayerInventory& operator=(const PlayerInventory& other);
    PlayerInventory& operator=(PlayerInventory&& other) noexcept;

    const std::vector<ResourceItem>& Items() const { return items; }
    /// The index of each resource id into `Items`. With a repeated id the last entry is indexed
    /// while the list keeps both.
    const ResourceIndex& ItemsMap() const { return _itemsMap; }

    /// The entry of the resource, or null; valid until the next change of the list.
    const ResourceItem* Find(std::string_view resourceId) const;
    ResourceItem* Find(std::string_view resourceId);

    /// Appends an entry; callers add only ids that are absent.
    void Add(ResourceItem item);
    /// Appends an entry, its id written into the room `KeepRoomFor` kept when it fits there.
    void Add(std::string_view resourceId, int32_t quantity);
    /// Makes room now for `extra` entries more than the list holds, with ids of up to
    /// `kKeptIdLength` characters: adding them then allocates nothing. What is stored is
    /// unchanged.
    void KeepRoomFor(size_t extra);
    static constexpr size_t kKeptIdLength = 47;
    /// Removes the first entry of the id.
    void Remove(std::string_view resourceId);
    /// Adopts the list as the inventory's own.
    void SetItems(std::vector<ResourceItem> list);
    bool IsEmpty() const { return items.empty(); }

    /// Rebuilds the index; run after the JSON reader has filled the list.
    void OnAfterDeserialize() { RebuildMap(); }

private:
    REFLECT(PlayerInventory);

    /// Indexes the list again, leaving out the entries of `leftOut`.
    void RebuildMap(std::optional<std::string_view> leftOut = std::nullopt);

    std::vector<ResourceItem> items;
    ResourceIndex _itemsMap;
    /// Room for the ids of the entries added next.
    engine::SpareTexts _spareIds;
};

}  // namespace pellwick::data::inventory
