#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/loot_pool_tables.h"
#include "gamedata/tables/offer_tables.h"
#include "gamedata/tables/shop_tables.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"
#include "shop/iap/iap_purchase_data.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/shop_offers.h"

namespace game::gamedata {
class LootPoolItemSelector;
class UnlockCondition;
}  // namespace game::gamedata
namespace game::uiflow {
class Payload;
}

namespace game {

class AdsRewardedCountManager;
class Currency;
class IAPWrapperManager;
class InventoryManager;
class PendingIAPHandler;
class IapPurchasePrice;
class PurchaseEvent;
class PurchasePrice;
class RequirementsFactory;
class Timer;
class TransactionEvent;

/// The game's one way to buy in the shop: fixed shop items, the daily black market (slots
/// refilled from loot pools each local day) and special offers. It owns the shop's tables,
/// the black-market layer and its saved offers, the once-a-second refresh, the price checks,
/// the not-enough-currency hand-off, gold bought with gems and a short lock that keeps two
/// purchases from starting at once. A manager of the main scene; main thread only.
class ShopManager : public AMonoManager, public IDestroyableManager {
public:
    static constexpr const char* CHRISTMAS_OFFER_PREFIX = "christmas";
    static constexpr const char* CHRISTMAS_2023_EVENT_ID = "christmas2023_event";
    static constexpr const char* LIVE_OPS_PARAMETER_KEY = "live_ops";
    static constexpr const char* LOG_EMITTER = "ShopManager";
    static constexpr const char* NOT_ENOUGH_POPUP_SOURCE = "not_enough_popup";
    static constexpr const char* SHOP_SOURCE = "shop";
    static constexpr const char* SPECIAL_OFFER_SOURCE = "special_offer";
    static constexpr const char* BLACK_MARKET_SOURCE = "black_market";
    static constexpr double UPDATE_PERIOD = 1.0;
    static constexpr const char* CURRENT_LAYER_KEY = "current_layer_black_market";
    static constexpr const char* IAP_WAITING_LOCA_KEY = "WAITING";
    static constexpr double IAP_COOLDOWN = 2.0;
    static constexpr const char* SHOP_LOCATION_FORMAT = "shop_{0}x{1}";
    static constexpr const char* BLACK_MARKET_LOCATION_FORMAT = "black_market_{0}x{1}";
    static constexpr const char* BLACK_MARKET_LOCK_FORMAT = "BM_{0}";
    static constexpr const char* SPECIAL_OFFER_PACK_TYPE = "offer";
    static constexpr const char* SQUAD_GIFT_FUNNEL_KEY = "bundle_gift_funnel_id";

    using Action = std::function<void()>;
    /// Told the funnel id of a payment that went through; empty for a payment without an ad.
    using PaidCallback = std::function<void(const std::string& funnelId)>;

    // Queries.
    /// The purchase lock is free (an expired one is freed here).
    bool CanPurchase();
    bool IsActivated() const { return _isActivated; }
    Timer* TimerToMidnight() const { return _timerToMidnight.Get(); }
    const std::string& BlackMarketId() const { return _blackMarketLayer.ITEM_ID; }
    std::string LocalizedSomethingWentWrong() const;
    PendingIAPHandler& GetPendingIAPHandler();
    bool ShouldUpdateTimers() const;
    bool CanUpdate() const { return IsStarted() && _isActivated; }
    /// Gems for that much gold: one gem per 12 gold, rounded up.
    static int32_t ConvertGoldToGemPrice(int32_t goldCost);
    bool CanBuy(const PurchasePrice* price);
    bool IsSkinAvailableInBlackMarket(const std::string& skinId) const;
    bool IsSkinAvailableInSpecialOffer(const std::string& skinId) const;
    static bool IsItemModelSkin(const ResourcePtr& resource, const std::string& skinId);
    bool IsSpecialOfferBought(const std::string& offerId) const;
    bool IsSpecialOfferActive(const std::string& offerId) const;
    bool AnyFreeItemsAvailable() const;
    const std::vector<gamedata::SerializedSpecialOfferContentItem>& GetOfferContentFromOfferId(
        const std::string& offerId) const;
    static std::string GetCostTypeByPrice(const PurchasePrice& price);
    /// What a price is worth for analytics; a store price in US dollars, 0 while the store
    /// knows nothing of it.
    static float GetCostValueByPrice(const PurchasePrice& price);

    const std::vector<std::string>& ShopCategories() const { return _shopCategories; }
    const std::vector<std::pair<std::string, std::vector<gamedata::SerializedShopItem>>>&
    ShopItemsByCategory() const {
        return shopItemsByCategory;
    }
    const gamedata::SerializedShopItem* ShopItemById(const std::string& itemId) const;
    /// The daily counters asset: the one set on this manager, else the game's.
    AdsRewardedCountManager* RewardedCounts() const;
    const BlackMarketOffersLoader& BlackMarketOffers() const { return blackMarketOffersLoader; }

    // Commands.
    /// Plays the fail sound and raises the shortfall's event; `confirm` retries the purchase
    /// once the missing currency is bought.
    void TriggerNotEnoughCurrency(const PurchasePrice& price, Action confirm);
    /// Pays the missing gold with gems in one grant, then runs `success`; a negative amount is
    /// refused (logged) and changes nothing.
    void BuyMissingGold(int32_t missingGold, Action success);
    void RefreshShop();
    void UpdateShop();
    void CheckForActivation(const uiflow::Payload& payload);
    /// Starts granting the pending store purchases; true only when a run started.
    bool TryProcessPendingOffers();
    void TESTProcess();
    /// Takes the purchase lock for a product; false, with the "WAITING" flying text, while
    /// another purchase holds it.
    bool TryInitializePurchase(const std::string& productId);
    /// Raises the event and frees the purchase lock.
    void FinalizePurchase(PurchaseEvent* purchaseEvent);
    void OnPurchaseCancel();

