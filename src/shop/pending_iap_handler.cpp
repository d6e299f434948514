/*
 * Finishes store purchases that were paid but not yet granted. A run asks the wrapper manager to
 * retry the pending transactions, grants the processed ones through the inventory or, for the VIP
 * pass, through the pass manager, and marks them collected only afterwards. A later run goes by
 * the purchase records and by the marker that a grant leaves in the inventory, so the order of
 * grant, check and collect matters. Runs that overlap share the run counter and the set of
 * purchases being granted. The configurations and shop rows are read at initialization, not at
 * each run.
 */
#include "shop/pending_iap_handler.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "missions/vip/vip_pass_manager.h"
#include "services/logging/zem_log.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_manager.h"
#include "ui/flow/popups/popup_chain.h"

namespace game {

using pellwick::iap::IAPPurchaseData;
using pellwick::iap::IAPPurchaseDataPtr;
using pellwick::iap::IAPResultUtil;
using pellwick::iap::IAPStatus;

PendingIAPHandler::PendingIAPHandler(InventoryManager* inventoryManager,
                                     IAPWrapperManager* iapWrapperManager) {
    Initialize(inventoryManager, iapWrapperManager);
}

void PendingIAPHandler::Initialize(InventoryManager* inventoryManager,
                                   IAPWrapperManager* iapWrapperManager) {
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        _shopConfig = data->ShopConfig();
        _specialOfferConfig = data->SpecialOfferConfig();
    }
    _inventoryManager = inventoryManager;
    _iapWrapperManager = iapWrapperManager;
    InitShopItems();
}

void PendingIAPHandler::InitShopItems() {
    // Cleared first, so that a second Initialize does not list the rows twice. The rows are copied
    // in the table's order.
    _shopItemsById.clear();
    for (const auto& row : *_shopConfig.shopItems) _shopItemsById.emplace_back(row.ITEM_ID, row);
}

// Counts records of whatever status, so a purchase that was started and never paid is enough;
// HasPaidPendingOffers is the stricter test.
bool PendingIAPHandler::HasPendingOffers() const {
    return _iapWrapperManager && !_iapWrapperManager->GetInProgressIAPPurchases().empty();
}

bool PendingIAPHandler::HasPaidPendingOffers() const {
    if (!_iapWrapperManager) return false;
    for (const IAPPurchaseDataPtr& record : _iapWrapperManager->GetInProgressIAPPurchases()) {
        if (record->IsPaid() && record->status != IAPStatus::Collected) return true;
    }
    return false;
}

bool PendingIAPHandler::CanProcess() const {
    // A record left started by a purchase that never ended pends for ever without payment:
    // it is no reason to run, nor to hold the home page's popups.
    return _currentSessionRetries < MAX_RETRIES_PER_SESSION && HasPaidPendingOffers();
}

void PendingIAPHandler::ProcessPendingOffers() {
    if (!CanProcess()) return;
    pellwick::extensions::TasksExtensions::HandleBackgroundException(ProcessPendingOffersAsync());
}

engine::Task<void> PendingIAPHandler::ProcessPendingOffersAsync() {
    // Tested here as well because this method can be awaited directly, without CanProcess. The
    // test is looser: a record not known to be paid is enough to ask the store.
    if (!HasPendingOffers() || _currentSessionRetries >= MAX_RETRIES_PER_SESSION) co_return;
    // Counted before the wait, so that an overlapping or failing run counts too. At 0, 1 and 2 a
    // run starts; at 3 it returns at once.
    ++_currentSessionRetries;
    const std::vector<IAPPurchaseDataPtr> answered =
        co_await _iapWrapperManager->AsyncRetryIAPTransaction();
    engine::Log::Info(fmt::format("The store answered for {} pending purchase(s)", answered.size()),
                      LOG_ID);
    bool granted = false;
    try {
        for (const IAPPurchaseDataPtr& record : answered) {
            // A record the store has not finished with is left as it is.
            if (!IAPResultUtil::IsProcessed(record->status)) continue;
            if (record->status == IAPStatus::Collected) continue;
            if (!_inGrant.insert(record->funnelId).second) continue;
            // Takes the id out again at the end of the iteration, also on a continue or an
            // exception; otherwise later runs would pass over a purchase that failed or stayed
            // pending.
            struct Leave {
                std::set<std::string>& inGrant;
                std::string funnel;
                ~Leave() { inGrant.erase(funnel); }
            } leave{_inGrant, record->funnelId};
            // Collected right after its own grant, so that a failure further on grants nothing
            // twice at the next run. A game killed between the grant and the collect left the
            // grant's marker in the inventory: that purchase is only collected.
            if (_iapWrapperManager->WasGranted(*record)) {
                engine::Log::Info("The purchase " + record->funnelId +
                                      " was granted before the game stopped; collecting it",
                                  LOG_ID);
            } else {
                ProcessInventoryTransactionFromOffer(*record);
                granted = true;
            }
            // Asked after the grant, because the grant is what can give the player the pass.
            // Skipping the collect leaves the record for a later run.
            if (!MayCollect(*record)) {
                engine::Log::Info("The VIP pass bought in " + record->funnelId +
                                      " waits to be granted; it stays pending",
                                  LOG_ID);
                continue;
            }
            _iapWrapperManager->MarkPurchaseAsCollected(record);
        }
    } catch (const std::exception& error) {
        // An exception ends the loop: the records after the failing one wait for another run,
        // while the grants made before it stand and are still announced below.
        pellwick::logging::ZemLog::Error(
            LOG_ID, std::string("Exception when processing pending offers: ") + error.what());
    }
    // The home page's popups waited for these grants (the popup that tells a purchase is safe).
    if (granted) uiflow::PopupChain::OfferNext();
}

