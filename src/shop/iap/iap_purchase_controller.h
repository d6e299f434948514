#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "platform/store.h"
#include "shop/iap/iap_config.h"
#include "shop/iap/iap_purchase_data.h"

namespace pellwick::data::date {
class OnlineDateService;
}

namespace pellwick::iap {

class IAPAnalytics;
class IAPEvents;
class IAPQueries;
class IAPStoreController;

/// Runs each store purchase through its states, from the impression to the collect, and keeps
/// the unfinished ones in the pending list. One purchase at a time waits for the store; one run
/// over the pending purchases at a time. Made and owned by the purchase service; main thread.
class IAPPurchaseController : public engine::Object {
public:
    IAPPurchaseController(IAPAnalytics& analytics, IPurchasingComplianceAccessor& compliance,
                          IPurchasingComplianceController& complianceController, IAPConfig& config,
                          IAPEvents& events, IAPPersistantData& data, IAPQueries& queries,
                          IAPStoreController& store, data::date::OnlineDateService* onlineDate);

    /// The record of an impression: the pending record of the same purchase when there is one,
    /// else a new one (not saved). Null without the store's metadata of the product.
    IAPPurchaseDataPtr InitiatePurchase(const std::string& productId, const std::string& location,
                                        const std::string& source, const IAPContext* context,
                                        const std::string& funnelId);
    /// Buys the record's product; ends with the record in its final state of this attempt.
    engine::Task<IAPPurchaseDataPtr> PurchaseProduct(IAPPurchaseDataPtr record);
    /// Processes the paid records of the pending list again; callers share a run under way.
    engine::Task<std::vector<IAPPurchaseDataPtr>> SafeProcessPendingPurchases();
    void MarkPurchaseAsCollected(IAPPurchaseDataPtr record);
    engine::Task<RestoreResponse> RestorePurchases();
    /// Stops hearing the store.
    void Dispose();

    /// A funnel or attempt id: Unix seconds, "_", and a GUID of 32 digits.
    std::string NewId(bool deviceClock = false) const;

private:
    void OnPurchaseSuccess(platform::StoreProduct product);
    void OnPurchaseFailed(platform::StoreProduct product,
                          platform::StorePurchaseFailureDescription failure);
    engine::Task<IAPPurchaseDataPtr> Process(IAPPurchaseDataPtr record);
    /// A purchase the player declined or cancelled is logged as information, any other
    /// failure as an error.
    IAPPurchaseDataPtr Fail(IAPPurchaseDataPtr record, int32_t code, std::string message,
                            bool remove, bool completeWaiting = true, bool playersChoice = false);
    void CompleteWaiting(const IAPPurchaseDataPtr& record);
    engine::Task<std::vector<IAPPurchaseDataPtr>> RunPendingPurchases();

    IAPAnalytics& _analytics;
    IPurchasingComplianceAccessor& _compliance;
    IPurchasingComplianceController& _complianceController;
    IAPConfig& _config;
    IAPEvents& _events;
    IAPPersistantData& _data;
    IAPQueries& _queries;
    IAPStoreController& _store;
    data::date::OnlineDateService* _onlineDate;
    std::optional<engine::Task<std::vector<IAPPurchaseDataPtr>>> _pendingRun;
    std::optional<engine::CompletionSource<IAPPurchaseDataPtr>> _purchaseTcs;
    IAPPurchaseDataPtr _purchaseInProgress;
    std::optional<engine::Task<RestoreResponse>> _restoreTask;
    bool _listening = false;
};

}  // namespace pellwick::iap