    // Purchases. Each tests the price, hands a shortfall to the not-enough flow, takes the
    // purchase lock, pays and grants the reward with the payment in one inventory call.
    void TryPurchaseFromShop(const gamedata::SerializedShopItem& item,
                             InventoryAnalyticsParams params,
                             pellwick::iap::IAPPurchaseDataPtr purchaseData);
    void TryPurchaseFromShop(const std::string& itemId, InventoryAnalyticsParams params,
                             pellwick::iap::IAPPurchaseDataPtr purchaseData);
    void TryPurchaseFromBlackMarket(const BlackMarketOffer& offer, InventoryAnalyticsParams params);
    void TryPurchaseFromBlackMarket(int32_t slotId, InventoryAnalyticsParams params);
    /// The record comes from the offer's impression; its source names the offer.
    void TryPurchaseFromSpecialOffer(pellwick::iap::IAPPurchaseDataPtr purchaseData,
                                     InventoryAnalyticsParams params);
    /// Pays a price that is not a store price: at once, or once a rewarded ad pays out.
    /// A store price here is a programming error (std::logic_error).
    void Spend(const PurchasePrice& price, PaidCallback onPaid,
               std::optional<pellwick::analytics::AnalyticsParameters> rewardedAnalytics);
    /// Pays a store price through the purchase wrapper; a failure or a cancel frees the lock.
    void Spend(const IapPurchasePrice& price, SuccessPurchaseCallbackDelegate onSuccess,
               const std::string& sourceOfferId);
    /// Grants what a purchase gives and takes, shown on the reward page, then raises the
    /// success event and frees the lock. A sharable purchase reopens the squad event page.
    void Spent(std::vector<ResourcePtr> resources, InventoryAnalyticsParams params, bool sharable);
    /// The rewarded analytics of a rewarded price; nothing for any other price.
    static std::optional<pellwick::analytics::AnalyticsParameters> GenerateRewardedAnalytics(
        const PurchasePrice& price, const InventoryAnalyticsParams& params,
        const std::string& rewardId, const ResourcePtr& reward);
    /// The ids and the quantities of a grant, each joined by ";", for the purchase analytics.
    static std::pair<std::string, std::string> RewardListOf(
        const std::vector<ResourcePtr>& resources);

    engine::Signal<> onActivation;
    engine::Signal<> onShopRefresh;
    engine::Signal<> beforeStartedEvent;

    void DoDestroy() override;

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    REFLECT(ShopManager);

    void LoadTables();
    void LoadLayer();
    void IndexShopItems();
    void LoadNewBlackMarket();
    void RestartMidnightTimer();
    bool IsTimerFinished() const;
    bool IsLayerRequirementInvalid() const;
    engine::Routine RefreshRoutine();
    int64_t NowUtcSeconds() const;
    void OnStorePurchaseFailed(const IAPFailedEvent& event);
    static void ApplyStorePurchaseExtras(InventoryAnalyticsParams& params,
                                         const std::string& bundleId, const std::string& offerId,
                                         const std::string& funnelId, const std::string& attemptId);
    void ShowSomethingWentWrong() const;
    void PrepareShopPage();

    // Set in the scene.
    engine::Ref<gamedata::UnlockCondition> _shopUnlock;
    engine::Ref<PurchaseEvent> _onsuccessfulPurchaseEvent;
    engine::Ref<PurchaseEvent> _onCancelPurchaseEvent;
    engine::Ref<Timer> _timerToMidnight;
    engine::Ref<Currency> _goldCurrency;
    engine::Ref<Currency> _gemsCurrency;
    engine::Ref<TransactionEvent> _notEnoughGoldEvent;
    engine::Ref<TransactionEvent> _notEnoughGemsEvent;
    engine::Ref<IAPWrapperManager> _iapWrapperManager;
    /// Each shop item's purchases left today.
    engine::Ref<AdsRewardedCountManager> _adsRewardedCountManager;

    std::string _purchasedProduct;
    double _iapCooldown = 0;
    std::vector<std::pair<std::string, gamedata::SerializedShopItem>> _shopItemsById;
    std::vector<std::pair<std::string, std::vector<gamedata::SerializedShopItem>>>
        shopItemsByCategory;
    std::vector<std::string> _shopCategories;
    gamedata::LootPoolConfig _lootPoolConfig;
    gamedata::ShopConfig _shopConfig;
    gamedata::BlackMarketConfig _blackMarketConfig;
    gamedata::SpecialOfferConfig _specialOfferConfig;
    engine::Owned<PendingIAPHandler> _pendingIAPHandler;
    BlackMarketOffersLoader blackMarketOffersLoader;
    bool _isActivated = false;
    gamedata::SerializedBlackMarketLayoutItem _blackMarketLayer;
    std::shared_ptr<gamedata::LootPoolItemSelector> _lootPoolItemSelector;
    engine::Routine _refreshRoutine;
    bool _listeningToMainPage = false;
    engine::Task<void> _preparingPage;
};

}  // namespace game
