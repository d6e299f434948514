// The purchase operations of the shop manager: shop items, black-market slots and special
// offers, with the payment and completion steps they share.

#include <stdexcept>

#include <fmt/format.h>

#include "core/analytics/analytics_capsule.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/liveevents/live_event_calls.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "events/offers/rolling_offers.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "missions/mission_event_handler.h"
#include "missions/mission_events.h"
#include "missions/mission_manager.h"
#include "rewards/page/reward_manager.h"
#include "services/logging/zem_log.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/ads/game/rewarded_ads.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_events.h"
#include "shop/shop_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/sound/sound_manager.h"

namespace game {

using pellwick::analytics::AnalyticsParameters;
using pellwick::iap::IAPPurchaseDataPtr;
using pellwick::logging::ZemLog;
using PriceType = PurchasePrice::PriceType;

namespace {

void PlayValidSound() {
    if (auto* sounds = RunningManager<uiflow::SoundManager>()) sounds->PlayUIValidSound();
}

// Gold and gems are the prices charged through the grant itself: the callers add a negative
// resource beside the reward. The other price types add none.
bool PaysWithCurrency(const PurchasePrice& price) {
    return price.priceType == PriceType::GOLD || price.priceType == PriceType::GEMS;
}

}  // namespace

// ---- shop items -------------------------------------------------------------------------

void ShopManager::TryPurchaseFromShop(const gamedata::SerializedShopItem& item,
                                      InventoryAnalyticsParams params,
                                      IAPPurchaseDataPtr purchaseData) {
    // Only the id is passed on, so the row is looked up again and the price comes from the shop's
    // own table, not from the item handed in.
    TryPurchaseFromShop(item.ITEM_ID, std::move(params), std::move(purchaseData));
}

// Runs the checks that can refuse a purchase first, then starts it with TryInitializePurchase,
// fills in the analytics and pays through one of the two Spend overloads. The goods are granted in
// Spent, which is reached from the payment callback and not from here directly.
void ShopManager::TryPurchaseFromShop(const std::string& itemId, InventoryAnalyticsParams params,
                                      IAPPurchaseDataPtr purchaseData) {
    // An empty shop table ends the call silently; only an id missing from a filled table is
    // logged.
    if (_shopItemsById.empty()) return;
    const gamedata::SerializedShopItem* found = ShopItemById(itemId);
    if (!found) {
        ZemLog::Error(LOG_EMITTER, "Can't find " + itemId + " in shop items");
        return;
    }
    // The row is copied, so the steps below don't depend on the pointer into the shop's table
    // staying valid.
    const gamedata::SerializedShopItem item = *found;
    const auto price = PurchasePrice::GetPriceBy(
        item, fmt::format(fmt::runtime(SHOP_LOCATION_FORMAT), item.REWARD_ID, item.QUANTITY));
    if (!CanBuy(price.get())) {
        const engine::Ref<ShopManager> self(this);
        // The retry runs the whole method again by id, so the row, the price and the day's
        // remaining uses are checked afresh. It captures params before the cost and source are
        // written, and so starts from what the caller gave.
        TriggerNotEnoughCurrency(*price, [self, itemId, params, purchaseData] {
            if (self) self->TryPurchaseFromShop(itemId, params, purchaseData);
        });
        return;
    }
    // Without a count manager there is no daily limit: both the check here and the deduction
    // further down are skipped.
    AdsRewardedCountManager* counts = RewardedCounts();
    // A limited item whose purchases of the day are used up is not sold again today.
    if (counts && item.DAILY_PURCHASES > 0 &&
        counts->GetRemainingRewarded(item.RewardedKey()) <= 0) {
        ZemLog::Warning(LOG_EMITTER, "No purchase of " + itemId + " is left today");
        return;
    }
    // A refusal here ends the attempt before the sound, the daily use and the payment, so there is
    // nothing to undo.
    if (!TryInitializePurchase(itemId)) return;
    PlayValidSound();
    const ResourcePtr reward =
        InventoryResourceFactory::ResourceFromResourceId(item.REWARD_ID, item.QUANTITY);
    // Reward and charge travel in one list and are applied by one grant. Five units of a reward
    // priced at 200 gold become two entries, +5 of the reward and -200 gold.
    std::vector<ResourcePtr> resources{reward};
    if (PaysWithCurrency(*price))
        resources.push_back(
            InventoryResourceFactory::ResourceFromResourceId(item.PRICE_ID, -item.PRICE_QUANTITY));
    params.costType = GetCostTypeByPrice(*price);
    params.costValue = GetCostValueByPrice(*price);
    params.source = SHOP_SOURCE;
    params.resourceId = itemId;
    // The day's use is taken as the payment starts and is not given back on a cancel; taken
    // before a free item completes, so that the cards it refreshes see it spent.
    if (counts) counts->Append(item.RewardedKey(), -1);
    const engine::Ref<ShopManager> self(this);
    // Each type but IAP leaves through this branch. Free, gold and gem purchases complete inside
    // the Spend call; a rewarded one waits for the ad.
    if (price->priceType != PriceType::IAP) {
        // Has to follow the assignments above, because the rewarded analytics are built from
        // params.source.
        auto analytics = GenerateRewardedAnalytics(*price, params, item.REWARD_ID, reward);
        Spend(
            *price,
            [self, resources, params](const std::string& funnelId) mutable {
                if (!self) return;
                // Spend passes an empty funnel id for free, gold and gem prices; the one already
                // in params is then kept.
                if (!funnelId.empty()) params.funnelId = funnelId;
                self->Spent(std::move(resources), std::move(params), false);
            },
            std::move(analytics));
        return;
    }
    // The marker joins the list on the store path only, after the other price types have returned.
    resources.push_back(std::make_shared<StorePurchaseMarkerResource>(1));
    // The cast relies on the branch above having returned for any type but IAP. The static type
    // matters as well: it selects the Spend overload for store prices, while the general one
    // throws on IAP.
    auto& store = static_cast<IapPurchasePrice&>(*price);
    // The purchase data may still be null here; the store overload of Spend checks it, logs the
    // case and finalizes the purchase.
    store.PurchaseData = std::move(purchaseData);
    Spend(
        store,
        [self, resources, params](const std::string& bundleId, const std::string& offerId,
                                  const std::string& funnelId,
                                  const std::string& attemptId) mutable {
            if (!self) return;
            ApplyStorePurchaseExtras(params, bundleId, offerId, funnelId, attemptId);
            self->Spent(std::move(resources), std::move(params), false);
        },
        itemId);
}

// ---- black market -----------------------------------------------------------------------

void ShopManager::TryPurchaseFromBlackMarket(const BlackMarketOffer& offer,
                                             InventoryAnalyticsParams params) {
    // Passes the slot id only, so the saved offer decides the row and the bought flag, not the
    // copy handed in.
    TryPurchaseFromBlackMarket(offer.SlotID(), std::move(params));
}

void ShopManager::TryPurchaseFromBlackMarket(int32_t slotId, InventoryAnalyticsParams params) {
    const BlackMarketOffer* found = nullptr;
    // The last offer of the slot, should two share it.
    for (const BlackMarketOffer& offer : blackMarketOffersLoader._serializedOffers) {
        if (offer.SlotID() == slotId) found = &offer;
    }
    if (!found) {
        ZemLog::Error(LOG_EMITTER, fmt::format("Can't find {0} in black market", slotId));
        return;
    }
    if (found->IsBought()) {
        // A slot is sold once a day: a second tap before the cards refresh buys nothing.
        ZemLog::Warning(LOG_EMITTER, fmt::format("The slot {0} is bought already", slotId));
        return;
    }
    // The row is copied, and the payment callback later finds the offer again by slot id. A
    // pointer kept into the loader's vector would dangle if the list were refilled while an ad
    // plays.
    const gamedata::SerializedLootPoolItem row = found->SerializedLootPoolItem();
    const auto price = PurchasePrice::GetPriceBy(
        row,
        fmt::format(fmt::runtime(BLACK_MARKET_LOCATION_FORMAT), row.RewardId(), row.Quantity()));
    if (!CanBuy(price.get())) {
        const engine::Ref<ShopManager> self(this);
        // The retry goes through the slot lookup again, so an offer that has been replaced or
        // bought in the meantime is judged by its new state.
        TriggerNotEnoughCurrency(*price, [self, slotId, params] {
            if (self) self->TryPurchaseFromBlackMarket(slotId, params);
        });
        return;
    }
    // The key is built from the slot id and not from the row, so two slots selling the same row
    // ask under different keys.
    if (!TryInitializePurchase(fmt::format(fmt::runtime(BLACK_MARKET_LOCK_FORMAT), slotId))) return;
    PlayValidSound();
    const ResourcePtr reward =
        InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), row.Quantity());
    // Same pairing as for shop items, but charged at FinalPrice: a row with a final price of 80
    // gems adds an entry of -80.
    std::vector<ResourcePtr> resources{reward};
    if (PaysWithCurrency(*price))
        resources.push_back(
            InventoryResourceFactory::ResourceFromResourceId(row.PriceId(), -row.FinalPrice()));
    params.costType = GetCostTypeByPrice(*price);
    params.costValue = GetCostValueByPrice(*price);
    params.source = BLACK_MARKET_SOURCE;
    params.resourceId = row.PoolID();
    auto analytics = GenerateRewardedAnalytics(*price, params, row.RewardId(), reward);
    if (auto* missions = missions::MissionManager::Instance()) {
        if (auto* handler = missions->GetMissionEventHandler())
            handler->EnqueueDailyDealsReward(missions::DailyDealBoughtEvent{});
    }
    const engine::Ref<ShopManager> self(this);
    Spend(
        *price,
        [self, slotId, resources, params](const std::string& funnelId) mutable {
            if (!self) return;
            // Marks each offer that has this slot id, not just the one that was found. Should two
            // share the slot, neither is left to be sold by the next lookup.
            for (BlackMarketOffer& offer : self->blackMarketOffersLoader.EditOffers()) {
                if (offer.SlotID() == slotId) offer.Bought();
            }
            // The slot's mark is written before the grant, whose save then carries it with the
            // goods: a kill keeps both or neither, and the deal is never sold twice in a day.
            self->blackMarketOffersLoader.Save();
            if (!funnelId.empty()) params.funnelId = funnelId;
            self->Spent(std::move(resources), std::move(params), false);
        },
        std::move(analytics));
}

