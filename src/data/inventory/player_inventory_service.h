#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "data/inventory/player_inventory.h"
#include "data/inventory/player_inventory_events.h"
#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsService;
}
namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}
namespace pellwick::backend::remote_settings {
class RemoteSettingsService;
}
namespace pellwick::data {
class DataCache;
}

namespace pellwick::data::inventory {

class APlayerInventoryController;
class PlayerInventoryAnalytics;
class PlayerInventoryApiClient;
class ShopDto;

/// The quantity of every resource the player owns, by resource id: currencies, gadget levels
/// and tokens, chests, counters. Every change is told to analytics and to listeners; a new
/// player gets the catalogue's initial quantities; storage and the back end are the
/// controller's, picked at start by the settings. A service of the process, reset in place;
/// the inventory operations need a started service. Main thread.
class PlayerInventoryService : public services::Service, public services::IServiceWithDependencies {
public:
    using ItemChanged = PlayerInventoryEvents::ItemChanged;
    using AnyItemChanged = PlayerInventoryEvents::AnyItemChanged;

    /// Starts with an empty catalogue, until the start reads it.
    PlayerInventoryService();

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    /// The catalogue in use: the "shop" section of the remote settings, read at start.
    const ShopDto& Config() const { return *_config; }
    void SetConfig(std::shared_ptr<const ShopDto> config);

    /// The live entries, not a copy.
    const std::vector<ResourceItem>& Inventory() const;
    /// The live index of each resource id into `Inventory`.
    const ResourceIndex& InventoryMap() const;

    int32_t GetQuantity(const std::string& resourceId) const;
    /// Adds a signed quantity and answers the new balance; `save` writes the inventory to local
    /// storage. Source, funnel id and context only go to analytics.
    int32_t AddQuantity(const std::string& resourceId, int32_t quantity, bool save = true,
                        const std::string& source = {}, const std::string& funnelId = {},
                        const analytics::AnalyticsParameters* context = nullptr);
    /// True when the quantity changed.
    bool SetQuantity(const std::string& resourceId, int32_t quantity, bool save = true,
                     const std::string& source = {}, const std::string& funnelId = {},
                     const analytics::AnalyticsParameters* context = nullptr);
    void DeleteResource(const std::string& resourceId, bool save = true,
                        const std::string& source = {}, const std::string& funnelId = {},
                        const analytics::AnalyticsParameters* context = nullptr);
    /// Saves and uploads at once.
    void UploadNow();
    /// Makes room now for `count` resources new to the inventory, so that adding them later
    /// allocates nothing; nothing before a start.
    void KeepRoomForNewItems(size_t count);

    /// While a hold lives, every change asked to save stays in memory, and the last hold to go
    /// writes the inventory once (and uploads, when an upload was asked meanwhile). A change of
    /// many entries, such as a save brought to a new model, then reaches the disk in one write:
    /// a kill leaves the stored inventory wholly before or wholly after it. Holds nest.
    class WriteHold {
    public:
        explicit WriteHold(PlayerInventoryService& service);
        ~WriteHold();
        WriteHold(WriteHold&& other) noexcept;
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;
        WriteHold& operator=(WriteHold&&) = delete;

    private:
        engine::Ref<PlayerInventoryService> _service;
    };
    [[nodiscard]] WriteHold HoldWrites() { return WriteHold(*this); }
    bool WritesHeld() const { return _writeHolds > 0; }

    void RegisterToItemChange(const std::string& resourceId, ItemChanged callback);
    void UnRegisterToItemChange(const std::string& resourceId, const ItemChanged& callback);
    void RegisterToAnyItemChange(AnyItemChanged callback);
    void UnRegisterToAnyItemChange(const AnyItemChanged& callback);

    /// The controller of the last start, for the tools that look inside; null before a start.
    APlayerInventoryController* MainController() const { return _mainController.Get(); }

private:
    REFLECT(PlayerInventoryService);

    APlayerInventoryController& Controller() const;

    backend::connectivity::OnlineCheckerService* _onlineChecker = nullptr;
    analytics::AnalyticsService* _analytics = nullptr;
    DataCache* _dataCache = nullptr;
    backend::remote_settings::RemoteSettingsService* _remoteSettings = nullptr;
    std::shared_ptr<const ShopDto> _config;
    engine::Ref<PlayerInventoryApiClient> _apiClient;
    std::shared_ptr<PlayerInventoryAnalytics> _inventoryAnalytics;
    std::shared_ptr<PlayerInventoryEvents> _events;
    engine::Ref<APlayerInventoryController> _mainController;
    int32_t _writeHolds = 0;
    bool _heldSave = false;
    bool _heldUpload = false;

    /// False, remembering the save for the hold's end, while writes are held.
    bool SaveNowOrLater(bool save);
    void ReleaseWriteHold();
};

/// The package's version text; nothing reads it.
struct Player_inventoryVersion {
    static constexpr const char* Version = "3.6.2-preview-develop.1";
};

}  // namespace pellwick::data::inventory
