#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "gamedata/tables/offer_tables.h"
#include "gamedata/tables/shop_tables.h"
#include "shop/iap/iap_purchase_data.h"

namespace game {

class InventoryManager;
class IAPWrapperManager;
class ShopManager;

/// Grants the store purchases that were paid while the game was not there to grant them (closed
/// or killed during the purchase, or confirmed later by the store), then marks each collected.
/// Made by the shop manager on first use; runs at most three times per game start. Main thread.
class PendingIAPHandler : public engine::Object {
public:
    static constexpr const char* SHOP_SOURCE = "shop";
    static constexpr const char* SPECIAL_OFFER_SOURCE = "special_offer";
    static constexpr const char* PENDING_IAP_LOCATION = "pending_iap";
    static constexpr const char* LOG_ID = "PendingIAPHandler";
    static constexpr int32_t MAX_RETRIES_PER_SESSION = 3;

    PendingIAPHandler(InventoryManager* inventoryManager, IAPWrapperManager* iapWrapperManager);

    void Initialize(InventoryManager* inventoryManager, IAPWrapperManager* iapWrapperManager);
    /// Some purchase is in the pending list.
    bool HasPendingOffers() const;
    /// Some pending purchase was paid, so a run has something to grant.
    bool HasPaidPendingOffers() const;
    /// Whether a run would start now: a paid purchase pends and the runs are not used up.
    bool CanProcess() const;
    /// Starts a run in the background; nothing when none may start.
    void ProcessPendingOffers();
    engine::Task<void> ProcessPendingOffersAsync();
    /// Grants one record's content; false when it grants nothing. A VIP pass purchase goes to
    /// `ProcessPendingVipOffer`.
    bool ProcessInventoryTransactionFromOffer(const pellwick::iap::IAPPurchaseData& record);
    /// Whether a granted record may be collected: a VIP pass purchase only once the player holds
    /// the pass, so that a paid pass is never dropped before it could be given.
    bool MayCollect(const pellwick::iap::IAPPurchaseData& record);
    /// The VIP pass of a pending purchase: true when it is settled (the player holds the pass),
    /// false while the pass waits to be granted.
    bool ProcessPendingVipOffer(const std::string& funnelId);
    /// The player holds the VIP pass.
    bool IsVip() const;

    int32_t CurrentSessionRetries() const { return _currentSessionRetries; }

private:
    void InitShopItems();

    InventoryManager* _inventoryManager = nullptr;
    IAPWrapperManager* _iapWrapperManager = nullptr;
    gamedata::ShopConfig _shopConfig;
    gamedata::SpecialOfferConfig _specialOfferConfig;
    std::vector<std::pair<std::string, gamedata::SerializedShopItem>> _shopItemsById;
    int32_t _currentSessionRetries = 0;
    // The purchases a run is granting, so that an overlapping run leaves them alone.
    std::set<std::string> _inGrant;
};

}  // namespace game