// ---- special offers ---------------------------------------------------------------------

void ShopManager::TryPurchaseFromSpecialOffer(IAPPurchaseDataPtr purchaseData,
                                              InventoryAnalyticsParams params) {
    // The source field carries the offer id, and everything below is looked up by it, so null data
    // or an empty source can't go on.
    if (!purchaseData || purchaseData->source.empty()) {
        ZemLog::Error(LOG_EMITTER, "Source is null for iapPurchaseData");
        ShowSomethingWentWrong();
        return;
    }
    // The id is copied because the payment callback needs it long after purchaseData has been
    // moved into the price. The product id is a mere reference, read only by the log lines before
    // that move.
    const std::string offerId = purchaseData->source;
    const std::string& productId = purchaseData->productId;
    auto* rollingOffers = events::RollingOffersItemsManager::Instance();
    // The callback captures this shared pointer, so the rolling offer stays alive until the store
    // answers, even if the manager drops it in the meantime.
    const std::shared_ptr<events::RollingOfferItem> rolling =
        rollingOffers ? rollingOffers->Get(offerId) : nullptr;
    if (!rolling) {
        ZemLog::Error(LOG_EMITTER,
                      "Can't find " + offerId + " in special offer, product " + productId);
        ShowSomethingWentWrong();
        return;
    }
    const auto& offers = _specialOfferConfig.SpecialOffers();
    const auto row = offers.find(offerId);
    if (row == offers.end()) {
        ZemLog::Error(LOG_EMITTER, "Can't get offer " + offerId + " for iap " + productId);
        ShowSomethingWentWrong();
        return;
    }
    const gamedata::SpecialOfferData offer = row->second;
    const auto price = PurchasePrice::GetIapPriceByBundleId(offer.BundleId());
    if (!price || price->PriceWithCurrencyCode.empty()) {
        // The store has not priced it: not loaded yet, or not sold.
        ShowSomethingWentWrong();
        return;
    }
    // Keyed by bundle id and not by offer id, so two offers sold through the same store bundle ask
    // under the same key.
    if (!TryInitializePurchase(price->BundleId)) return;
    std::vector<ResourcePtr> resources;
    for (const gamedata::SerializedSpecialOfferContentItem& content :
         offer.SerializedSpecialOfferContents) {
        ResourcePtr reward = content.Reward();
        if (!reward) {
            ZemLog::Error(LOG_EMITTER, "Reward is null for " + content.OfferId());
            continue;
        }
        resources.push_back(std::move(reward));
    }
    // Must come before the store marker is appended below, so that the reported lists hold only
    // the offer's contents.
    const auto [rewardsList, rewardsValues] = RewardListOf(resources);
    params.costType = GetCostTypeByPrice(*price);
    params.costValue = GetCostValueByPrice(*price);
    params.source = SPECIAL_OFFER_SOURCE;
    params.resourcePackId = offerId;
    params.resourcePackType = SPECIAL_OFFER_PACK_TYPE;
    params.resourceId = offerId;
    AnalyticsParameters& extra = params.Extra();
    extra[IAPWrapperManager::OFFER_NAME_KEY] = offerId;
    // A weight of 0 is reported as false, a weight of 1 or more as true.
    extra[IAPWrapperManager::IS_CYCLICAL] = offer.Weight() > 0;
    extra[IAPWrapperManager::REWARDS_LIST] = rewardsList;
    extra[IAPWrapperManager::REWARDS_VALUES] = rewardsValues;
    // The text is matched anywhere in the offer id, not just at its start.
    if (offerId.find(CHRISTMAS_OFFER_PREFIX) != std::string::npos)
        extra[LIVE_OPS_PARAMETER_KEY] = std::string(CHRISTMAS_2023_EVENT_ID);
    resources.push_back(std::make_shared<StorePurchaseMarkerResource>(1));
    price->PurchaseData = std::move(purchaseData);
    const bool sharable = offer.IsSharable();
    const engine::Ref<ShopManager> self(this);
    Spend(
        *price,
        [self, resources, params, offerId, sharable, rolling](
            const std::string& bundleId, const std::string& paidOfferId,
            const std::string& funnelId, const std::string& attemptId) mutable {
            if (!self) return;
            // The rolling offer counts the purchase only once the store has reported success; a
            // failed or cancelled payment leaves it untouched.
            rolling->Bought();
            ApplyStorePurchaseExtras(params, bundleId, paidOfferId, funnelId, attemptId);
            if (sharable) {
                // The same generated id goes into the purchase's analytics and into the squad
                // call, so the gift can be matched to the purchase that caused it.
                const std::string giftFunnel = FunnelIdUtils::GenerateFunnelId(-1);
                params.Extra()[SQUAD_GIFT_FUNNEL_KEY] = giftFunnel;
                LiveEventCalls::SquadOfferPurchased(offerId, giftFunnel);
            }
            self->Spent(std::move(resources), std::move(params), sharable);
        },
        offerId);
}

