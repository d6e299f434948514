#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data::inventory {

/// Where each resource id stands in the inventory's list; looked up by a view of the id, without
/// a copy of it.
using ResourceIndex =
    std::unordered_map<std::string, size_t, engine::OrderedHash<std::string>, std::equal_to<>>;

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

/// The quantities the player holds, in the order the resources were first added, with an index
/// by resource id. Stored and sent as {"items":[{"resourceId":...,"quantity":...},...]}; only
/// the list is written. Resource ids are compared exactly, case included.
class PlayerInventory {
public:
    PlayerInventory() = default;
    explicit PlayerInventory(std::vector<ResourceItem> list);

    const std::vector<ResourceItem>& Items() const { return items; }
    /// The index of each resource id into `Items`. With a repeated id the last entry is indexed
    /// while the list keeps both.
    const ResourceIndex& ItemsMap() const { return _itemsMap; }

    /// The entry of the resource, or null; valid until the next change of the list.
    const ResourceItem* Find(std::string_view resourceId) const;
    ResourceItem* Find(std::string_view resourceId);

    /// Appends an entry; callers add only ids that are absent.
    void Add(ResourceItem item);
    /// Removes the first entry of the id.
    void Remove(std::string_view resourceId);
    /// Adopts the list as the inventory's own.
    void SetItems(std::vector<ResourceItem> list);
    bool IsEmpty() const { return items.empty(); }

    /// Rebuilds the index; run after the JSON reader has filled the list.
    void OnAfterDeserialize() { RebuildMap(); }

private:
    REFLECT(PlayerInventory);

    void RebuildMap();

    std::vector<ResourceItem> items;
    ResourceIndex _itemsMap;
};

}  // namespace pellwick::data::inventory
