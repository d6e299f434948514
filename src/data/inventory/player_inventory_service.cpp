/*
 * Puts the player's inventory behind one service: AsyncInit looks up the other services, reads the
 * catalogue, builds the API client, analytics, events and one of two controllers, then waits for
 * the controller to initialize the inventory. After that the quantity calls go to the controller,
 * with their save flag first passed through the write-hold bookkeeping. While a WriteHold lives,
 * saves and uploads are only noted, and the release of the last one carries them out in a single
 * call. Listener registration goes to the events object that the controller was also given.
 */
#include "data/inventory/player_inventory_service.h"

#include <stdexcept>
#include <utility>

#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_analytics.h"
#include "data/inventory/player_inventory_api_client.h"
#include "data/inventory/player_inventory_controllers.h"
#include "data/inventory/player_inventory_settings.h"
#include "data/inventory/shop_catalogue.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::data::inventory {

namespace {

using services::ServiceInitializationResponse;
using services::ServiceStatus;

// Requests of a device that holds an inventory; the controller gives a first fetch longer.
constexpr int kRequestTimeoutSeconds = 2;

/// The "shop" section of the remote settings; an empty catalogue without the section, or
/// (logged) when it is malformed.
std::shared_ptr<const ShopDto> ReadCatalogue(
    const backend::remote_settings::RemoteSettingsService* remoteSettings) {
    if (!remoteSettings) return std::make_shared<const ShopDto>();
    try {
        return std::make_shared<const ShopDto>(
            remoteSettings->GetConfig<ShopRemoteSettingsDto>().Shop());
    } catch (const engine::JsonError& error) {
        logging::ZemLog::Error("PlayerInventoryService",
                               std::string("The catalogue cannot be read: ") + error.what());
        return std::make_shared<const ShopDto>();
    }
}

}  // namespace

// The pointer is set from the first moment because Config() dereferences it without a test.
PlayerInventoryService::PlayerInventoryService() : _config(std::make_shared<const ShopDto>()) {}

std::vector<services::ServiceClass> PlayerInventoryService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(),
            &engine::TypeOf<backend::connectivity::OnlineCheckerService>(),
            &engine::TypeOf<DataCache>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>()};
}

engine::Task<ServiceInitializationResponse> PlayerInventoryService::AsyncInit() {
    const services::ServicesManager& locator = services::ServicesManager::Instance();
    _onlineChecker = locator.GetService<backend::connectivity::OnlineCheckerService>();
    _analytics = locator.GetService<analytics::AnalyticsService>();
    _dataCache = locator.GetService<DataCache>();
    _remoteSettings = locator.GetService<backend::remote_settings::RemoteSettingsService>();
    const PlayerInventorySettings* settings = PlayerInventorySettings::Instance();
    // Both checks come before the old controller is touched, so a start that fails here leaves the
    // controller of an earlier start in place.
    if (!settings) throw std::runtime_error("The player inventory has no settings asset");
    if (!_dataCache) throw std::runtime_error("The player inventory needs the data cache");

    _config = ReadCatalogue(_remoteSettings);

    // On a second start the old controller goes before the old client, because it was built with a
    // pointer to that client.
    if (_mainController) {
        _mainController->Dispose();
        engine::Object::Destroy(_mainController.Get());
    }
    if (_apiClient) engine::Object::Destroy(_apiClient.Get());
    auto& client = engine::New<PlayerInventoryApiClient>(kRequestTimeoutSeconds);
    client.SetOwner(this);
    _apiClient = &client;
    _inventoryAnalytics = std::make_shared<PlayerInventoryAnalytics>(_analytics, _config);
    // Each start makes a new events object, so listeners registered with the previous one are not
    // carried over.
    _events = std::make_shared<PlayerInventoryEvents>();

    const InventoryControllerParts parts{_onlineChecker, _dataCache, &client, _inventoryAnalytics,
                                         _events,        _config,    settings};
    APlayerInventoryController* controller =
        settings->UseInventoryRoutes()
            ? static_cast<APlayerInventoryController*>(
                  &engine::New<PlayerInventoryOptimizedController>(parts))
            : &engine::New<PlayerInventoryOnlineDataCacheController>(parts);
    controller->SetOwner(this);
    // Set before the wait below, so the inventory calls already reach this controller while the
    // start is suspended.
    _mainController = controller;

    auto issues = std::make_shared<std::vector<std::string>>();
    issues->reserve(2);
    const bool usable = co_await controller->InitializeInventory(issues);
    if (issues->empty())
        co_return usable ? ServiceInitializationResponse::Success()
                         : ServiceInitializationResponse::Failure();
    std::string details;
    // Joins with commas and no trailing one: issues a and b give a,b.
    for (const std::string& issue : *issues) details += (details.empty() ? "" : ",") + issue;
    co_return ServiceInitializationResponse(
        usable ? ServiceStatus::SUCCESS : ServiceStatus::FAILURE, details);
}

void PlayerInventoryService::ResetService() {
    // The controller is disposed but kept, so MainController() and the inventory calls still reach
    // it. The next AsyncInit disposes it again before destroying it, so Dispose has to bear a
    // second call.
    if (_mainController) _mainController->Dispose();
}