// ---- payment and completion -------------------------------------------------------------

void ShopManager::Spend(const PurchasePrice& price, PaidCallback onPaid,
                        std::optional<AnalyticsParameters> rewardedAnalytics) {
    // Handles the prices that need no store. The callback is given a funnel id, and it is the
    // callback that leads on to Spent; nothing is granted here.
    switch (price.priceType) {
        case PriceType::FREE:
        case PriceType::GEMS:
        case PriceType::GOLD:
            // Gold and gems are taken by the negative resource of the grant.
            if (onPaid) onPaid("");
            return;
        case PriceType::RWD: {
            auto* ads = CustomAdsManager::Instance();
            if (!ads) return;
            std::string location;
            if (rewardedAnalytics) {
                // The ad location is the first non-empty text among these keys, resource_id before
                // resource_pack_id. Values of another type are passed over, and if neither key
                // yields a text the price's own Id is used.
                for (const char* key : {"resource_id", "resource_pack_id"}) {
                    const auto found = rewardedAnalytics->find(key);
                    if (found == rewardedAnalytics->end()) continue;
                    if (const auto* text = std::get_if<std::string>(&found->second);
                        text && !text->empty()) {
                        location = *text;
                        break;
                    }
                }
            }
            if (location.empty()) location = static_cast<const RwdPurchasePrice&>(price).Id;
            ads->LaunchRewarded(SHOP_SOURCE, location, std::move(onPaid),
                                rewardedAnalytics.value_or(AnalyticsParameters{}));
            return;
        }
        case PriceType::IAP:
            // Overloads are chosen by static type, so a store price passed as a plain
            // PurchasePrice lands here. Callers have to cast it to IapPurchasePrice first.
            throw std::logic_error("IAP spend shouldn't be handled here anymore.");
    }
}

