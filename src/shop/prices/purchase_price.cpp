/*
 * Turns the price id of a shop or loot row into a price object and keeps store prices up to date.
 * GetPriceBy picks the class by the middle part of the id; free, coin, gem and video prices are
 * complete at once. A store price starts with empty texts and fills them when the products are
 * loaded: OnProductsLoaded starts Refresh, which calls TryUpdateProductIfAvailable and then
 * notifies onPriceUpdated. Code that shows such a price must therefore read the texts and also
 * listen for the update.
 */
#include "shop/prices/purchase_price.h"

#include <fmt/format.h>

#include "backend/connectivity/online_checker_service.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/balancing_check.h"
#include "gamedata/tables/loot_pool_tables.h"
#include "gamedata/tables/shop_tables.h"
#include "services/core/services_manager.h"
#include "shop/iap/iap_service.h"
#include "shop/iap/iap_store_controller.h"

namespace game {

namespace {

pellwick::iap::IAPService* Purchases() {
    return pellwick::services::ServicesManager::Instance().GetService<pellwick::iap::IAPService>(
        true);
}

// The store's decimal as the store wrote it: at most two decimals, no trailing zeros kept.
std::string DecimalText(double price) {
    std::string text = fmt::format("{:.2f}", price);
    // 4.50 becomes "4.5" and 10.00 becomes "10": trimming ends with the dot, so zeros of the whole
    // part stay.
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
        const bool dot = text.back() == '.';
        text.pop_back();
        if (dot) break;
    }
    return text;
}

// The currencies a price can be charged in; the shop never sells what it cannot charge.
std::vector<std::string> PriceCurrencies() {
    return {"currency_free", "currency_softcurrency", "currency_hardcurrency",
            "currency_rewardedvideo", "currency_dollar"};
}
// The comma expressions run both declarations during static initialisation; the variable exists
// only to trigger them, and its value carries no meaning.
const bool priceCurrencies =
    (gamedata::DeclareColumnValues<gamedata::SerializedShopItem>("PRICE_ID", PriceCurrencies()),
     gamedata::DeclareColumnValues<gamedata::SerializedLootPoolItem>("PRICE_ID", PriceCurrencies()),
     true);

}  // namespace

void Availability::TakeOne() {
    if (!IsAvailable()) return;
    // Counts down without passing zero: 3 becomes 2, and 1 becomes 0.
    Current = Current < 2 ? 0 : Current - 1;
}

std::string Availability::ToString() const { return fmt::format("{}/{}", Current, Max); }

// Returns the part between the first and second underscore, or the rest if there is no second:
// "currency_softcurrency" gives "softcurrency". An id without an underscore gives an empty kind,
// which GetPriceById treats as free.
std::string PurchasePrice::KindOf(const std::string& priceId) {
    const size_t first = priceId.find('_');
    if (first == std::string::npos) return {};
    const size_t second = priceId.find('_', first + 1);
    return priceId.substr(first + 1,
                          second == std::string::npos ? std::string::npos : second - first - 1);
}

std::shared_ptr<PurchasePrice> PurchasePrice::GetPriceById(const std::string& priceId,
                                                           int32_t amount,
                                                           const std::string& location) {
    const std::string kind = KindOf(priceId);
    if (kind == "rewardedvideo") return std::make_shared<RwdPurchasePrice>(location);
    if (kind == "softcurrency") return std::make_shared<CoinsPurchasePrice>(amount);
    if (kind == "hardcurrency") return std::make_shared<GemsPurchasePrice>(amount);
    // The tables rely on any other kind, "dollar" included, being free here.
    return std::make_shared<FreePurchasePrice>();
}

std::shared_ptr<PurchasePrice> PurchasePrice::GetPriceBy(
    const gamedata::SerializedLootPoolItem& row, const std::string& location) {
    // A row without a price id passes an empty string and so ends up free.
    return GetPriceById(row.PRICE_ID.value_or(""), row.FinalPrice(), location);
}

std::shared_ptr<PurchasePrice> PurchasePrice::GetPriceBy(const gamedata::SerializedShopItem& row,
                                                         const std::string& location) {
    // Has to come before GetPriceById, which would make a "dollar" row free. The bundle id alone
    // identifies the store product; the row's quantity is not used.
    if (KindOf(row.PRICE_ID) == "dollar") return GetIapPriceByBundleId(row.BUNDLE_ID);
    return GetPriceById(row.PRICE_ID, row.PRICE_QUANTITY, location);
}

std::shared_ptr<IapPurchasePrice> PurchasePrice::GetIapPriceByBundleId(
    const std::string& bundleId) {
    auto price = std::make_shared<IapPurchasePrice>(bundleId);
    if (auto* service = Purchases()) {
        // Called at once when the products are loaded already, so the texts are there now.
        const std::weak_ptr<IapPurchasePrice> weak = price;
        // The event holds only a weak pointer, so a pending subscription does not keep a discarded
        // price alive. Without the service the price is returned with empty texts.
        service->Events().OnProductsLoaded([weak] {
            if (const auto alive = weak.lock()) alive->OnProductsLoaded();
        });
    }
    return price;
}

void PurchasePrice::TriggerOnPriceUpdated() { onPriceUpdated.Invoke(*this); }

// True only when both texts are set. A product without metadata returns false with the symbol text
// filled and the code text still empty, so callers must not take one for the other.
bool IapPurchasePrice::TryUpdateProductIfAvailable() {
    auto* service = Purchases();
    if (BundleId.empty() || !service) {
        IsIapAvailable = false;
        return false;
    }
    IsIapAvailable = service->IsProductAvailable(BundleId);
    if (!IsIapAvailable) return false;
    PriceWithCurrencySymbol = service->GetLocalizedPriceString(BundleId);
    const auto metadata = service->GetProductMetaData(BundleId);
    if (!metadata) return false;
    // A code of "USD" and a price of 4.99 give "USD 4.99".
    PriceWithCurrencyCode =
        fmt::format("{} {}", metadata->isoCurrencyCode, DecimalText(metadata->localizedPrice));
    return true;
}

void IapPurchasePrice::OnProductsLoaded() {
    // Passing a shared pointer into the coroutine keeps the price alive across its wait, even if
    // the owner drops it meanwhile. This requires that the price was created through a shared_ptr.
    auto self = std::static_pointer_cast<IapPurchasePrice>(shared_from_this());
    pellwick::extensions::TasksExtensions::HandleBackgroundException(Refresh(self));
}

engine::Task<void> IapPurchasePrice::Refresh(std::shared_ptr<IapPurchasePrice> price) {
    // Cleared first, so that a product that is no longer available does not keep showing its old
    // price.
    price->PriceWithCurrencySymbol.clear();
    price->PriceWithCurrencyCode.clear();
    if (price->TryUpdateProductIfAvailable()) {
        price->TriggerOnPriceUpdated();
        co_return;
    }
    auto* checker = pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::backend::connectivity::OnlineCheckerService>(true);
    // Only the wait matters, as the result of the check is not read; afterwards the product gets
    // one more try.
    if (checker) co_await checker->AsyncOnlineCheck();
    price->TryUpdateProductIfAvailable();
    // Listeners are told even if the second try failed, so they can redraw from whatever texts
    // there are, possibly empty ones.
    price->TriggerOnPriceUpdated();
}

}  // namespace game
