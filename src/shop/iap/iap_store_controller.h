#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/signal.h"
#include "platform/store.h"
#include "shop/iap/iap_config.h"
#include "shop/iap/iap_purchase_data.h"

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}

namespace pellwick::iap {

/// The purchase service's notices. Raising needs no test: each starts empty.
class IAPEvents {
public:
    /// Calls `handler` once the store connection is up: at once when it is already, otherwise
    /// when it comes (then the handler is forgotten, as the products load once).
    void OnProductsLoaded(std::function<void()> handler);
    void RaiseProductsLoaded();
    bool ProductsLoaded() const { return _productsLoaded; }

    engine::Signal<std::string> ControllerInitializeFailure;
    engine::Signal<IAPPurchaseDataPtr> PurchaseStarted;
    engine::Signal<IAPPurchaseDataPtr> PurchaseSucceeded;
    engine::Signal<IAPPurchaseDataPtr> PurchaseFailed;
    engine::Signal<IAPPurchaseDataPtr> RestoredProduct;
    engine::Signal<> RestoreStarted;
    engine::Signal<std::vector<std::string>> RestoreSucceeded;
    engine::Signal<std::string> RestoreFailed;

private:
    bool _productsLoaded = false;
    std::vector<std::function<void()>> _productsLoadedHandlers;
};

/// The purchase service's only way to the platform's store: registers the catalogue, connects
/// and retries without end, answers whether a product can be bought, starts purchases and
/// relays the store's reports. Made and owned by the purchase service; main thread.
class IAPStoreController : public engine::Object, public platform::IStoreListener {
public:
    IAPStoreController(IAPConfig& config, IAPEvents& events,
                       const IPurchasingComplianceAccessor& compliance,
                       backend::connectivity::OnlineCheckerService* onlineChecker);
    ~IAPStoreController() override;

    /// Connects in the background; a failure is retried after the configured interval.
    void InitializePurchasing();
    bool IsInitialized() const;
    /// None before the connection is up.
    const std::vector<platform::StoreProduct>* Products() const;
    /// False, with no product, while not connected, not allowed or offline; otherwise the
    /// product of that id (null when the store has none) and whether it can be bought.
    bool TryGetProductAvailable(const std::string& productId,
                                const platform::StoreProduct*& product) const;
    bool IsProductAvailable(const std::string& productId) const;
    void PurchaseProduct(const platform::StoreProduct& product);
    void ConfirmPendingPurchase(const std::string& productId);
    engine::Task<RestoreResponse> RestorePurchase();

    engine::Signal<> OnInitializationSuccess;
    engine::Signal<platform::StoreProduct> OnPurchaseSuccess;
    engine::Signal<platform::StoreProduct, platform::StorePurchaseFailureDescription>
        OnPurchaseFailedWithDescription;
    engine::Signal<platform::StoreProduct, platform::StorePurchaseFailureReason>
        OnPurchaseFailedWithReason;

    // The store's listener.
    void OnInitializeFailed(platform::StoreInitializationFailureReason reason,
                            std::string message) override;
    platform::StorePurchaseProcessingResult ProcessPurchase(
        const platform::StoreProduct& product) override;
    void OnPurchaseFailed(const platform::StoreProduct& product,
                          const platform::StorePurchaseFailureDescription& failure) override;
    void OnInitialized() override;

private:
    engine::Task<void> RetryInitialization(int32_t seconds);

    IAPConfig& _config;
    IAPEvents& _events;
    const IPurchasingComplianceAccessor& _compliance;
    backend::connectivity::OnlineCheckerService* _onlineChecker;
    bool _initialized = false;
};

/// Prices and currencies of the store's products.
class IAPQueries {
public:
    IAPQueries(const IAPDeviseConverter& converter, const IAPStoreController& store)
        : _converter(converter), _store(store) {}

    /// None while not connected, or (logged) when the store has no such product.
    std::optional<platform::StoreProductMetadata> GetProductMetaData(
        const std::string& productId) const;
    /// NaN without metadata.
    float GetProductPriceById(const std::string& productId) const;
    /// Empty without metadata.
    std::string GetProductPriceStringById(const std::string& productId) const;
    bool IsProductAvailable(const std::string& productId) const {
        return _store.IsProductAvailable(productId);
    }
    /// The metadata, and in `usd` its price in dollars (-1 when unknown).
    std::optional<platform::StoreProductMetadata> GetProductMetadataAndUsdPrice(
        const std::string& productId, float& usd) const;

private:
    const IAPDeviseConverter& _converter;
    const IAPStoreController& _store;
};

}  // namespace pellwick::iap