void ShopManager::Spend(const IapPurchasePrice& price, SuccessPurchaseCallbackDelegate onSuccess,
                        const std::string& sourceOfferId) {
    IAPWrapperManager* wrapper =
        _iapWrapperManager ? _iapWrapperManager.Get() : IAPWrapperManager::Instance();
    // Without purchase data no transaction can start. The purchase that TryInitializePurchase
    // began still has to be ended, hence FinalizePurchase, with null because there is no success
    // to announce.
    if (!price.PurchaseData) {
        ZemLog::Error(LOG_EMITTER, "Missing purchase data in iapPurchasePrice");
        if (auto* analytics = RunningManager<CustomAnalyticsManager>())
            analytics->LogMissingPurchasePrice(price.BundleId, sourceOfferId);
        FinalizePurchase(nullptr);
        return;
    }
    if (!wrapper) {
        FinalizePurchase(nullptr);
        return;
    }
    const engine::Ref<ShopManager> self(this);
    // Exactly the four ids of the success event are handed on. The failure callback holds its own
    // reference to the manager and tests it, as the answer may arrive much later.
    wrapper->MakeIAPTransaction(
        price.PurchaseData,
        [onSuccess](const IAPSuccessEvent& event) {
            if (onSuccess)
                onSuccess(event.bundleId, event.offerId, event.funnelId, event.iapAttemptId);
        },
        [self](const IAPFailedEvent& event) {
            if (self) self->OnStorePurchaseFailed(event);
        });
}

