#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/task.h"
#include "engine/object/signal.h"
#include "shop/iap/iap_purchase_data.h"

namespace game::gamedata {
struct SerializedLootPoolItem;
struct SerializedShopItem;
}  // namespace game::gamedata

namespace game {

/// How many times a price may still be paid: current 0 with max 0 means without limit.
class Availability {
public:
    Availability() = default;
    Availability(int32_t current, int32_t max) : Current(current), Max(max) {}

    bool IsAvailable() const { return (Current == 0 && Max == 0) || Current > 0; }
    /// Only while available: a limited count stops at 0, an unlimited one stays 0/0.
    void TakeOne();
    void Refill() { Current = Max; }
    /// "current/max".
    std::string ToString() const;

    int32_t Current = 0;
    int32_t Max = 0;
};

/// What a thing of the shop costs: nothing, a rewarded ad, gems, gold or a store purchase. Prices
/// are short-lived values built from a table's price id; a store price fills its texts once the
/// store's products are loaded.
class PurchasePrice : public std::enable_shared_from_this<PurchasePrice> {
public:
    enum class PriceType : int32_t { FREE = 0, RWD = 1, GEMS = 2, IAP = 3, GOLD = 4 };

    virtual ~PurchasePrice() = default;

    /// The price of a price id ("currency_softcurrency") and an amount; "dollar" and any
    /// unknown kind are free.
    static std::shared_ptr<PurchasePrice> GetPriceById(const std::string& priceId, int32_t amount,
                                                       const std::string& location);
    /// A loot-pool row's price: its price id at its final amount.
    static std::shared_ptr<PurchasePrice> GetPriceBy(const gamedata::SerializedLootPoolItem& row,
                                                     const std::string& location);
    /// A shop row's price; a "dollar" kind is the store price of its bundle.
    static std::shared_ptr<PurchasePrice> GetPriceBy(const gamedata::SerializedShopItem& row,
                                                     const std::string& location);
    static std::shared_ptr<class IapPurchasePrice> GetIapPriceByBundleId(
        const std::string& bundleId);
    /// The kind part of a price id: its second "_"-separated part; empty when there is none.
    static std::string KindOf(const std::string& priceId);

    bool IsAvailable() const { return currentAvailability.IsAvailable(); }
    void TriggerOnPriceUpdated();

    int32_t Price = 0;
    Availability currentAvailability;
    /// Raised when a store price's texts change; listeners hold their own owner.
    engine::Signal<PurchasePrice&> onPriceUpdated;
    PriceType priceType = PriceType::FREE;

protected:
    explicit PurchasePrice(PriceType type, int32_t price = 0) : Price(price), priceType(type) {}
};

class FreePurchasePrice : public PurchasePrice {
public:
    FreePurchasePrice() : PurchasePrice(PriceType::FREE) {}
};

class RwdPurchasePrice : public PurchasePrice {
public:
    explicit RwdPurchasePrice(std::string id) : PurchasePrice(PriceType::RWD), Id(std::move(id)) {}
    /// The rewarded placement or location it was built with.
    std::string Id;
};

class GemsPurchasePrice : public PurchasePrice {
public:
    explicit GemsPurchasePrice(int32_t price) : PurchasePrice(PriceType::GEMS, price) {}
};

class CoinsPurchasePrice : public PurchasePrice {
public:
    explicit CoinsPurchasePrice(int32_t price) : PurchasePrice(PriceType::GOLD, price) {}
};

/// A store product's price, with the store's texts once known.
class IapPurchasePrice : public PurchasePrice {
public:
    explicit IapPurchasePrice(std::string bundleId)
        : PurchasePrice(PriceType::IAP), BundleId(std::move(bundleId)) {}

    /// Fills the texts from the store; false (texts left empty) while it does not offer it.
    bool TryUpdateProductIfAvailable();
    /// Refreshes the texts in the background.
    void OnProductsLoaded();

    std::string BundleId;
    /// The record that pays this price, set by the buyer.
    pellwick::iap::IAPPurchaseDataPtr PurchaseData;
    /// "1,99 €"; empty until known.
    std::string PriceWithCurrencySymbol;
    /// "EUR 1.99"; empty until known, which buyers read as not purchasable now.
    std::string PriceWithCurrencyCode;
    bool IsIapAvailable = false;

private:
    static engine::Task<void> Refresh(std::shared_ptr<IapPurchasePrice> price);
};

}  // namespace game