bool PendingIAPHandler::ProcessInventoryTransactionFromOffer(const IAPPurchaseData& record) {
    const auto offerName = record.Context.find(IAPWrapperManager::OFFER_NAME_KEY);
    if (offerName == record.Context.end()) return false;
    const std::string& offerId = offerName->second;
    if (offerId == VipInventoryResource::ID) {
        // The result is dropped on purpose of the flow: the run does not read it, and MayCollect
        // asks the inventory whether the pass arrived.
        ProcessPendingVipOffer(record.funnelId);
        return false;
    }
    const auto price = PurchasePrice::GetIapPriceByBundleId(record.productId);
    InventoryAnalyticsParams params;
    params.location = PENDING_IAP_LOCATION;
    params.costType = "IAP";
    params.costValue = ShopManager::GetCostValueByPrice(*price);
    params.resourceId = offerId;
    params.funnelId = record.funnelId;
    std::vector<ResourcePtr> rewards;
    const auto& offers = _specialOfferConfig.SpecialOffers();
    // Special offers are looked up first, so an id found there never reaches the shop rows.
    // Contents that yield no reward are left out.
    if (const auto offer = offers.find(offerId); offer != offers.end()) {
        for (const auto& content : offer->second.SerializedSpecialOfferContents) {
            if (auto reward = content.Reward()) rewards.push_back(reward);
        }
        params.source = SPECIAL_OFFER_SOURCE;
        params.resourcePackId = offerId;
        params.resourcePackType = "offer";
    } else {
        for (const auto& [id, row] : _shopItemsById) {
            // The rows are searched in table order, and the first one with the id wins.
            if (id != offerId) continue;
            rewards.push_back(
                InventoryResourceFactory::ResourceFromResourceId(row.REWARD_ID, row.QUANTITY));
            params.source = SHOP_SOURCE;
            break;
        }
    }
    // Read before the marker is added, since with the marker the list is never empty. An offer
    // with two rewards sends three entries to the inventory and returns true.
    const bool grantsSomething = !rewards.empty();
    rewards.push_back(std::make_shared<StorePurchaseMarkerResource>(1));
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    // The rewards and the marker go in one call, with the funnel id in the parameters, so that the
    // proof of the grant is not a separate step that a stop could cut off.
    if (_inventoryManager) _inventoryManager->AddResourcesToInventory(rewards, visibility, params);
    return grantsSomething;
}

bool PendingIAPHandler::MayCollect(const IAPPurchaseData& record) {
    const auto offerName = record.Context.find(IAPWrapperManager::OFFER_NAME_KEY);
    if (offerName == record.Context.end() || offerName->second != VipInventoryResource::ID)
        return true;
    return IsVip();
}

// Without an inventory manager the answer is false, so a VIP purchase is kept pending instead of
// being collected.
bool PendingIAPHandler::IsVip() const {
    return _inventoryManager && _inventoryManager->GetQuantity(VipInventoryResource::ID) > 0;
}

bool PendingIAPHandler::ProcessPendingVipOffer(const std::string& funnelId) {
    // A pass already held settles the purchase, and nothing more is granted.
    if (IsVip()) return true;
    // The pass, its popup and the vault's rewards, as a compensation would give them, with the
    // proof of this purchase in the same grant.
    missions::VipPassManager* vip = missions::VipPassManager::Instance();
    if (!vip) return false;
    vip->OnVipPassCompensated(funnelId);
    // The call above reports nothing back, so the inventory is asked whether the pass arrived.
    return IsVip();
}

}  // namespace game
