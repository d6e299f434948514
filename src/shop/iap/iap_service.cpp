/*
 * Builds the parts of the purchase system, connects them and forwards the game's calls to them.
 * `AsyncInit` makes the parts in order of their dependencies and starts the store connection last;
 * `ResetService` drops the purchase controller and the debug object, and a later `AsyncInit`
 * builds a new controller around the kept data and store. Before the first init, price, list and
 * amount questions answer with empty values. Buying, restoring and processing pending purchases go
 * straight to the controller, so they need an init with no reset after it.
 */
#include "shop/iap/iap_service.h"

#include <cmath>

#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "services/core/services_manager.h"
#include "shop/iap/iap_analytics.h"
#include "shop/iap/iap_components.h"
#include "shop/iap/iap_purchase_controller.h"
#include "shop/iap/iap_store_controller.h"

namespace pellwick::iap {

using services::ServiceInitializationResponse;
using services::ServicesManager;

// Made here and not in `AsyncInit`, so handlers can be registered before the service is
// initialized, and they survive a reset.
IAPService::IAPService() : _events(std::make_unique<IAPEvents>()) {}

// Defined here, where the types held by the unique pointers are complete; the header only declares
// them.
IAPService::~IAPService() = default;

// These are the services that `AsyncInit` fetches; keep the two lists in step.
std::vector<services::ServiceClass> IAPService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(), &engine::TypeOf<data::DataCache>(),
            &engine::TypeOf<backend::connectivity::OnlineCheckerService>(),
            &engine::TypeOf<data::date::OnlineDateService>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>()};
}

// Returns success without waiting for the store: the connection is merely started, and its success
// arrives later through `OnStoreInitialized`.
engine::Task<ServiceInitializationResponse> IAPService::AsyncInit() {
    _config = &IAPConfig::Instance();
    _converter = &IAPDeviseConverter::Instance();
    ServicesManager& services = ServicesManager::Instance();
    auto* analytics = services.GetService<analytics::AnalyticsService>();
    auto* dataCache = services.GetService<data::DataCache>();
    auto* onlineChecker = services.GetService<backend::connectivity::OnlineCheckerService>();
    auto* onlineDate = services.GetService<data::date::OnlineDateService>();
    auto* remote = services.GetService<backend::remote_settings::RemoteSettingsService>();
    _config->InitializeFromRemoteSettings(remote);
    // The pending list and the store connection outlive a reset, and so does the compliance
    // controller: the store connection keeps asking it whether purchasing is allowed.
    if (!_compliance)
        _compliance = std::make_unique<
            controllers::nativestore::compliance::PurchasingComplianceControllerAndroid>();
    if (!_data) _data = std::make_unique<IAPPersistantData>(dataCache);
    // Remembered before `_store` is filled, since afterwards the test could not tell a first init
    // from one after a reset. A kept store must not be initialized a second time.
    const bool connect = !_store;
    if (!_store) {
        auto& store =
            engine::New<IAPStoreController>(*_config, *_events, *_compliance, onlineChecker);
        store.SetOutlivesScenes();
        _store = engine::Owned<IAPStoreController>(store);
        // Subscribed before the connection starts, so a success reported during that very call is
        // heard too.
        _store->OnInitializationSuccess.Add(this, &IAPService::OnStoreInitialized);
    }
    // The controller holds references to the queries and analytics replaced here, so
    // `ResetService` has to drop the old controller before a second init.
    _queries = std::make_unique<IAPQueries>(*_converter, *_store);
    _analytics = std::make_unique<IAPAnalytics>(*_config, *_data, analytics);
    // The compliance object is passed twice because it serves both as the accessor that is asked
    // and as the controller.
    auto& controller =
        engine::New<IAPPurchaseController>(*_analytics, *_compliance, *_compliance, *_config,
                                           *_events, *_data, *_queries, *_store, onlineDate);
    controller.SetOutlivesScenes();
    _purchaseController = engine::Owned<IAPPurchaseController>(controller);
    if (ingame::editor::InGameEditor::IsAvailable() && !_debug) {
        engine::SceneObject& debug = engine::SceneObject::Create("IAPManagerDebug");
        _debug = &debug.AddComponent<IAPManagerDebug>();
    }
    // Comes after the controller is made: `ProcessPurchase` answers `Complete` while nothing
    // listens for successes, and the store would then regard a delivered purchase as finished.
    if (connect) _store->InitializePurchasing();
    co_return ServiceInitializationResponse::Success();
}

