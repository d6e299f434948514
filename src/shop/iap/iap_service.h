#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "platform/store.h"
#include "services/core/service.h"
#include "shop/iap/iap_config.h"
#include "shop/iap/iap_purchase_data.h"

namespace pellwick::iap {

class IAPManagerDebug;

class IAPAnalytics;
class IAPEvents;
class IAPPurchaseController;
class IAPQueries;
class IAPStoreController;

/// The in-app purchase service: runs every store purchase as a funnel of states, keeps the
/// unfinished ones so that none is lost when the application stops, keeps the lifetime amount
/// spent in US dollars and answers price questions about the catalogue. Offers and what a product
/// gives are left to the game. Usable once `AsyncInit` has returned;
/// prices exist once the products are loaded. Lives for the process; main thread only.
class IAPService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* VERSION = "11.6.0-preview-develop.2";

    IAPService();
    ~IAPService() override;

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    IAPEvents& Events() { return *_events; }
    const std::vector<IAPProduct>& IapProducts() const;
    bool IsProductAvailable(const std::string& productId) const;
    /// The impression's record; null without the store's metadata of the product.
    IAPPurchaseDataPtr InitiatePurchase(const std::string& productId, const std::string& location,
                                        const std::string& purchaseSource,
                                        const IAPContext* context = nullptr,
                                        const std::string& funnelId = {});
    engine::Task<IAPPurchaseDataPtr> PurchaseProduct(IAPPurchaseDataPtr record);
    /// The live pending list.
    std::vector<IAPPurchaseDataPtr> GetPendingPurchases() const;
    engine::Task<std::vector<IAPPurchaseDataPtr>> ProcessPendingPurchases();
    void MarkPurchaseAsCollected(IAPPurchaseDataPtr record);
    engine::Task<RestoreResponse> RestorePurchases();
    std::string GetLocalizedPriceString(const std::string& productId) const;
    float GetLocalizedPrice(const std::string& productId) const;
    std::optional<platform::StoreProductMetadata> GetProductMetaData(
        const std::string& productId) const;
    float GetIapLtv() const;
    float SetIapLtv(float amount);
    float IncreaseIapLtv(float amount);
    void DeleteData();

private:
    void OnStoreInitialized();

    IAPConfig* _config = nullptr;
    IAPDeviseConverter* _converter = nullptr;
    std::unique_ptr<IAPEvents> _events;
    std::unique_ptr<controllers::nativestore::compliance::PurchasingComplianceControllerAndroid>
        _compliance;
    std::unique_ptr<IAPPersistantData> _data;
    engine::Owned<IAPStoreController> _store;
    std::unique_ptr<IAPQueries> _queries;
    std::unique_ptr<IAPAnalytics> _analytics;
    engine::Owned<IAPPurchaseController> _purchaseController;
    // The developer tools of purchases, while the in-game editor is available.
    engine::Ref<IAPManagerDebug> _debug;
};

}  // namespace pellwick::iap
