/*
 * Gives the inventory its two ways of being stored and sent. One controller hands the whole
 * inventory to the data cache and lets it upload. The other stores it on the device with a list of
 * changed ids, and sends only those through a debounced PATCH. In that second one, a change marks
 * its id, saving stores the marks and triggers the debouncer, and the debouncer runs
 * `PerformSave`, which unmarks ids once the back end has accepted them. Ids marked again while a
 * request is on its way are tracked apart, so that its acknowledgement does not drop the newer
 * change.
 */
#include "data/inventory/player_inventory_controllers.h"

#include <algorithm>

#include "backend/connectivity/online_checker_service.h"
#include "data/cloud/data_cache.h"
#include "data/debounced_processor.h"
#include "data/inventory/player_inventory_api_client.h"
#include "data/inventory/player_inventory_settings.h"
#include "engine/app/loop.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/spare_texts.h"
#include "extensions/tasks/tasks_extensions.h"

namespace pellwick::data::inventory {

using extensions::TasksExtensions;

// ---- Online data cache controller -------------------------------------------------------------

PlayerInventoryOnlineDataCacheController::PlayerInventoryOnlineDataCacheController(
    InventoryControllerParts parts)
    : APlayerInventoryController(std::move(parts)) {}

void PlayerInventoryOnlineDataCacheController::SaveInventoryLocally(bool flush) {
    DataCacheService->SetObject(INVENTORY_ONLINE_DATA_CACHE_KEY, _playerInventory,
                                _settings->SaveDataOnline(), false, flush);
}

void PlayerInventoryOnlineDataCacheController::UploadNow() {
    SaveInventoryLocally(true);
    StartUpload();
}

void PlayerInventoryOnlineDataCacheController::StartUpload() {
    // The task is handed off and not awaited: this returns while the upload may still be running.
    TasksExtensions::HandleBackgroundException(DataCacheService->SaveAndUpload());
}

// ---- Optimized controller ---------------------------------------------------------------------

PlayerInventoryOptimizedController::PlayerInventoryOptimizedController(
    InventoryControllerParts parts)
    : APlayerInventoryController(std::move(parts)) {
    // Ids left over from an earlier run are taken up again here, so their changes go out with the
    // next upload. The pointer is never null after the next line, which the other methods rely on.
    _dirtyInventoryKeys =
        DataCacheService->GetObject<std::vector<std::string>>(DIRTY_KEYS_CACHE_KEY, nullptr, true);
    if (!_dirtyInventoryKeys) _dirtyInventoryKeys = std::make_shared<std::vector<std::string>>();
    _currentDirtyInventoryKeys.reserve(16);
    // The callback and both loop handlers refer to this object; `Dispose` shuts down the processor
    // and removes the handlers.
    auto& processor =
        engine::New<DebouncedProcessor>([this] { return RunSave(); }, _settings->DebounceWindowMs(),
                                        _settings->DebounceMaxDelayMs());
    processor.SetOwner(this);
    _saveDebouncedProcessor = &processor;
    engine::Loop::Quitting().Add(this, &PlayerInventoryOptimizedController::OnQuit);
    engine::Loop::FocusChanged().Add(this, &PlayerInventoryOptimizedController::OnFocusChanged);
    _subscribed = true;
}

void PlayerInventoryOptimizedController::MarkDirty(const std::string& resourceId) {
    std::vector<std::string>& dirty = *_dirtyInventoryKeys;
    // The search keeps each id in the list once, at the place of its first change, however often
    // the resource changes.
    if (std::find(dirty.begin(), dirty.end(), resourceId) == dirty.end()) {
        // In the room of an id an upload acknowledged, the smallest that holds it: a grant marks
        // its ids allocating nothing once as many have gone out.
        dirty.push_back(engine::InSmallestSpare(_spareKeys, resourceId));
    }
    // Only a marking made while an upload is on its way must outlive its acknowledgement.
    if (_uploadsOnTheirWay > 0) _freshDirtyInventoryKeys.insert(resourceId);
}

void PlayerInventoryOptimizedController::KeepRoomForNewItems(size_t count) {
    APlayerInventoryController::KeepRoomForNewItems(count);
    // The dirty list may come to hold every present resource plus the new ones, so the room is
    // counted from the inventory's size.
    _dirtyInventoryKeys->reserve(_playerInventory->Items().size() + count);
    // The room of acknowledged ids goes to those ids when they change again; a new id takes
    // room as long as the longest kept.
    size_t roomy = 0;
    for (const std::string& spare : _spareKeys) {
        if (spare.capacity() >= PlayerInventory::kKeptIdLength) ++roomy;
    }
    if (roomy >= count) return;
    // Only the shortfall is made: for a `count` of 10 with 3 roomy spares, 7 strings are added.
    // The limit on spares is not applied here, only when ids are acknowledged.
    _spareKeys.reserve(_spareKeys.size() + count - roomy);
    for (; roomy < count; ++roomy)
        _spareKeys.emplace_back().reserve(PlayerInventory::kKeptIdLength);
}

void PlayerInventoryOptimizedController::StoreDirtyKeys() {
    DataCacheService->SetObject(DIRTY_KEYS_CACHE_KEY, _dirtyInventoryKeys, false, true, false);
}

int32_t PlayerInventoryOptimizedController::AddQuantityToInventory(
    const std::string& resourceId, int32_t quantity, bool save, const std::string& source,
    const std::string& funnelId, const analytics::AnalyticsParameters* context) {
    // Marking comes first because the base method may save, and that save also stores the marks.
    // Marked afterwards, the stored list would lack this id, and a crash could leave the change
    // unsent.
    MarkDirty(resourceId);
    return APlayerInventoryController::AddQuantityToInventory(resourceId, quantity, save, source,
                                                              funnelId, context);
}

void PlayerInventoryOptimizedController::DeleteResource(
    const std::string& resourceId, bool save, const std::string& source,
    const std::string& funnelId, const analytics::AnalyticsParameters* context) {
    // The id is marked even when the resource is not held; the upload then lists it among the
    // deletions.
    MarkDirty(resourceId);
    APlayerInventoryController::DeleteResource(resourceId, save, source, funnelId, context);
}

void PlayerInventoryOptimizedController::SaveInventoryLocally(bool flush) {
    // The inventory and its marks are both put in the cache before the one `Save` below, so a
    // flush covers the two together.
    DataCacheService->SetObject(INVENTORY_OPTIMIZED_CACHE_KEY, _playerInventory, false, false,
                                false);
    StoreDirtyKeys();
    if (flush) DataCacheService->Save();
    // Every saved change starts the quiet period again.
    if (_saveDebouncedProcessor)
        TasksExtensions::HandleBackgroundException(_saveDebouncedProcessor->Trigger());
}

void PlayerInventoryOptimizedController::UploadNow() {
    SaveInventoryLocally(true);
    StartUpload();
}

void PlayerInventoryOptimizedController::StartUpload() {
    if (_saveDebouncedProcessor)
        TasksExtensions::HandleBackgroundException(_saveDebouncedProcessor->ProcessNow());
}

// Gaining and losing focus are treated alike; the argument is ignored.
void PlayerInventoryOptimizedController::OnFocusChanged(bool) { UploadNow(); }

// The flush matters most here, as the upload is only started and may not finish. Ids are unmarked
// only after acceptance, so those still stored are sent in a later run.
void PlayerInventoryOptimizedController::OnQuit() { UploadNow(); }

// This covers held resources only; marks for deleted ones stay in the list from before. It does
// not trigger an upload, so the caller has to start one.
void PlayerInventoryOptimizedController::MarkAllResourcesAsDirty() {
    for (const ResourceItem& item : _playerInventory->Items()) MarkDirty(item.resourceId);
    StoreDirtyKeys();
}

engine::Task<void> PlayerInventoryOptimizedController::RunSave() { co_await PerformSave(); }

engine::Task<bool> PlayerInventoryOptimizedController::PerformSave() {
    // True here means that nothing failed, not that something was sent.
    if (!_settings->SaveDataOnline() || _dirtyInventoryKeys->empty()) co_return true;
    // Offline, the ids stay marked for a later upload.
    if (OnlineChecker && !co_await OnlineChecker->IsOnline()) co_return true;
    // From here until the request is handed over nothing waits, so the ids and the quantities read
    // below belong to the same moment. Marks set earlier are covered by this request, which is why
    // the fresh set starts empty.
    _currentDirtyInventoryKeys.assign(_dirtyInventoryKeys->begin(), _dirtyInventoryKeys->end());
    _freshDirtyInventoryKeys.clear();
    ++_uploadsOnTheirWay;
    std::vector<ResourceItem> inventory;
    std::vector<std::string> resourcesToDelete;
    for (const std::string& resourceId : _currentDirtyInventoryKeys) {
        // The inventory's present state decides what is sent: a held resource goes out with its
        // full quantity, not the difference, and an absent one as a deletion. A resource added and
        // then deleted before the upload is thus sent only as a deletion.
        if (const ResourceItem* item = _playerInventory->Find(resourceId)) {
            inventory.push_back(*item);
        } else {
            resourcesToDelete.push_back(resourceId);
        }
    }
    const engine::Ref<PlayerInventoryApiClient> client = ApiClient;
    const bool accepted = co_await client->PatchPlayerInventory(
        PatchUserInventoryParams(std::move(inventory), std::move(resourcesToDelete)));
    // `PatchPlayerInventory` answers false for a standard exception instead of throwing it, so the
    // count also comes down after a failed request.
    --_uploadsOnTheirWay;
    // The dirty list has not been touched yet, so after a refusal the ids stay marked and the next
    // upload reads their quantities anew.
    if (!accepted) co_return false;
    // The acknowledged ids leave the list in order; their room waits for the next markings.
    std::vector<std::string>& dirty = *_dirtyInventoryKeys;
    size_t kept = 0;
    // Kept ids slide forward over the acknowledged ones. With A, B and C sent and B changed again
    // meanwhile, A goes to the spares, B moves to the first place, C goes to the spares, and the
    // list is cut to B alone.
    for (std::string& resourceId : dirty) {
        const bool acknowledged =
            !_freshDirtyInventoryKeys.contains(resourceId) &&
            std::find(_currentDirtyInventoryKeys.begin(), _currentDirtyInventoryKeys.end(),
                      resourceId) != _currentDirtyInventoryKeys.end();
        if (!acknowledged) {
            // The check avoids moving a string onto itself, which could leave it without its text.
            if (&dirty[kept] != &resourceId) dirty[kept] = std::move(resourceId);
            ++kept;
        } else if (_spareKeys.size() < kMostSpareKeys) {
            _spareKeys.push_back(std::move(resourceId));
        }
    }
    // This drops the emptied strings at the end; shrinking a vector keeps its capacity, so the
    // room reserved for later marks remains.
    dirty.resize(kept);
    StoreDirtyKeys();
    co_return true;
}

// May run more than once, by an explicit call and again from `OnDestroyed`; `_subscribed` makes
// sure the handlers are removed a single time.
void PlayerInventoryOptimizedController::Dispose() {
    if (_saveDebouncedProcessor) _saveDebouncedProcessor->Dispose();
    if (!_subscribed) return;
    engine::Loop::Quitting().Remove(this, &PlayerInventoryOptimizedController::OnQuit);
    engine::Loop::FocusChanged().Remove(this, &PlayerInventoryOptimizedController::OnFocusChanged);
    _subscribed = false;
}

void PlayerInventoryOptimizedController::OnDestroyed() { Dispose(); }

REGISTER_TYPE(PlayerInventoryOnlineDataCacheController, APlayerInventoryController) {
    type.FullName("Pellwick.PlayerInventory.PlayerInventoryOnlineDataCacheController");
}

REGISTER_TYPE(PlayerInventoryOptimizedController, APlayerInventoryController) {
    type.FullName("Pellwick.PlayerInventory.PlayerInventoryOptimizedController");
}

}  // namespace pellwick::data::inventory
