#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/collections/weighted_picker.h"
#include "events/rolling/rolling_item.h"

namespace game::events {

/// The picks of a slot, saved in the synchronised data cache under
/// "CACHED_ITEMS_IN_SLOT_" + slot id so that they survive restarts until their timers finish.
class EventSlotCachedItems {
public:
    static constexpr const char* CACHED_EVENT_SLOT_PREFIX = "CACHED_ITEMS_IN_SLOT_";

    EventSlotCachedItems() = default;
    /// Loads the slot's saved record.
    explicit EventSlotCachedItems(const std::string& id);

    /// The saved record, or an empty one.
    static EventSlotCachedItems GetItems(const std::string& id) { return EventSlotCachedItems(id); }
    const std::vector<std::string>& CachedItemIds() const { return _cachedItemIds; }
    /// Stores the ids and saves the record.
    void SetItemIds(std::vector<std::string> ids);
    std::string CachedCyclicEventIdKey() const { return CACHED_EVENT_SLOT_PREFIX + _id; }
    std::string ToString() const;

private:
    REFLECT(EventSlotCachedItems);

    std::vector<std::string> _cachedItemIds;
    std::string _id;
};

/// One lane of the events page, or of the special-offer rotation: it holds rolling items and
/// decides which run now. Items of weight 0 run whenever their timers and requirements allow;
/// weighted items compete, and the slot picks by weight as many as it shows at once plus one
/// for the preview, avoiding similar items, and saves its picks and its preview. Its day turns
/// at its start hour, on the device clock. Main thread only.
class EventSlot : public std::enable_shared_from_this<EventSlot> {
public:
    static constexpr const char* CACHED_EVENT_PREVIEW_PREFIX = "CACHED_PREVIEW_IN_SLOT_";

    /// The saved preview: the item and the slot's day change when it was saved.
    struct PreviewItem {
        std::string itemId;
        int64_t expirationTimestamp = 0;
    };

    EventSlot(std::string id, std::string uiCategory, int32_t startHour, int32_t simultaneousItems);

    const std::string& Id() const { return _id; }
    const std::string& UICategory() const { return _uiCategory; }
    int32_t StartHour() const { return _startHour; }
    int32_t SimultaneousItems() const { return _simultaneousItems; }
    std::string CachedPreviewedEventIdKey() const { return CACHED_EVENT_PREVIEW_PREFIX + _id; }
    /// The slot's day has turned since its last filtering.
    bool ShouldRefresh();
    /// Device seconds of the next day change; -1 before the first filtering.
    int64_t NextRefresh() const { return _nextRefresh; }

    /// No duplicate check; the slot data generator also sets the item's slot.
    void AddRollingItem(std::shared_ptr<RollingItem> item) {
        _rollingItems.push_back(std::move(item));
    }
    const std::vector<std::shared_ptr<RollingItem>>& RollingItems() const { return _rollingItems; }

    /// Filters, then answers the items of type T of the current list.
    template <class T>
    std::vector<std::shared_ptr<T>> GetRollingItems(bool removeFilteredItems);
    /// Picks anew when the saved picks fall short; with `removeFilteredItems` the current list
    /// becomes the plain items followed by the picks, else it stays as it is.
    void FilterRollingItems(bool removeFilteredItems);
    std::shared_ptr<RollingItem> GetItemById(const std::string& itemId) const;
    /// A weighted pick that leaves out whatever is similar to `previousItem`; none when nothing
    /// weighs.
    std::shared_ptr<RollingItem> PickRollingItem(const std::shared_ptr<RollingItem>& previousItem);
    /// The item saved as preview during the previous slot day; none otherwise.
    std::shared_ptr<RollingItem> GetCachedPreviewItem();
    /// None, or an item without id, forgets the preview.
    void SetCachedPreviewItem(const std::shared_ptr<RollingItem>& item);

private:
    std::vector<std::shared_ptr<RollingItem>> BuildRollingItemList(EventSlotCachedItems& cache);
    int64_t DeviceNow() const;

    std::vector<std::shared_ptr<RollingItem>> _rollingItems;
    std::vector<std::shared_ptr<RollingItem>> _allItems;
    bool _allItemsTaken = false;
    int64_t _nextRefresh = -1;
    std::string _id;
    std::string _uiCategory;
    int32_t _startHour;
    int32_t _simultaneousItems;
    // Weak: the slot's item lists own the items.
    WeightedPicker<std::weak_ptr<RollingItem>> _picker;
};

template <class T>
std::vector<std::shared_ptr<T>> EventSlot::GetRollingItems(bool removeFilteredItems) {
    FilterRollingItems(removeFilteredItems);
    std::vector<std::shared_ptr<T>> items;
    for (const auto& item : _rollingItems) {
        if (auto typed = std::dynamic_pointer_cast<T>(item)) items.push_back(std::move(typed));
    }
    return items;
}

}  // namespace game::events
