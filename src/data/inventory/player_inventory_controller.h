#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "data/inventory/inventory_comparers.h"
#include "data/inventory/player_inventory.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}

namespace pellwick::data {
class DataCache;
}

namespace pellwick::data::inventory {

class PlayerInventoryAnalytics;
class PlayerInventoryApiClient;
class PlayerInventoryEvents;
class PlayerInventorySettings;
class ShopDto;

/// The issue codes a start collects, in the order they arose.
using InventoryIssues = std::shared_ptr<std::vector<std::string>>;

/// What a controller is built from; all of it belongs to the inventory service.
struct InventoryControllerParts {
    backend::connectivity::OnlineCheckerService* onlineChecker = nullptr;
    DataCache* dataCache = nullptr;
    PlayerInventoryApiClient* apiClient = nullptr;
    std::shared_ptr<PlayerInventoryAnalytics> analytics;
    std::shared_ptr<PlayerInventoryEvents> events;
    std::shared_ptr<const ShopDto> shop;
    const PlayerInventorySettings* settings = nullptr;
};

/// Holds the player's inventory and changes it, telling analytics and listeners; loads it at
/// start, reconciles it with the other stored copy and the back end, and grants a new player
/// the catalogue's initial quantities. How the inventory is stored and uploaded is the
/// derived controller's. Made when the service starts, dropped when it resets. Main thread.
class APlayerInventoryController : public engine::Object {
public:
    static constexpr const char* INVENTORY_ONLINE_DATA_CACHE_KEY = "inventory";
    static constexpr const char* INVENTORY_OPTIMIZED_CACHE_KEY = "PlayerInventory.Inventory";
    static constexpr const char* INITIAL_INVENTORY_SOURCE = "initial_inventory";

    PlayerInventory& Inventory() { return *_playerInventory; }
    const PlayerInventory& Inventory() const { return *_playerInventory; }

    /// Reads the inventory, settles it against the other copies and hands out starting amounts;
    /// answers whether the inventory may be used, adding issue codes to `issues`.
    engine::Task<bool> InitializeInventory(InventoryIssues issues);
    /// Adopts the more advanced of the stored inventory, the other stored copy and the back
    /// end's, then uploads.
    engine::Task<bool> SyncOnLatestSource(InventoryIssues issues);
    /// Fetches and compares the back end's copy, adopting it when it is more advanced.
    engine::Task<ComparerResult> SyncWithServer();

    /// The quantity held, 0 when the resource is absent.
    int32_t GetQuantity(const std::string& resourceId) const;
    /// Adds a signed quantity and answers the new balance; 0 changes nothing.
    int32_t AddQuantity(const std::string& resourceId, int32_t quantity, bool save,
                        const std::string& source = {}, const std::string& funnelId = {},
                        const analytics::AnalyticsParameters* context = nullptr);
    /// Sets the quantity; true when it changed.
    bool SetQuantity(const std::string& resourceId, int32_t quantity, bool save,
                     const std::string& source = {}, const std::string& funnelId = {},
                     const analytics::AnalyticsParameters* context = nullptr);
    /// Adds a non-zero quantity, creating the entry when absent; answers the balance.
    virtual int32_t AddQuantityToInventory(const std::string& resourceId, int32_t quantity,
                                           bool save, const std::string& source,
                                           const std::string& funnelId,
                                           const analytics::AnalyticsParameters* context);
    /// Makes room now for `count` resources new to the inventory, so that adding them later
    /// allocates nothing (for ids of up to `PlayerInventory::kKeptIdLength` characters).
    virtual void KeepRoomForNewItems(size_t count);
    /// Removes the entry, when there is one.
    virtual void DeleteResource(const std::string& resourceId, bool save,
                                const std::string& source = {}, const std::string& funnelId = {},
                                const analytics::AnalyticsParameters* context = nullptr);
    /// Grants the catalogue's initial quantities to a player who holds none of them, in the
    /// local store's memory; true when it granted anything, for the caller to save.
    bool InitializeInitialQuantities();

    /// Writes the inventory to local storage, to disk as well when `flush` is set.
    virtual void SaveInventoryLocally(bool flush) = 0;
    /// Saves and uploads at once.
    virtual void UploadNow() = 0;
    /// Starts uploading what is saved.
    virtual void StartUpload() = 0;
    /// Marks every held resource for upload.
    virtual void MarkAllResourcesAsDirty() = 0;
    /// Releases subscriptions and pending work.
    virtual void Dispose() {}

protected:
    /// Reads the stored inventory; with none stored, starts empty and gives the first fetch
    /// more time.
    explicit APlayerInventoryController(InventoryControllerParts parts);

    /// The key of this controller's stored copy, and of the other controller's.
    const char* OwnKey() const;
    const char* OtherKey() const;
    ComparerResult Compare(const PlayerInventory& local, const PlayerInventory& remote) const;

    backend::connectivity::OnlineCheckerService* OnlineChecker;
    DataCache* DataCacheService;
    engine::Ref<PlayerInventoryApiClient> ApiClient;
    std::shared_ptr<PlayerInventoryAnalytics> _analytics;
    std::shared_ptr<PlayerInventoryEvents> _events;
    std::shared_ptr<const ShopDto> _shopDto;
    const PlayerInventorySettings* _settings;
    /// The cached object of the data cache: changes in place are what the next save writes.
    std::shared_ptr<PlayerInventory> _playerInventory;
};

}  // namespace pellwick::data::inventory
