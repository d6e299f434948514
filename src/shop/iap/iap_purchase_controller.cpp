/*
 * Carries a purchase from its first record to the collected grant, one store purchase at a time.
 * InitiatePurchase makes or finds the record, and PurchaseProduct checks it, saves it, hands it to
 * the store and waits on _purchaseTcs. The store answers through two signals, whose handlers end
 * in Process or Fail, and CompleteWaiting then wakes the waiting call. Records stay in the saved
 * in-progress list along the way, so a paid purchase can be taken up again at the next start or
 * after a restore. MarkPurchaseAsCollected comes last, and only it confirms the payment to the
 * store.
 */
#include "shop/iap/iap_purchase_controller.h"

#include <fmt/format.h>

#include "data/date/date_service.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/text/guid.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/logging/zem_log.h"
#include "shop/iap/iap_analytics.h"
#include "shop/iap/iap_store_controller.h"

namespace pellwick::iap {

namespace {
constexpr const char* kEmitter = "IAPService";
}

IAPPurchaseController::IAPPurchaseController(IAPAnalytics& analytics,
                                             IPurchasingComplianceAccessor& compliance,
                                             IPurchasingComplianceController& complianceController,
                                             IAPConfig& config, IAPEvents& events,
                                             IAPPersistantData& data, IAPQueries& queries,
                                             IAPStoreController& store,
                                             data::date::OnlineDateService* onlineDate)
    : _analytics(analytics),
      _compliance(compliance),
      _complianceController(complianceController),
      _config(config),
      _events(events),
      _data(data),
      _queries(queries),
      _store(store),
      _onlineDate(onlineDate) {
    _store.OnPurchaseSuccess.Add(this, &IAPPurchaseController::OnPurchaseSuccess);
    _store.OnPurchaseFailedWithDescription.Add(this, &IAPPurchaseController::OnPurchaseFailed);
    // Lets Dispose run more than once: the handlers are removed only while this is set.
    _listening = true;
    // Nobody awaits this first run over the saved purchases, so its exceptions are handed to the
    // background handler.
    extensions::TasksExtensions::HandleBackgroundException(SafeProcessPendingPurchases());
}

void IAPPurchaseController::Dispose() {
    if (!_listening) return;
    _listening = false;
    // A handler is found again by its object and method, so these pairs must match the ones added
    // in the constructor.
    _store.OnPurchaseSuccess.Remove(engine::Signal<platform::StoreProduct>::Handler(
        this, &IAPPurchaseController::OnPurchaseSuccess));
    _store.OnPurchaseFailedWithDescription.Remove(
        engine::Signal<platform::StoreProduct, platform::StorePurchaseFailureDescription>::Handler(
            this, &IAPPurchaseController::OnPurchaseFailed));
}

// Gives "<unix seconds>_<32 hex digits>". The GUID makes the id unique; the seconds only tell when
// it was made. They come from the online date service unless the caller asks for the device clock
// or there is no such service.
std::string IAPPurchaseController::NewId(bool deviceClock) const {
    // Ticks of 100 ns from the year 1 to 1970.
    constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // A tick is 100 ns, so 10,000,000 make a second; the division drops the rest, and 15,000,000
    // ticks past 1970 give 1.
    const int64_t seconds = (!deviceClock && _onlineDate)
                                ? _onlineDate->TimestampSecondsUtc()
                                : (engine::Clock::UtcNowTicks() - kUnixEpochTicks) / 10'000'000;
    return fmt::format("{}_{}", seconds, engine::Guid::NewGuid().ToString("N"));
}

// Returns null when the product has no store metadata. PurchaseProduct accepts that null and turns
// it into a failed record, so a caller may pass the result straight on.
IAPPurchaseDataPtr IAPPurchaseController::InitiatePurchase(const std::string& productId,
                                                           const std::string& location,
                                                           const std::string& source,
                                                           const IAPContext* context,
                                                           const std::string& funnelId) {
    float usd = -1;
    const auto metadata = _queries.GetProductMetadataAndUsdPrice(productId, usd);
    if (!metadata) return nullptr;
    auto record = std::make_shared<IAPPurchaseData>();
    record->status = IAPStatus::Created;
    record->funnelId = funnelId.empty() ? NewId() : funnelId;
    record->productId = productId;
    record->currencyCode = metadata->isoCurrencyCode;
    record->localizedPrice = metadata->localizedPrice;
    record->amountInUsd = usd;
    record->source = source;
    record->location = location;
    record->s2sAdjustRevenue = _config.S2sAdjustRevenue();
    if (context) record->Context = *context;
    // A purchase already under way continues its own funnel: the fresh record, with its funnel id,
    // source and context, is dropped and the pending one is reported and returned.
    if (IAPPurchaseDataPtr pending = _data.GetExistingInProgress(*record)) record = pending;
    _analytics.SendPurchaseAnalytics(*record);
    return record;
}

engine::Task<IAPPurchaseDataPtr> IAPPurchaseController::PurchaseProduct(IAPPurchaseDataPtr record) {
    // Reports the misuse with a complete record, so that analytics and the caller get an answer
    // they can read. It does not go through Fail: PurchaseFailed is not raised and the saved list
    // is not touched.
    if (!record) {
        auto failed = std::make_shared<IAPPurchaseData>();
        failed->status = IAPStatus::Failure;
        failed->funnelId = NewId(true);
        failed->productId = "unknown";
        failed->source = "unknown";
        failed->location = "unknown";
        failed->currencyCode = "XX";
        failed->localizedPrice = 0;
        failed->amountInUsd = 0;
        failed->s2sAdjustRevenue = _config.S2sAdjustRevenue();
        failed->errorCode = IAPErrorCodes::IMPLEMENTATION_ERROR;
        failed->errorMessage = "Called PurchaseProduct with a null purchaseData";
        _analytics.SendPurchaseAnalytics(*failed);
        co_return failed;
    }
    if (_purchaseTcs && record->IsSame(_purchaseInProgress.get())) {
        // The waiting purchase itself was asked again: only this request fails. The store's
        // answer still goes to the first wait, and the waiting record is left as it is.
        IAPPurchaseDataPtr again = record->Clone();
        again->iapAttemptId = NewId();
        again->status = IAPStatus::Triggered;
        _analytics.SendPurchaseAnalytics(*again);
        // Both flags are off on purpose. Removal goes by funnel id and would take away the saved
        // record that the store's answer is matched with, and completing the wait would give the
        // first caller this request's failure.
        co_return Fail(again, IAPErrorCodes::ALREADY_IN_PROGRESS,
                       "There is already an IAP in progress", false, false);
    }
    record->iapAttemptId = NewId();
    // From here the saved record stands in for the caller's, so the returned pointer may differ
    // from the one passed in.
    if (IAPPurchaseDataPtr pending = _data.GetExistingInProgress(*record)) record = pending;
    // Paid and processed already: the caller gets the record to collect, and the player is not
    // charged again.
    if (IAPResultUtil::IsProcessed(record->status)) co_return record;
    // A payload means the store has already taken the payment, so the purchase resumes at Process
    // without another call to the store.
    if (!record->storePayload.empty()) {
        record->status = IAPStatus::SuccessPayment;
        co_return co_await Process(record);
    }
    record->status = IAPStatus::Triggered;
    _analytics.SendPurchaseAnalytics(*record);
    // Nothing has been paid when this check or one of those below fails, so each of them removes
    // the record from the saved list.
    if (!_compliance.IsPurchasingAllowed()) {
        co_return Fail(record, IAPErrorCodes::BILLING_NOT_ALLOWED,
                       "Billing is not allowed: " + _compliance.GetComplianceMessage(), true);
    }
    if (!_store.IsInitialized()) {
        co_return Fail(record, IAPErrorCodes::NOT_INITIALIZED,
                       "PurchaseProductId failed, the IAPController is not initialized", true);
    }
    // The store answers two things: the pointer says whether it knows the product, the bool
    // whether it can be bought now. They get separate error codes, and past these checks the
    // pointer is not null.
    const platform::StoreProduct* product = nullptr;
    const bool available = _store.TryGetProductAvailable(record->productId, product);
    if (!product) {
        co_return Fail(record, IAPErrorCodes::PRODUCT_NOT_REGISTERED_PURCHASE,
                       "Tried to purchase a not registered IAPProduct", true);
    }
    if (!available) {
        co_return Fail(record, IAPErrorCodes::PRODUCT_NOT_AVAILABLE,
                       "Product either not found or not available for purchase", true);
    }
    // The same purchase asked twice was handled above, so this is a different one. There is a
    // single wait to answer, and starting a second would take the first caller's place.
    if (_purchaseTcs) {
        co_return Fail(record, IAPErrorCodes::ALREADY_IN_PROGRESS,
                       "There is already an IAP in progress", true);
    }
    // Set before saving, so that the saved record already says Started.
    record->status = IAPStatus::Started;
    if (!_data.SetInProgress(*record)) {
        // Paid without its record on the disk, the purchase would go with the game if it
        // stopped before the grant: it goes to the store only once its record is saved.
        co_return Fail(record, IAPErrorCodes::PURCHASE_NOT_SAVED,
                       "The purchase could not be saved on this device", true);
    }
    // The record, the wait and the local task are all in place before the store is called, since
    // its answer may arrive during that call. The task is kept in a local because CompleteWaiting
    // empties _purchaseTcs.
    _purchaseInProgress = record;
    _purchaseTcs.emplace();
    const engine::Task<IAPPurchaseDataPtr> waiting = _purchaseTcs->Task();
    _analytics.SendPurchaseAnalytics(*record);
    _events.PurchaseStarted.Invoke(record);
    _store.PurchaseProduct(*product);
    co_return co_await waiting;
}

// Handles each paid report of the store, whether PurchaseProduct waits for it or not. The record
// is looked up by product and receipt; a processed one with the same receipt is a repeat and is
// ignored, and a report without a record gets a new one.
void IAPPurchaseController::OnPurchaseSuccess(platform::StoreProduct product) {
    float usd = -1;
    const auto metadata = _queries.GetProductMetadataAndUsdPrice(product.id, usd);
    IAPPurchaseDataPtr record = _data.GetInProgressByPurchasedProduct(product.id, product.receipt);
    if (record && IAPResultUtil::IsProcessed(record->status) &&
        record->storePayload == product.receipt) {
        // Reported again after it was processed: its content is granted from the pending
        // list, and counting it again would count one payment twice. The store hears it
        // confirmed once it is collected.
        return;
    }
    if (!record) {
        record = std::make_shared<IAPPurchaseData>();
        record->productId = product.id;
        record->funnelId = engine::Guid::NewGuid().ToString("D");
        // The flag makes Process raise RestoredProduct and keeps the amount out of the lifetime
        // total.
        record->isRestoredPurchase = true;
        record->s2sAdjustRevenue = _config.S2sAdjustRevenue();
    }
    // Without metadata the record keeps the currency and price it had when it was initiated.
    if (metadata) {
        record->currencyCode = metadata->isoCurrencyCode;
        record->localizedPrice = metadata->localizedPrice;
    }
    // An unknown dollar price must not overwrite a known one: with usd at -1, a record of 4.99
    // stays at 4.99.
    if (usd > 0) record->amountInUsd = usd;
    // From here the payload marks the record as paid: PurchaseProduct, OnPurchaseFailed and
    // RunPendingPurchases all test it.
    record->storePayload = product.receipt;
    record->transactionId = product.transactionId;
    record->status = IAPStatus::SuccessPayment;
    engine::Log::Info("The store reported a paid purchase of " + product.id +
                          (record->isRestoredPurchase ? " that nothing waited for" : ""),
                      kEmitter);
    // Saved with its payload before Process runs, so that if the game stops in between, the next
    // start finds a paid record and finishes it.
    _data.SetInProgress(*record);
    _analytics.SendPurchaseAnalytics(*record);
    extensions::TasksExtensions::HandleBackgroundException(Process(record));
}

// The one way to Processed, for a fresh payment, a resumed one and a recovered one. It must run
// once per payment, because it adds to the lifetime total; its callers filter out records that are
// processed already.
engine::Task<IAPPurchaseDataPtr> IAPPurchaseController::Process(IAPPurchaseDataPtr record) {
    record->status = IAPStatus::Processed;
    record->errorMessage.clear();
    record->errorCode = IAPErrorCodes::NO_ERROR;
    // Restored purchases are left out of the total, and so are amounts of 0 or -1, the latter
    // meaning that no dollar price was known.
    if (!record->isRestoredPurchase && record->amountInUsd > 0)
        _data.IncreaseIapLtv(record->amountInUsd);
    // Saved with its state, so that a purchase paid and not yet collected is counted once and
    // found processed at the next start.
    _data.SetInProgress(*record);
    if (record->isRestoredPurchase) _events.RestoredProduct.Invoke(record);
    _events.PurchaseSucceeded.Invoke(record);
    _analytics.SendPurchaseAnalytics(*record);
    // Comes last, so the listeners and analytics have had the record before the waiting caller
    // gets it. For a purchase nobody waits for, it does nothing.
    CompleteWaiting(record);
    co_return record;
}

// _purchaseTcs and _purchaseInProgress are set and cleared together, so the record is there
// whenever the wait is. A result for another purchase leaves the wait alone.
void IAPPurchaseController::CompleteWaiting(const IAPPurchaseDataPtr& record) {
    if (!_purchaseTcs || !record->IsSame(_purchaseInProgress.get())) return;
    // The wait is moved out and both members are cleared before the result is set: the resumed
    // caller may start the next purchase at once and must not find this one still in progress.
    auto source = std::move(*_purchaseTcs);
    _purchaseTcs.reset();
    _purchaseInProgress.reset();
    source.TrySetResult(record);
}

void IAPPurchaseController::OnPurchaseFailed(platform::StoreProduct product,
                                             platform::StorePurchaseFailureDescription failure) {
    IAPPurchaseDataPtr record = _data.GetInProgressByPurchasedProduct(product.id, product.receipt);
    if (!record) {
        logging::ZemLog::Error(
            kEmitter, "Purchase failed but no pending purchase was found for this product");
        return;
    }
    const std::string message =
        "[" + std::string(platform::NameOf(failure.reason)) + "] " + failure.message;
    _complianceController.CheckFailureMessageForCompliance(message);
    const int32_t code = failure.reason == platform::StorePurchaseFailureReason::UserCancelled
                             ? IAPErrorCodes::USER_CANCELLED
                             : IAPErrorCodes::NATIVE_PURCHASE_FAILED;
    // Relies on the order of IAPStatus: the values from SuccessPayment up count as paid. A paid
    // record stays in the saved list despite the failure, so that RunPendingPurchases can take it
    // up again by its payload.
    const bool paid = int32_t(record->status) >= int32_t(IAPStatus::SuccessPayment) ||
                      !record->storePayload.empty();
    // These two are logged as information, not as errors. Only a cancel has its own error code; a
    // declined payment is reported as NATIVE_PURCHASE_FAILED.
    const bool playersChoice =
        failure.reason == platform::StorePurchaseFailureReason::UserCancelled ||
        failure.reason == platform::StorePurchaseFailureReason::PaymentDeclined;
    Fail(record, code, message, !paid, true, playersChoice);
}

IAPPurchaseDataPtr IAPPurchaseController::Fail(IAPPurchaseDataPtr record, int32_t code,
                                               std::string message, bool remove,
                                               bool completeWaiting, bool playersChoice) {
    // Built first, because the message is moved into the record below.
    const std::string line = "[Purchase Failed for " + record->productId + "] " + message;
    if (playersChoice) {
        logging::ZemLog::Info(kEmitter, line);
    } else {
        logging::ZemLog::Error(kEmitter, line);
    }
    record->errorMessage = std::move(message);
    record->errorCode = code;
    record->status = IAPStatus::Failure;
    if (remove) _data.RemoveInProgress(record->funnelId);
    // The waiting caller's result is set before analytics and PurchaseFailed, the reverse of the
    // order in Process.
    if (completeWaiting) CompleteWaiting(record);
    _analytics.SendPurchaseAnalytics(*record);
    _events.PurchaseFailed.Invoke(record);
    return record;
}

// Calls made while a run is under way join it and get its results, so one saved payment is not
// processed by two runs side by side.
engine::Task<std::vector<IAPPurchaseDataPtr>> IAPPurchaseController::SafeProcessPendingPurchases() {
    if (_pendingRun) co_return co_await *_pendingRun;
    _pendingRun = RunPendingPurchases();
    const engine::Task<std::vector<IAPPurchaseDataPtr>> run = *_pendingRun;
    // Cleared by a destructor so that it also happens when the run throws; otherwise later calls
    // would keep joining the failed run.
    struct Forget {
        IAPPurchaseController* self;
        ~Forget() { self->_pendingRun.reset(); }
    } forget{this};
    co_return co_await run;
}

engine::Task<std::vector<IAPPurchaseDataPtr>> IAPPurchaseController::RunPendingPurchases() {
    // A copy of the list, because Process saves records while the loop is still walking it.
    const std::vector<IAPPurchaseDataPtr> pending = _data.GetInProgress();
    std::vector<engine::Task<IAPPurchaseDataPtr>> runs;
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        const IAPPurchaseDataPtr& record = *it;
        // Counted and announced in an earlier run, so it is passed on as it is, without events.
        // With a processed record, a started one without payload and a paid one, the loop queues
        // the third and then the first; the started one stays in the list.
        if (record->status == IAPStatus::Processed) {
            runs.push_back(engine::Task<IAPPurchaseDataPtr>::FromResult(record));
        } else if (!record->storePayload.empty() && record->status != IAPStatus::Collected) {
            // Set before Process so that its events and analytics carry it. Unlike a restored
            // purchase, a recovered one still counts towards the lifetime total.
            record->isRecoveredPurchase = true;
            runs.push_back(Process(record));
        }
    }
    co_return co_await engine::WhenAllResults(std::move(runs));
}

