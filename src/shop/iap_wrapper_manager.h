#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "shop/iap/iap_purchase_data.h"

namespace pellwick::iap {
class IAPService;
}
namespace game::events {
class EventBusScriptable;
}

namespace game {

class IapPurchasePrice;

/// A store purchase is starting.
struct IAPStartEvent : events::IEvent {
    std::string bundleId;
};

/// A store purchase was paid and processed; its content is to be granted now.
struct IAPSuccessEvent : events::IEvent {
    std::string bundleId;
    std::string offerId;
    std::string funnelId;
    std::string iapAttemptId;
};

/// A store purchase failed or was cancelled.
struct IAPFailedEvent : events::IEvent {
    std::string bundleId;
    std::string offerId;
    std::string funnelId;
    std::string iapAttemptId;
    int32_t errorCode = 0;
    /// The record's message, which begins with the store's reason in brackets.
    std::string errorMessage;
};

using SuccessPurchaseCallbackDelegate =
    std::function<void(const std::string& bundleId, const std::string& offerId,
                       const std::string& funnelId, const std::string& attemptId)>;

/// The game's side of store purchases: builds a purchase's analytics context, opens its funnel,
/// runs it and turns its outcome into bus events, replays the purchases that the store left
/// pending, and marks purchases collected once their content is in the inventory. Each
/// transaction keeps its own callbacks, which only its own outcome answers. A data-asset manager;
/// main thread.
class IAPWrapperManager : public AScriptableManager {
public:
    static constexpr const char* OFFER_ID_KEY = "offer_id";
    static constexpr const char* LOCATION_KEY = "shop";
    static constexpr const char* SOURCE_KEY = "source";
    static constexpr const char* FUNNEL_KEY = "funnel";
    static constexpr const char* OFFER_TYPE_KEY = "offer_type";
    static constexpr const char* COST_TYPE = "cost_type";
    static constexpr const char* OFFER_NAME_KEY = "offer_name";
    static constexpr const char* CURRENT_TROPHY_COUNT = "current_trophy_count";
    static constexpr const char* CURRENT_GEM_COUNT = "current_gems_count";
    static constexpr const char* LANGUAGE = "language";
    static constexpr const char* CURRENT_LEAGUE = "current_league";
    static constexpr const char* CURRENT_SUB_LEAGUE = "current_sub_league";
    static constexpr const char* CURRENT_LEAGUE_ID = "current_league_id";
    static constexpr const char* IS_CYCLICAL = "is_cyclical";
    static constexpr const char* REWARDS_LIST = "rewards_list";
    static constexpr const char* REWARDS_VALUES = "rewards_values";
    static constexpr const char* LOG_EMITTER = "IAPWrapperManager";
    static constexpr const char* TOTAL_IAP_PURCHASED_COUNT = "TotalIapPurchasedCount";
    /// A grant of a store purchase also writes this counter of its funnel with its goods.
    static constexpr std::string_view GRANTED_PURCHASE_PREFIX = "store_purchase.";

    using SuccessCallback = std::function<void(const IAPSuccessEvent&)>;
    using CancelCallback = std::function<void(const IAPFailedEvent&)>;

    /// The game manager's wrapper; null before the main scene.
    static IAPWrapperManager* Instance();

    pellwick::iap::IAPContext GetDefaultPurchaseParams(const std::string& offerId);
    /// Opens the purchase funnel of an offer; null (logged) without a price or a store record.
    pellwick::iap::IAPPurchaseDataPtr SendIAPImpression(const std::string& offerId,
                                                        const IapPurchasePrice* price,
                                                        const std::string& location);
    /// Buys the record's product; `success` or `cancel` answers this transaction alone, even when
    /// another tap runs the same record. Throws std::invalid_argument without a record.
    void MakeIAPTransaction(pellwick::iap::IAPPurchaseDataPtr record, SuccessCallback success,
                            CancelCallback cancel);
    engine::Task<pellwick::iap::IAPPurchaseDataPtr> AsyncMakeIAPTransaction(
        pellwick::iap::IAPPurchaseDataPtr record);
    std::vector<pellwick::iap::IAPPurchaseDataPtr> GetInProgressIAPPurchases() const;
    /// Has the store answer for every pending purchase and tells the bus of each.
    engine::Task<std::vector<pellwick::iap::IAPPurchaseDataPtr>> AsyncRetryIAPTransaction();
    /// Collects each processed record that is not collected yet, and counts it once; collects
    /// nothing while what was granted is not on the disk (`GrantsOnDisk`).
    void MarkPurchasesAsCollected(const std::vector<pellwick::iap::IAPPurchaseDataPtr>& records);
    void MarkPurchaseAsCollected(pellwick::iap::IAPPurchaseDataPtr record);
    /// The purchase's content is in the inventory: a grant carrying the store-purchase marker
    /// writes its funnel's counter with the goods. What a kill left uncollected is then
    /// collected without a second grant.
    bool WasGranted(const pellwick::iap::IAPPurchaseData& record) const;
    /// A pending purchase is paid and its content not yet in the inventory.
    bool HasPaidPurchaseAwaitingGrant() const;
    /// Saves the player's data and answers whether everything granted so far is on the disk.
    bool GrantsOnDisk() const;
    /// The inventory counter that proves the grant of a purchase's funnel.
    static std::string GrantedPurchaseId(const std::string& funnelId);

    /// The record of the latest store purchase; never cleared.
    pellwick::iap::IAPPurchaseDataPtr InProgressIAPPurchaseData() const {
        return _inProgressIAPPurchaseData;
    }
    int32_t TotalIapPurchasedCount() const;

    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(IAPWrapperManager);

    struct Callbacks {
        SuccessCallback success;
        CancelCallback cancel;
    };

    /// The transaction whose outcome the bus is delivering, if a buyer started it.
    struct Answering {
        uint64_t transaction = 0;
        std::string funnelId;
    };

    /// A purchase through the store; `transaction` names the buyer's callbacks, 0 for none.
    engine::Task<pellwick::iap::IAPPurchaseDataPtr> RunTransaction(
        pellwick::iap::IAPPurchaseDataPtr record, uint64_t transaction);
    void OnIAPSuccess(IAPSuccessEvent event);
    void OnIAPCancel(IAPFailedEvent event);
    /// The callbacks of the transaction being answered by this event, taken from the held ones.
    std::optional<Callbacks> TakeAnsweredCallbacks(const std::string& funnelId);
    void DispatchOutcome(const pellwick::iap::IAPPurchaseData& record, bool success,
                         uint64_t transaction = 0);
    /// At start, removes the grant counters of purchases that have left the pending list.
    void ForgetCollectedMarkers();
    pellwick::iap::IAPService* Service() const;
    events::EventBus* Bus() const;

    engine::Ref<events::EventBusScriptable> _eventBusScriptable;
    // Keyed by transaction, not by funnel: a second tap on an offer whose purchase the store
    // still waits for opens the same funnel, and its refusal must not take the first one's
    // grant.
    std::map<uint64_t, Callbacks> _callbacksByTransaction;
    uint64_t _lastTransaction = 0;
    Answering _answering;
    pellwick::iap::IAPPurchaseDataPtr _inProgressIAPPurchaseData;
    bool _listening = false;
};

}  // namespace game
