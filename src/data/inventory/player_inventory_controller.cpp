/*
 * Settles the player's inventory at start and carries out every later change of quantity. Start-up
 * first compares the inventory stored under this controller's key with the one under the other
 * key, then compares the winner with the back end's, stores the result, starts the upload, and
 * only then considers the initial grant. Later changes go through the virtual add and delete
 * methods, which alter the shared cached object, save when asked, and then tell analytics and
 * listeners. Where the data is stored and how it is sent is left to virtual methods, so the order
 * of the calls here matters to the derived controllers.
 */
#include "data/inventory/player_inventory_controller.h"

#include "backend/connectivity/online_checker_service.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_analytics.h"
#include "data/inventory/player_inventory_api_client.h"
#include "data/inventory/player_inventory_events.h"
#include "data/inventory/player_inventory_settings.h"
#include "data/inventory/shop_catalogue.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/guid.h"
#include "services/logging/zem_log.h"

namespace pellwick::data::inventory {

namespace {

constexpr const char* kEmitter = "APlayerInventoryController";
// The first fetch of a device without a stored inventory may take longer.
constexpr int kFirstFetchTimeoutSeconds = 5;

/// Quantities wrap around at 32 bits, as the stored and sent forms hold them.
int32_t WrappingAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
// The detour through unsigned is needed because signed overflow is undefined in C++. At the edge,
// 0 minus -2147483648 gives -2147483648 again.
int32_t WrappingSubtract(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

}  // namespace

// The data cache and the settings must be present, as the body uses both at once; the API client
// and the online checker may be null here. `OwnKey` reads `_settings`, so it can be called only
// after the initialisers have run.
APlayerInventoryController::APlayerInventoryController(InventoryControllerParts parts)
    : OnlineChecker(parts.onlineChecker),
      DataCacheService(parts.dataCache),
      ApiClient(parts.apiClient),
      _analytics(std::move(parts.analytics)),
      _events(std::move(parts.events)),
      _shopDto(std::move(parts.shop)),
      _settings(parts.settings) {
    _playerInventory = DataCacheService->GetObject<PlayerInventory>(OwnKey(), nullptr, false);
    if (!_playerInventory) {
        _playerInventory = std::make_shared<PlayerInventory>();
        if (ApiClient) ApiClient->Timeout = kFirstFetchTimeoutSeconds;
    }
}

// The setting picks the key that is read, whereas each derived controller writes to a fixed key.
// The kind of controller built must therefore agree with `UseInventoryRoutes`, or it would load
// one copy and save another.
const char* APlayerInventoryController::OwnKey() const {
    return _settings->UseInventoryRoutes() ? INVENTORY_OPTIMIZED_CACHE_KEY
                                           : INVENTORY_ONLINE_DATA_CACHE_KEY;
}

const char* APlayerInventoryController::OtherKey() const {
    return _settings->UseInventoryRoutes() ? INVENTORY_ONLINE_DATA_CACHE_KEY
                                           : INVENTORY_OPTIMIZED_CACHE_KEY;
}

ComparerResult APlayerInventoryController::Compare(const PlayerInventory& local,
                                                   const PlayerInventory& remote) const {
    // A comparer from the settings decides alone; the built-in comparison is used only when none
    // is set.
    if (const AInventoryComparer* comparer = _settings->InventoryComparer())
        return comparer->ShouldKeepLocal(local, remote);
    return NbResourceInventoryComparer::ShouldKeepLocalStatic(local, remote);
}

engine::Task<bool> APlayerInventoryController::InitializeInventory(InventoryIssues issues) {
    const bool usable = co_await SyncOnLatestSource(issues);
    // The grant must wait for the sync. Granting first would put initial resources into the
    // inventory before the stored and remote copies had been compared with it. The extra save is
    // needed only when something was granted, since the sync has already saved its own result.
    if (usable && InitializeInitialQuantities()) {
        const engine::Ref<DataCache> cache = DataCacheService;
        co_await cache->SaveAsync();
    }
    co_return usable;
}

engine::Task<bool> APlayerInventoryController::SyncOnLatestSource(InventoryIssues issues) {
    const std::shared_ptr<PlayerInventory> stored =
        DataCacheService->GetObject<PlayerInventory>(OtherKey(), nullptr, false);
    // With nothing stored under the other key, an empty inventory takes its place, so the
    // comparison needs no special case.
    const PlayerInventory other = stored ? *stored : PlayerInventory();
    const ComparerResult first = Compare(*_playerInventory, other);
    if (first == ComparerResult::REMOTE_IS_MORE_ADVANCED) {
        // A copy: the other key's cached object must not change with this inventory.
        _playerInventory->SetItems(other.Items());
        issues->emplace_back("FALLBACK_ON_OTHER_INVENTORY");
    }
    // This compares the back end with whatever the first step left in place, so the most advanced
    // of three copies wins after two comparisons.
    const ComparerResult second = co_await SyncWithServer();
    // Equal copies and a skipped fetch are ordinary outcomes. A failed fetch, or either side being
    // ahead, is recorded as an issue.
    if (second != ComparerResult::LOCAL_IS_EQUIVALENT_TO_REMOTE &&
        second != ComparerResult::SKIPPED_FETCHING_REMOTE) {
        issues->push_back(ToString(second));
    }
    // The back end is behind, so everything held has to go out, not just recent changes. The marks
    // must be set before the save and the upload below, which store and send them.
    if (second == ComparerResult::LOCAL_IS_MORE_ADVANCED) MarkAllResourcesAsDirty();
    // Stored before the upload starts, as `UploadNow` does, with the writes on the disk worker.
    SaveInventoryLocally(false);
    {
        const engine::Ref<DataCache> cache = DataCacheService;
        co_await cache->SaveAsync();
    }
    StartUpload();
    // After a failed fetch an empty inventory is unusable, because the player may own things the
    // back end could not tell us about. Answering false also holds back the initial grant. A
    // skipped fetch does not count as a failure, so a player who is offline with nothing stored
    // still gets true.
    if (second == ComparerResult::FAILED_FETCHING_REMOTE) co_return !_playerInventory->IsEmpty();
    co_return true;
}

engine::Task<ComparerResult> APlayerInventoryController::SyncWithServer() {
    // Without the inventory routes, the back end is asked only when nothing is held locally; with
    // them, it is asked at each start.
    if (!_settings->SaveDataOnline() ||
        (!_settings->UseInventoryRoutes() && !_playerInventory->IsEmpty())) {
        co_return ComparerResult::SKIPPED_FETCHING_REMOTE;
    }
    // With no online checker the player counts as online and the fetch is tried.
    if (OnlineChecker && !co_await OnlineChecker->IsOnline())
        co_return ComparerResult::SKIPPED_FETCHING_REMOTE;
    std::optional<PlayerInventory> reply;
    try {
        const engine::Ref<PlayerInventoryApiClient> client = ApiClient;
        reply = co_await client->GetPlayerInventory();
    } catch (const std::exception& error) {
        logging::ZemLog::Exception(kEmitter, error);
        co_return ComparerResult::FAILED_FETCHING_REMOTE;
    }
    if (!reply) {
        logging::ZemLog::Error(kEmitter,
                               "[FetchData] Items list is null. Couldn't parse response data.");
        co_return ComparerResult::FAILED_FETCHING_REMOTE;
    }
    // The comparison uses the inventory as it stands after the wait, so changes made while the
    // request was on its way are counted.
    const ComparerResult result = Compare(*_playerInventory, *reply);
    if (result == ComparerResult::REMOTE_IS_MORE_ADVANCED)
        _playerInventory->SetItems(reply->Items());
    co_return result;
}

int32_t APlayerInventoryController::GetQuantity(const std::string& resourceId) const {
    const ResourceItem* item = _playerInventory->Find(resourceId);
    return item ? item->quantity : 0;
}

int32_t APlayerInventoryController::AddQuantity(const std::string& resourceId, int32_t quantity,
                                                bool save, const std::string& source,
                                                const std::string& funnelId,
                                                const analytics::AnalyticsParameters* context) {
    if (quantity == 0) return GetQuantity(resourceId);
    return AddQuantityToInventory(resourceId, quantity, save, source, funnelId, context);
}

bool APlayerInventoryController::SetQuantity(const std::string& resourceId, int32_t quantity,
                                             bool save, const std::string& source,
                                             const std::string& funnelId,
                                             const analytics::AnalyticsParameters* context) {
    const int32_t current = GetQuantity(resourceId);
    // An absent resource counts as 0, so setting it to 0 creates no entry. Setting a held resource
    // to 0 keeps its entry with quantity 0; only `DeleteResource` removes it.
    if (current == quantity) return false;
    // The target becomes a signed difference, so analytics and listeners see a change like any
    // other: from 10 to 4, they get -6 with a balance of 4.
    AddQuantityToInventory(resourceId, WrappingSubtract(quantity, current), save, source, funnelId,
                           context);
    return true;
}

int32_t APlayerInventoryController::AddQuantityToInventory(
    const std::string& resourceId, int32_t quantity, bool save, const std::string& source,
    const std::string& funnelId, const analytics::AnalyticsParameters* context) {
    // For a resource not yet held, the amount added is also the balance; the branch below replaces
    // it when an entry exists.
    int32_t balance = quantity;
    if (ResourceItem* item = _playerInventory->Find(resourceId)) {
        item->quantity = WrappingAdd(item->quantity, quantity);
        balance = item->quantity;
    } else {
        _playerInventory->Add(resourceId, quantity);
    }
    // Saving comes before the notifications, so a listener that reacts finds the change already in
    // the cache. When `save` is false, the caller has to save later.
    if (save) SaveInventoryLocally(false);
    _analytics->OnItemChanged(resourceId, quantity, balance, source, funnelId, context);
    _events->OnItemChanged(resourceId, quantity, balance);
    return balance;
}

void APlayerInventoryController::KeepRoomForNewItems(size_t count) {
    _playerInventory->KeepRoomFor(count);
}

void APlayerInventoryController::DeleteResource(const std::string& resourceId, bool save,
                                                const std::string& source,
                                                const std::string& funnelId,
                                                const analytics::AnalyticsParameters* context) {
    const ResourceItem* item = _playerInventory->Find(resourceId);
    if (!item) return;
    // The amount is read before `Remove`, since `item` points into the inventory. Deleting an
    // entry of 7 reports a change of -7 and a balance of 0.
    const int32_t delta = WrappingSubtract(0, item->quantity);
    _playerInventory->Remove(resourceId);
    if (save) SaveInventoryLocally(false);
    _analytics->OnItemChanged(resourceId, delta, 0, source, funnelId, context);
    _events->OnItemChanged(resourceId, delta, 0);
}

bool APlayerInventoryController::InitializeInitialQuantities() {
    // One id is made for the whole walk, so the grants of one start can be told as a group in
    // analytics.
    const std::string funnelId = engine::Guid::NewGuid().ToString("N");
    bool granted = false;
    for (const Resource& resource : _shopDto->Resources()) {
        if (resource.InitialQuantity() < 1) continue;
        // A player who holds an initial resource has had the grant: the walk ends here.
        if (_playerInventory->Find(resource.ResourceId())) return false;
        // Each grant passes `save` as false and the single save after the loop covers them all:
        // gold 100 and gems 5 make two notifications but one store. Going through `SetQuantity`
        // reaches the virtual add, which lets a derived controller mark the ids for upload.
        SetQuantity(resource.ResourceId(), resource.InitialQuantity(), false,
                    INITIAL_INVENTORY_SOURCE, funnelId, nullptr);
        granted = true;
    }
    if (granted) SaveInventoryLocally(false);
    return granted;
}

REGISTER_TYPE(APlayerInventoryController, engine::Object) {
    type.FullName("Pellwick.PlayerInventory.APlayerInventoryController");
}

}  // namespace pellwick::data::inventory