void PlayerInventoryService::SetConfig(std::shared_ptr<const ShopDto> config) {
    // Null becomes an empty catalogue, which keeps _config from ever being null. Only the
    // service's own pointer changes; the new catalogue is not passed here to the analytics or the
    // controller.
    _config = config ? std::move(config) : std::make_shared<const ShopDto>();
}

APlayerInventoryController& PlayerInventoryService::Controller() const {
    if (!_mainController)
        throw std::logic_error("The player inventory is used before its service has started");
    return *_mainController;
}

const std::vector<ResourceItem>& PlayerInventoryService::Inventory() const {
    return Controller().Inventory().Items();
}

const ResourceIndex& PlayerInventoryService::InventoryMap() const {
    return Controller().Inventory().ItemsMap();
}

void PlayerInventoryService::KeepRoomForNewItems(size_t count) {
    if (_mainController) _mainController->KeepRoomForNewItems(count);
}

int32_t PlayerInventoryService::GetQuantity(const std::string& resourceId) const {
    return Controller().GetQuantity(resourceId);
}

int32_t PlayerInventoryService::AddQuantity(const std::string& resourceId, int32_t quantity,
                                            bool save, const std::string& source,
                                            const std::string& funnelId,
                                            const analytics::AnalyticsParameters* context) {
    return Controller().AddQuantity(resourceId, quantity, SaveNowOrLater(save), source, funnelId,
                                    context);
}

bool PlayerInventoryService::SetQuantity(const std::string& resourceId, int32_t quantity, bool save,
                                         const std::string& source, const std::string& funnelId,
                                         const analytics::AnalyticsParameters* context) {
    // Under a hold the save is noted before the controller runs, so it is owed even if the
    // quantity ends up the same.
    return Controller().SetQuantity(resourceId, quantity, SaveNowOrLater(save), source, funnelId,
                                    context);
}

void PlayerInventoryService::DeleteResource(const std::string& resourceId, bool save,
                                            const std::string& source, const std::string& funnelId,
                                            const analytics::AnalyticsParameters* context) {
    Controller().DeleteResource(resourceId, SaveNowOrLater(save), source, funnelId, context);
}

void PlayerInventoryService::UploadNow() {
    // Only noted under a hold; this path does not look at the controller, so it does not throw
    // before a start.
    if (_writeHolds > 0) {
        _heldUpload = true;
        return;
    }
    Controller().UploadNow();
}

bool PlayerInventoryService::SaveNowOrLater(bool save) {
    // With no hold the flag passes unchanged. With one, true becomes false and leaves a save owed,
    // while false stays false and owes nothing.
    if (!save || _writeHolds == 0) return save;
    _heldSave = true;
    return false;
}

void PlayerInventoryService::ReleaseWriteHold() {
    // With two nested holds the first release takes the count from 2 to 1 and stops; the second
    // takes it to 0 and goes on.
    if (_writeHolds == 0 || --_writeHolds > 0) return;
    const bool save = std::exchange(_heldSave, false);
    const bool upload = std::exchange(_heldUpload, false);
    // Controller() would throw here without a controller, and this runs in a destructor, where an
    // escaping exception ends the program.
    if (!_mainController) return;
    // An upload saves as well, so it takes the place of the save when both are owed.
    if (upload) {
        Controller().UploadNow();
    } else if (save) {
        Controller().SaveInventoryLocally(false);
    }
}

PlayerInventoryService::WriteHold::WriteHold(PlayerInventoryService& service) : _service(&service) {
    ++service._writeHolds;
}

// The count is not raised: the hold passes to the new object, and the emptied source releases
// nothing when it is destroyed.
PlayerInventoryService::WriteHold::WriteHold(WriteHold&& other) noexcept
    : _service(std::exchange(other._service, engine::Ref<PlayerInventoryService>())) {}

PlayerInventoryService::WriteHold::~WriteHold() {
    if (PlayerInventoryService* service = _service.Get()) service->ReleaseWriteHold();
}

void PlayerInventoryService::RegisterToItemChange(const std::string& resourceId,
                                                  ItemChanged callback) {
    // Before the first start there is no events object, and the registration is dropped without a
    // word; the three methods below do the same.
    if (_events) _events->RegisterToItemChange(resourceId, std::move(callback));
}

void PlayerInventoryService::UnRegisterToItemChange(const std::string& resourceId,
                                                    const ItemChanged& callback) {
    if (_events) _events->UnRegisterToItemChange(resourceId, callback);
}

void PlayerInventoryService::RegisterToAnyItemChange(AnyItemChanged callback) {
    if (_events) _events->RegisterToAnyItemChange(std::move(callback));
}

void PlayerInventoryService::UnRegisterToAnyItemChange(const AnyItemChanged& callback) {
    if (_events) _events->UnRegisterToAnyItemChange(callback);
}

REGISTER_TYPE(PlayerInventoryService, services::Service) {
    type.FullName("Pellwick.PlayerInventory.PlayerInventoryService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::data::inventory
