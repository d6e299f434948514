/*
 * Listens to the platform's store and passes its outcomes on as events, and answers questions
 * about the catalogue. `InitializePurchasing` hands over the product ids with this object as
 * listener; the store then reports success, which opens the catalogue, or failure, which schedules
 * another attempt. Delivered purchases go to the subscribers of `OnPurchaseSuccess` and stay
 * pending until confirmed. `IAPQueries` reads metadata and prices once the connection stands, and
 * `IAPEvents` holds the handlers that wait for the products.
 */
#include "shop/iap/iap_store_controller.h"

#include <chrono>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "backend/connectivity/online_checker_service.h"
#include "engine/async/scheduler.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/logging/zem_log.h"

namespace pellwick::iap {

namespace {
constexpr const char* kEmitter = "IAPStoreController";
}

// A handler that comes after the products have loaded runs at once, so a late subscriber misses
// nothing. A waiting one runs once, as raising the event empties the list.
void IAPEvents::OnProductsLoaded(std::function<void()> handler) {
    if (!handler) return;
    if (_productsLoaded) {
        handler();
        return;
    }
    _productsLoadedHandlers.push_back(std::move(handler));
}

void IAPEvents::RaiseProductsLoaded() {
    _productsLoaded = true;
    // The flag is set and the list moved out before the loop, so a handler that registers another
    // one gets it run immediately and does not grow the vector being walked.
    auto handlers = std::move(_productsLoadedHandlers);
    _productsLoadedHandlers.clear();
    for (auto& handler : handlers) handler();
}

IAPStoreController::IAPStoreController(IAPConfig& config, IAPEvents& events,
                                       const IPurchasingComplianceAccessor& compliance,
                                       backend::connectivity::OnlineCheckerService* onlineChecker)
    : _config(config), _events(events), _compliance(compliance), _onlineChecker(onlineChecker) {}

// Keeps the store from calling a listener that no longer exists.
IAPStoreController::~IAPStoreController() { platform::Store::RemoveListener(this); }

void IAPStoreController::InitializePurchasing() {
    // With no products there is no connection attempt, so handlers waiting for the products keep
    // waiting.
    if (_config.Products().empty()) return;
    std::vector<std::string> ids;
    for (const IAPProduct& product : _config.Products()) ids.push_back(product.ProductId());
    platform::Store::Initialize(std::move(ids), this);
}

bool IAPStoreController::IsInitialized() const {
    return _initialized && platform::Store::IsInitialized();
}

const std::vector<platform::StoreProduct>* IAPStoreController::Products() const {
    return IsInitialized() ? &platform::Store::Products() : nullptr;
}

// `product` can be set even when the answer is false: a known product that cannot be bought gives
// false with the pointer set, while an unknown id, being offline or disallowed purchasing gives
// false with null.
bool IAPStoreController::TryGetProductAvailable(const std::string& productId,
                                                const platform::StoreProduct*& product) const {
    product = nullptr;
    if (!IsInitialized() || !_compliance.IsPurchasingAllowed()) return false;
    if (!_onlineChecker || !_onlineChecker->TryIsOnline()) return false;
    product = platform::Store::WithId(productId);
    return product && product->availableToPurchase;
}

bool IAPStoreController::IsProductAvailable(const std::string& productId) const {
    const platform::StoreProduct* product = nullptr;
    return TryGetProductAvailable(productId, product);
}

void IAPStoreController::PurchaseProduct(const platform::StoreProduct& product) {
    // Goes directly to the store, without the online and compliance checks of this class's
    // `ConfirmPendingPurchase`. A delivery of the same product still left pending is thereby
    // closed before the new purchase starts.
    platform::Store::ConfirmPendingPurchase(product.id);
    platform::Store::InitiatePurchase(product.id);
}

void IAPStoreController::ConfirmPendingPurchase(const std::string& productId) {
    const platform::StoreProduct* product = nullptr;
    // The result is ignored on purpose: a product that can no longer be bought must still be
    // confirmed, and the pointer is set for it. When offline or disallowed it stays null, and the
    // purchase remains pending.
    TryGetProductAvailable(productId, product);
    if (product) platform::Store::ConfirmPendingPurchase(productId);
}

engine::Task<RestoreResponse> IAPStoreController::RestorePurchase() {
    if (!IsInitialized()) co_return RestoreResponse::NotInitialized();
    // Only the iPhone's store restores by hand; this platform's store redelivers by itself.
    co_return RestoreResponse::NotSupported();
}

void IAPStoreController::OnInitializeFailed(platform::StoreInitializationFailureReason reason,
                                            std::string message) {
    if (message.empty()) message = "Unknown message";
    const std::string name(platform::NameOf(reason));
    logging::ZemLog::Error(kEmitter,
                           fmt::format("The store connection failed: {} ({})", name, message));
    _events.ControllerInitializeFailure.Invoke(name);
    // Runs in the background because this callback cannot wait. A failed retry comes back here and
    // schedules the next, with no limit on the number of attempts.
    extensions::TasksExtensions::HandleBackgroundException(
        RetryInitialization(_config.RetryFetchProductsInterval()));
}

engine::Task<void> IAPStoreController::RetryInitialization(int32_t seconds) {
    co_await engine::DelayRealtime(std::chrono::seconds(std::max(seconds, 0)));
    InitializePurchasing();
}

platform::StorePurchaseProcessingResult IAPStoreController::ProcessPurchase(
    const platform::StoreProduct& product) {
    // With no subscriber the purchase is reported as complete, so it is not kept pending for a
    // later delivery.
    if (OnPurchaseSuccess.Count() == 0) return platform::StorePurchaseProcessingResult::Complete;
    // An exception from a subscriber is logged and does not reach the store. The result is still
    // `Pending`, so a purchase whose handling failed is not lost.
    try {
        OnPurchaseSuccess.Invoke(product);
    } catch (const std::exception& error) {
        logging::ZemLog::Error(
            kEmitter, std::string("Had an error when processing the purchase : ") + error.what());
    }
    // Left pending: the purchase service confirms it (`ConfirmPendingPurchase`) once the
    // purchase is collected, its grant on the disk, so that a game stopped before that finds
    // it delivered again.
    return platform::StorePurchaseProcessingResult::Pending;
}

void IAPStoreController::OnPurchaseFailed(
    const platform::StoreProduct& product,
    const platform::StorePurchaseFailureDescription& failure) {
    OnPurchaseFailedWithDescription.Invoke(product, failure);
}

void IAPStoreController::OnInitialized() {
    // Set before the event, so that subscribers asking for prices already pass the `IsInitialized`
    // check.
    _initialized = true;
    OnInitializationSuccess.Invoke();
}

// Needs the connection but neither being online nor the compliance permission, so prices can be
// shown when buying is not possible. An unknown id is logged as an error; a missing connection is
// not.
std::optional<platform::StoreProductMetadata> IAPQueries::GetProductMetaData(
    const std::string& productId) const {
    if (!_store.IsInitialized()) return std::nullopt;
    const platform::StoreProduct* product = platform::Store::WithId(productId);
    if (!product) {
        logging::ZemLog::Error(kEmitter, "No product with id " + productId + " found");
        return std::nullopt;
    }
    return product->metadata;
}

float IAPQueries::GetProductPriceById(const std::string& productId) const {
    const auto metadata = GetProductMetaData(productId);
    return metadata ? float(metadata->localizedPrice) : std::numeric_limits<float>::quiet_NaN();
}

std::string IAPQueries::GetProductPriceStringById(const std::string& productId) const {
    const auto metadata = GetProductMetaData(productId);
    return metadata ? metadata->localizedPriceString : std::string();
}

std::optional<platform::StoreProductMetadata> IAPQueries::GetProductMetadataAndUsdPrice(
    const std::string& productId, float& usd) const {
    // The value for no price in dollars, which stays when there is no metadata. The conversion's
    // result is not checked, so returned metadata does not prove that `usd` holds a converted
    // price.
    usd = -1;
    auto metadata = GetProductMetaData(productId);
    if (metadata)
        _converter.TryGetValueInUsd(float(metadata->localizedPrice), metadata->isoCurrencyCode,
                                    usd);
    return metadata;
}

}  // namespace pellwick::iap
