/*
 * Fills a slot with rolling items by weighted draws and saves the picked ids, so that unfinished
 * picks carry over to the next build. Filtering sorts out the items that may be picked, builds the
 * list from saved and new picks, and sets the time of the next refresh. That time drives the
 * refresh check and is stored with a saved preview, so filtering has to come before either is
 * relied on. Times are compared in seconds of the device's clock.
 */
#include "events/rolling/event_slot.h"

#include <algorithm>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "events/core/game_event_services.h"
#include "services/core/services_manager.h"

namespace game::events {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// A build gives up after this many draws, whether they picked or not.
constexpr int kMaxPickAttempts = 10;

pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[EventSlot] the data cache has not started");
}

}  // namespace

// ---- Saved picks --------------------------------------------------------------------------------

EventSlotCachedItems::EventSlotCachedItems(const std::string& id) : _id(id) {
    // Only the id list is taken from the saved object; _id stays the one passed in. With nothing
    // saved, the list stays empty.
    if (const auto saved = Progress().GetObject<EventSlotCachedItems>(CachedCyclicEventIdKey()))
        _cachedItemIds = saved->_cachedItemIds;
}

void EventSlotCachedItems::SetItemIds(std::vector<std::string> ids) {
    _cachedItemIds = std::move(ids);
    Progress().SetObject(CachedCyclicEventIdKey(), std::make_shared<EventSlotCachedItems>(*this),
                         true);
}

std::string EventSlotCachedItems::ToString() const {
    std::string text = CachedCyclicEventIdKey() + ": " + std::to_string(_cachedItemIds.size());
    for (const auto& id : _cachedItemIds) text += "\n - " + id;
    return text;
}

// ---- Slot ---------------------------------------------------------------------------------------

EventSlot::EventSlot(std::string id, std::string uiCategory, int32_t startHour,
                     int32_t simultaneousItems)
    : _id(std::move(id)),
      _uiCategory(std::move(uiCategory)),
      _startHour(startHour),
      _simultaneousItems(simultaneousItems) {}

int64_t EventSlot::DeviceNow() const {
    auto* local = pellwick::services::ServicesManager::Instance()
                      .GetService<pellwick::data::date::LocalDateService>();
    if (!local) throw std::runtime_error("[EventSlot] the local date service has not started");
    return local->TimestampSeconds();
}

// Values below 1 mean no refresh is planned. The comparison is strict: with a refresh at 1000,
// 1000 is still too early and 1001 is due.
bool EventSlot::ShouldRefresh() { return _nextRefresh >= 1 && _nextRefresh < DeviceNow(); }

std::shared_ptr<RollingItem> EventSlot::GetItemById(const std::string& itemId) const {
    // Searches the full set, not _rollingItems, which loses the unpicked items after filtering.
    // Until FilterRollingItems has filled that set, nothing is found.
    for (const auto& item : _allItems) {
        if (item && item->ID() == itemId) return item;
    }
    return nullptr;
}

void EventSlot::FilterRollingItems(bool removeFilteredItems) {
    GameManager* manager = GameManager::Instance();
    TimeManager* time = manager ? manager->GetManager<TimeManager>() : nullptr;
    if (!time) throw std::runtime_error("[EventSlot] the time manager has not started");
    // One day after the local start hour's timestamp: 1000000 gives 1086400. Set before the early
    // return below, so the refresh moves on even when nothing can be picked.
    _nextRefresh = time->GetLocalStartDateTimestamp(_startHour) + kSecondsPerDay;
    // Taken once, because the end of this method overwrites _rollingItems with the filtered list.
    // Copying again later would lose the items dropped before.
    if (!_allItemsTaken) {
        _allItems = _rollingItems;
        _allItemsTaken = true;
    }
    std::vector<std::shared_ptr<RollingItem>> work = _allItems;
    std::vector<std::shared_ptr<RollingItem>> pickable;
    for (const auto& item : work) {
        if (item && item->IsArchetype() && item->AreRequirementsMet()) pickable.push_back(item);
    }
    // Leaves both the saved picks and the current list as they are.
    if (pickable.empty()) return;
    EventSlotCachedItems cache(_id);
    // What remains in work are the items that do not take part in the draw; they stay in the
    // slot's list whatever is picked.
    std::erase_if(work, [&](const auto& item) {
        return std::find(pickable.begin(), pickable.end(), item) != pickable.end();
    });
    // Afresh at each filtering: an item whose requirements stopped holding can no longer be
    // picked, and entries do not pile up.
    _picker = {};
    for (const auto& item : pickable) _picker.Add(item->Weight(), item);
    // Runs even when the list is not to be replaced, since it also saves the picks and numbers the
    // items.
    std::vector<std::shared_ptr<RollingItem>> picked = BuildRollingItemList(cache);
    if (!removeFilteredItems) return;
    work.insert(work.end(), picked.begin(), picked.end());
    _rollingItems = std::move(work);
}