// Call it once the content is granted and saved. A null or unprocessed record is logged and
// changes nothing, so its payment is not confirmed to the store.
void IAPPurchaseController::MarkPurchaseAsCollected(IAPPurchaseDataPtr record) {
    if (!record || !IAPResultUtil::IsProcessed(record->status)) {
        logging::ZemLog::Error(kEmitter, "Cannot collect a purchase that is not processed: " +
                                             (record ? record->ToString() : std::string("none")));
        return;
    }
    _data.RemoveInProgress(record->funnelId);
    record->status = IAPStatus::Collected;
    _analytics.SendPurchaseAnalytics(*record);
    // Only now may the store forget the payment: the game collects a purchase once its grant is
    // on the disk, and until then the store delivers it again at every start.
    _store.ConfirmPendingPurchase(record->productId);
}

// Raises RestoreStarted first and then, once the store has answered, either RestoreFailed or
// RestoreSucceeded.
engine::Task<RestoreResponse> IAPPurchaseController::RestorePurchases() {
    _events.RestoreStarted.Invoke();
    if (!_restoreTask) _restoreTask = _store.RestorePurchase();
    const engine::Task<RestoreResponse> restore = *_restoreTask;
    RestoreResponse response = co_await restore;
    if (!response.Success) {
        _events.RestoreFailed.Invoke(response.Error);
        co_return response;
    }
    const std::vector<IAPPurchaseDataPtr> processed = co_await SafeProcessPendingPurchases();
    std::vector<std::string> ids;
    // One id per record, so a product with two pending payments is listed twice. Purchases
    // processed earlier and not yet collected are listed as well.
    for (const IAPPurchaseDataPtr& record : processed) ids.push_back(record->productId);
    _events.RestoreSucceeded.Invoke(ids);
    co_return RestoreResponse::Succeeded(std::move(ids));
}

}  // namespace pellwick::iap