void IAPService::OnStoreInitialized() { _events->RaiseProductsLoaded(); }

// Disposes of the controller before dropping it, so that it no longer hears the kept store. Until
// the next init `InitiatePurchase` returns null and `MarkPurchaseAsCollected` does nothing, while
// prices, pending records and the lifetime amount can still be read.
void IAPService::ResetService() {
    if (_debug) engine::Object::Destroy(&_debug->GetSceneObject());
    _debug = {};
    if (_purchaseController) _purchaseController->Dispose();
    _purchaseController.Reset();
}

const std::vector<IAPProduct>& IAPService::IapProducts() const {
    // A static empty list, because the method returns a reference and a temporary would be gone by
    // the time the caller reads it.
    static const std::vector<IAPProduct> none;
    return _config ? _config->Products() : none;
}

bool IAPService::IsProductAvailable(const std::string& productId) const {
    return _queries && _queries->IsProductAvailable(productId);
}

IAPPurchaseDataPtr IAPService::InitiatePurchase(const std::string& productId,
                                                const std::string& location,
                                                const std::string& purchaseSource,
                                                const IAPContext* context,
                                                const std::string& funnelId) {
    if (!_purchaseController) return nullptr;
    return _purchaseController->InitiatePurchase(productId, location, purchaseSource, context,
                                                 funnelId);
}

engine::Task<IAPPurchaseDataPtr> IAPService::PurchaseProduct(IAPPurchaseDataPtr record) {
    return _purchaseController->PurchaseProduct(std::move(record));
}

// The vector is a copy, but its pointers are shared: removing an element changes nothing here,
// whereas changing a record changes the pending one.
std::vector<IAPPurchaseDataPtr> IAPService::GetPendingPurchases() const {
    return _data ? _data->GetInProgress() : std::vector<IAPPurchaseDataPtr>();
}

engine::Task<std::vector<IAPPurchaseDataPtr>> IAPService::ProcessPendingPurchases() {
    return _purchaseController->SafeProcessPendingPurchases();
}

void IAPService::MarkPurchaseAsCollected(IAPPurchaseDataPtr record) {
    if (_purchaseController) _purchaseController->MarkPurchaseAsCollected(std::move(record));
}

engine::Task<RestoreResponse> IAPService::RestorePurchases() {
    return _purchaseController->RestorePurchases();
}

std::string IAPService::GetLocalizedPriceString(const std::string& productId) const {
    return _queries ? _queries->GetProductPriceStringById(productId) : std::string();
}

// NaN stands for no price, both before init and when the product has no metadata. It compares
// unequal even to itself, so test it with `std::isnan`.
float IAPService::GetLocalizedPrice(const std::string& productId) const {
    return _queries ? _queries->GetProductPriceById(productId) : std::nanf("");
}

std::optional<platform::StoreProductMetadata> IAPService::GetProductMetaData(
    const std::string& productId) const {
    return _queries ? _queries->GetProductMetaData(productId) : std::nullopt;
}

float IAPService::GetIapLtv() const { return _data ? _data->TotalAmount() : 0; }

// Before init the amount is dropped and 0 comes back; otherwise the result is the new total.
float IAPService::SetIapLtv(float amount) { return _data ? _data->SetIapLtv(amount) : 0; }

float IAPService::IncreaseIapLtv(float amount) { return _data ? _data->IncreaseIapLtv(amount) : 0; }

void IAPService::DeleteData() {
    if (_data) _data->DeleteData();
}

REGISTER_TYPE(IAPService, services::Service) {
    type.FullName("Pellwick.IAP.IAPService");
    type.Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::iap