std::vector<std::shared_ptr<RollingItem>> EventSlot::BuildRollingItemList(
    EventSlotCachedItems& cache) {
    std::vector<std::string> ids;
    std::string lastKept;
    // Saved picks keep their order; those that no longer exist or whose timer has finished make
    // room for new draws.
    for (const auto& id : cache.CachedItemIds()) {
        const auto item = GetItemById(id);
        if (!item || item->IsTimerFinished()) continue;
        ids.push_back(id);
        lastKept = id;
    }
    std::shared_ptr<RollingItem> reference = lastKept.empty() ? nullptr : GetItemById(lastKept);
    // The reference is fixed once: the last pick carried over or, failing that, the first new
    // pick. Later draws are all compared with that one item.
    bool referenceFixed = reference != nullptr;
    // Aims for one item more than run at once: with _simultaneousItems at 2, it draws until there
    // are 3. Failed draws count as attempts too, so the list may end up shorter.
    for (int attempt = 0;
         attempt < kMaxPickAttempts && int32_t(ids.size()) < _simultaneousItems + 1; ++attempt) {
        if (!referenceFixed && !ids.empty()) {
            reference = GetItemById(ids.back());
            referenceFixed = true;
        }
        if (auto item = PickRollingItem(reference)) {
            ids.push_back(item->ID());
            // Only new picks are reset; those carried over keep their local data.
            item->ResetLocalData();
        }
    }
    cache.SetItemIds(ids);
    std::vector<std::shared_ptr<RollingItem>> result;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (auto item = GetItemById(ids[i])) {
            // Positions count from 1 and must be set before the pointer is moved into the result.
            item->Index = int32_t(i) + 1;
            result.push_back(std::move(item));
        }
    }
    return result;
}

std::shared_ptr<RollingItem> EventSlot::PickRollingItem(
    const std::shared_ptr<RollingItem>& previousItem) {
    std::weak_ptr<RollingItem> picked;
    // Marks the entries to pass over: items that no longer exist and those similar to the
    // reference. Without a reference, only the former are marked.
    const auto similar = [&previousItem](const std::weak_ptr<RollingItem>& entry) {
        const auto item = entry.lock();
        return !item || (previousItem && previousItem->IsSimilar(item.get()));
    };
    // Not used by name, but it lives until the method returns and so spans the draw below.
    const engine::RandomStream draws(detail::EVENT_DRAWS_STREAM);
    if (!_picker.TryPickItemByWeight(picked, similar)) return nullptr;
    return picked.lock();
}

std::shared_ptr<RollingItem> EventSlot::GetCachedPreviewItem() {
    const auto saved = Progress().GetObject<PreviewItem>(CachedPreviewedEventIdKey());
    if (!saved) return nullptr;
    const int64_t now = DeviceNow();
    // The stored timestamp opens the window, which lasts one day with both ends included: 1000 is
    // valid from 1000 to 87400.
    if (now < saved->expirationTimestamp || now > saved->expirationTimestamp + kSecondsPerDay)
        return nullptr;
    return GetItemById(saved->itemId);
}

void EventSlot::SetCachedPreviewItem(const std::shared_ptr<RollingItem>& item) {
    // A null item or an empty id clears the saved preview.
    if (!item || item->ID().empty()) {
        Progress().DeleteKey(CachedPreviewedEventIdKey());
        return;
    }
    // Stamped with the next refresh, so GetCachedPreviewItem returns the item only from that
    // moment on.
    Progress().SetObject(CachedPreviewedEventIdKey(),
                         std::make_shared<PreviewItem>(PreviewItem{item->ID(), _nextRefresh}),
                         true);
}

REGISTER_TYPE(EventSlot::PreviewItem) {
    type.FullName("Game.Events.EventSlot.PreviewItem");
    type.Field("itemId", &EventSlot::PreviewItem::itemId);
    type.Field("expirationTimestamp", &EventSlot::PreviewItem::expirationTimestamp);
}

REGISTER_TYPE(EventSlotCachedItems) {
    type.FullName("Game.Events.EventSlotCachedItems");
    type.Field("_cachedItemIds", &EventSlotCachedItems::_cachedItemIds);
    type.Field("_id", &EventSlotCachedItems::_id);
}

}  // namespace game::events
