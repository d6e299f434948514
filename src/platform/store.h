#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A store product's price as the store shows it to this player.
struct StoreProductMetadata {
    /// The price in the player's currency, as a decimal the store wrote ("1.99").
    double localizedPrice = 0;
    /// The price as the store formats it for the player ("1,99 €").
    std::string localizedPriceString;
    /// ISO 4217 ("EUR").
    std::string isoCurrencyCode;
};

/// One product of the store's catalogue; a reported purchase also carries its receipt.
struct StoreProduct {
    std::string id;
    bool availableToPurchase = false;
    StoreProductMetadata metadata;
    /// The opaque proof of a reported purchase; empty otherwise.
    std::string receipt;
    std::string transactionId;
};

enum class StoreInitializationFailureReason : int32_t {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2,
};

enum class StorePurchaseFailureReason : int32_t {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

std::string_view NameOf(StoreInitializationFailureReason reason);
std::string_view NameOf(StorePurchaseFailureReason reason);

/// What the store says went wrong with a purchase.
struct StorePurchaseFailureDescription {
    std::string productId;
    StorePurchaseFailureReason reason = StorePurchaseFailureReason::Unknown;
    std::string message;
};

/// Whether the game is done with a reported purchase: a pending one is reported again at the
/// next start.
enum class StorePurchaseProcessingResult : int32_t { Complete = 0, Pending = 1 };

/// Hears the store. Every call comes on the main thread.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitializeFailed(StoreInitializationFailureReason reason,
                                    std::string message) = 0;
    virtual StorePurchaseProcessingResult ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product,
                                  const StorePurchaseFailureDescription& failure) = 0;
    virtual void OnInitialized() = 0;
};

/// The platform's store of in-app purchases. On the desktop it is a stand-in that the local
/// server plays: the catalogue and its prices come from the server, a purchase is answered with
/// a receipt that the server signed, and each receipt is checked with the server before the
/// listener hears of it, so a forged or already used one is reported as a failure. Purchases
/// that were paid and never confirmed are reported again after each initialisation. Main
/// thread only.
class Store {
public:
    /// Connects for these products; the listener hears the outcome and every purchase after it.
    /// A second call replaces the listener and connects again.
    static void Initialize(std::vector<std::string> productIds, IStoreListener* listener);
    /// Forgets the listener, which hears nothing more (its owner is going).
    static void RemoveListener(const IStoreListener* listener);
    static bool IsInitialized();
    /// The products of the catalogue that were asked for and that the store knows.
    static const std::vector<StoreProduct>& Products();
    /// The product of that id; null when the store has none.
    static const StoreProduct* WithId(std::string_view productId);
    /// Buys one of the product; the listener hears the receipt or the failure.
    static void InitiatePurchase(const std::string& productId);
    /// Tells the store that the game is done with the latest purchase of the product.
    static void ConfirmPendingPurchase(const std::string& productId);
    /// Disconnects and forgets everything (tests).
    static void Reset();
};

}  // namespace platform