// The event's content is not looked at: each kind of store failure is handled as a cancel.
void ShopManager::OnStorePurchaseFailed(const IAPFailedEvent&) { OnPurchaseCancel(); }

// The common end of the paid paths. By now resources holds the rewards together with any negative
// charge or store marker, and params is moved on to the inventory, so neither can be used
// afterwards.
void ShopManager::Spent(std::vector<ResourcePtr> resources, InventoryAnalyticsParams params,
                        bool sharable) {
    // Registered ahead of the grant, because the grant is what asks for the rewards to be shown.
    if (sharable) RewardManager::AddUIConfigToReopen(uiflow::UIIds::SquadEventPage);
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showRewards = true;
    visibility.showAllCurrencies = true;
    if (auto* inventory = InventoryManager::Instance())
        inventory->AddResourcesToInventory(resources, visibility, std::move(params));
    // Comes last, so the success event is handed over only after the goods have gone to the
    // inventory. The failing paths pass null instead.
    FinalizePurchase(_onsuccessfulPurchaseEvent.Get());
}

// Gives nothing for prices not paid by an ad, and Spend then falls back to empty parameters. A
// reward that could not be made is still reported, by its id alone.
std::optional<AnalyticsParameters> ShopManager::GenerateRewardedAnalytics(
    const PurchasePrice& price, const InventoryAnalyticsParams& params, const std::string& rewardId,
    const ResourcePtr& reward) {
    if (price.priceType != PriceType::RWD) return std::nullopt;
    if (!reward) return RewardedInventoryAnalytics(params.source, rewardId).GetParams();
    return RewardedInventoryAnalytics(params.source, rewardId, *reward).GetParams();
}

// Builds two parallel texts in which the same position means the same resource: 100 of "a" and 2
// of "b" give "a;b" and "100;2". A null resource is left out of both, and an empty list gives two
// empty texts.
std::pair<std::string, std::string> ShopManager::RewardListOf(
    const std::vector<ResourcePtr>& resources) {
    std::string ids;
    std::string values;
    for (const ResourcePtr& resource : resources) {
        if (!resource) continue;
        if (!ids.empty()) {
            ids += ';';
            values += ';';
        }
        ids += resource->ResourceId();
        values += std::to_string(resource->Quantity());
    }
    return {ids, values};
}

void ShopManager::ApplyStorePurchaseExtras(InventoryAnalyticsParams& params,
                                           const std::string& bundleId, const std::string& offerId,
                                           const std::string& funnelId,
                                           const std::string& attemptId) {
    // Replaces the funnel id even when the new one is empty, unlike the callbacks of the other
    // price types, which keep the old one.
    params.funnelId = funnelId;
    AnalyticsParameters& extra = params.Extra();
    extra["iap_attempt_id"] = attemptId;
    // Wrapped in std::string so that the parameter surely holds text; readers such as Spend fetch
    // it with get_if<std::string>.
    extra["cost_type"] = std::string("IAP");
    extra["funnel_id"] = funnelId;
    extra["bundle_id"] = bundleId;
    extra["offer_id"] = offerId;
}

// Only shows the message and ends nothing. The calls in TryPurchaseFromSpecialOffer all come
// before TryInitializePurchase, when there is no purchase to finalize yet. Without a bus nothing
// is shown.
void ShopManager::ShowSomethingWentWrong() const {
    if (auto* bus = events::GameBus())
        bus->DispatchEvent(FlyingTextEvent(LocalizedSomethingWentWrong(), ""));
}

}  // namespace game
