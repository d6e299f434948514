/*
 * Carries a store purchase from its analytics context to a collected record. A context opens a
 * record through the purchase service, a transaction awaits the store's answer, and the outcome
 * goes out on the event bus, where this manager also listens in order to call back the buyer. The
 * content is granted by listeners during the success event, so the inventory counter of the
 * purchase's funnel, not the event, is the proof of a grant. A record is collected only after that
 * proof exists and a save has succeeded. Purchases that stop before this stay pending and are
 * replayed later.
 */
#include "shop/iap_wrapper_manager.h"

#include <fmt/format.h>

#include <set>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "events/offers/rolling_offers.h"
#include "events/rolling/rolling_item.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_store.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "shop/iap/iap_service.h"
#include "shop/prices/purchase_price.h"
#include "ui/flow/localization/language_settings_manager.h"

namespace game {

using pellwick::data::inventory::PlayerInventoryService;
using pellwick::iap::IAPContext;
using pellwick::iap::IAPPurchaseDataPtr;
using pellwick::iap::IAPResultUtil;
using pellwick::iap::IAPStatus;
using pellwick::logging::ZemLog;

namespace {

// Looks up with find because the record is const and operator[] would insert a missing key; an
// absent key reads as an empty string.
std::string ContextValue(const pellwick::iap::IAPPurchaseData& record, const char* key) {
    const auto found = record.Context.find(key);
    return found == record.Context.end() ? std::string() : found->second;
}

}  // namespace

IAPWrapperManager* IAPWrapperManager::Instance() { return RunningManager<IAPWrapperManager>(); }

namespace {

// The inventory, below the shop, marks a store purchase's grant through these.
[[maybe_unused]] const bool registeredInventoryStore =
    (InventoryStore::Register({
         .inProgressFunnel =
             [] {
                 // The wrapper is looked up on every call, not at registration, which runs during
                 // static initialisation before any manager exists. Without a wrapper or a record
                 // the funnel is empty.
                 const IAPWrapperManager* wrapper = IAPWrapperManager::Instance();
                 const auto record = wrapper ? wrapper->InProgressIAPPurchaseData() : nullptr;
                 return record ? record->funnelId : std::string();
             },
         .grantedPurchaseId = &IAPWrapperManager::GrantedPurchaseId,
         .paidPurchaseAwaitsGrant =
             [] {
                 // Without a wrapper the answer is false, so nothing counts as awaiting a grant
                 // before the manager exists.
                 const IAPWrapperManager* wrapper = IAPWrapperManager::Instance();
                 return wrapper && wrapper->HasPaidPurchaseAwaitingGrant();
             },
     }),
     true);

}  // namespace

void IAPWrapperManager::OnStart() {
    // The flag keeps a repeated start from subscribing twice, which would deliver each outcome to
    // this manager two times.
    if (auto* bus = Bus(); bus && !_listening) {
        bus->AddListener(this, &IAPWrapperManager::OnIAPCancel);
        bus->AddListener(this, &IAPWrapperManager::OnIAPSuccess);
        _listening = true;
    }
    // Runs before the manager reports itself started, because the clean-up relies on no purchase
    // having been collected yet in this session.
    ForgetCollectedMarkers();
    SetIsStarted(true);
}

void IAPWrapperManager::DoDestroy() {
    AScriptableManager::DoDestroy();
    if (auto* bus = Bus(); bus && _listening) {
        bus->RemoveListener(this, &IAPWrapperManager::OnIAPCancel);
        bus->RemoveListener(this, &IAPWrapperManager::OnIAPSuccess);
    }
    // Reset even without a bus, so that a later start can subscribe again. Callbacks still held
    // are dropped without being called.
    _listening = false;
    _callbacksByTransaction.clear();
}

events::EventBus* IAPWrapperManager::Bus() const {
    return _eventBusScriptable ? &_eventBusScriptable->GetEventBus() : nullptr;
}

pellwick::iap::IAPService* IAPWrapperManager::Service() const {
    return pellwick::services::ServicesManager::Instance().GetService<pellwick::iap::IAPService>(
        true);
}

IAPContext IAPWrapperManager::GetDefaultPurchaseParams(const std::string& offerId) {
    IAPContext context;
    context[OFFER_ID_KEY] = offerId;
    context[OFFER_NAME_KEY] = offerId;
    context[COST_TYPE] = "IAP";
    auto* road = RunningManager<TrophyRoadManager>();
    // Without the trophy road the context ends here, with just the offer id, the offer name and
    // the cost type. Readers of the context must accept that the other keys can be absent.
    if (!road) return context;
    const int32_t trophies = road->Trophies() ? road->Trophies()->CurrentValue() : 0;
    context[CURRENT_TROPHY_COUNT] = std::to_string(trophies);
    auto* inventory = InventoryManager::Instance();
    context[CURRENT_GEM_COUNT] =
        std::to_string(inventory ? inventory->GetQuantity("currency_hardcurrency") : 0);
    if (auto* languages = RunningManager<uiflow::LanguageSettingsManager>())
        context[LANGUAGE] = languages->Language().value_or("");
    if (const LeaguePtr league = road->GetLeagueFromTrophies(trophies)) {
        context[CURRENT_LEAGUE] = league->LeagueId();
        const auto data = gamedata::GameDataLoader::GetGameData();
        if (data && data->GeneralConfig().SubLeagueIcons())
            context[CURRENT_SUB_LEAGUE] = league->SubLeagueId();
    }
    // Written outside the league block, so the index is present even when no league matches the
    // trophies and the league keys are missing.
    context[CURRENT_LEAGUE_ID] = std::to_string(road->GetLeagueIndexFromTrophies(trophies));
    bool cyclical = false;
    auto* rollingOffers = events::RollingOffersItemsManager::Instance();
    // An offer unknown to the rolling offers keeps the cyclical flag at "False" and gets no reward
    // lists.
    if (const auto offer = rollingOffers ? rollingOffers->Get(offerId) : nullptr) {
        cyclical = offer->IsArchetype();
        gamedata::SpecialOfferData row;
        if (events::RollingItemsManager::TryGetSpecialOfferById(offerId, row) &&
            !row.SerializedSpecialOfferContents.empty()) {
            CustomAnalyticsManager::ResourceList rewards;
            for (const auto& content : row.SerializedSpecialOfferContents) {
                // Contents that yield no reward are left out, so the lists can be shorter than the
                // offer's row.
                if (auto reward = content.Reward()) rewards.push_back(std::move(reward));
            }
            const auto [ids, values] =
                CustomAnalyticsManager::GenerateRewardListFromItemModels(rewards);
            context[REWARDS_LIST] = ids;
            context[REWARDS_VALUES] = values;
        }
    }
    context[IS_CYCLICAL] = cyclical ? "True" : "False";
    if (offerId.find("christmas") != std::string::npos) context["live_ops"] = "christmas2023_event";
    // Comes last, so the analytics manager receives the context with all the keys set above.
    if (auto* analytics = RunningManager<CustomAnalyticsManager>())
        analytics->FillEndlessAnalytics(context);
    return context;
}

IAPPurchaseDataPtr IAPWrapperManager::SendIAPImpression(const std::string& offerId,
                                                        const IapPurchasePrice* price,
                                                        const std::string& location) {
    // Built before the price is tested, so a missing price costs the lookups but opens no funnel.
    const IAPContext context = GetDefaultPurchaseParams(offerId);
    if (!price) {
        ZemLog::Error(LOG_EMITTER, "Price is null for " + offerId);
        return nullptr;
    }
    auto* service = Service();
    // A missing service and a service that refuses the product both end as a null record, logged
    // below. Callers must test for it, since MakeIAPTransaction throws on null.
    IAPPurchaseDataPtr record =
        service ? service->InitiatePurchase(price->BundleId, location, offerId, &context) : nullptr;
    if (!record) ZemLog::Error(LOG_EMITTER, "Cannot purchase product " + price->BundleId);
    return record;
}

void IAPWrapperManager::MakeIAPTransaction(IAPPurchaseDataPtr record, SuccessCallback success,
                                           CancelCallback cancel) {
    if (!record) {
        ZemLog::Error(LOG_EMITTER, "Cannot purchase product ");
        if (auto* analytics = RunningManager<CustomAnalyticsManager>())
            analytics->LogNullIAPPurchaseData();
        throw std::invalid_argument("iapPurchaseData is null while attempting a transaction");
    }
    // Incremented before use, so the first transaction is 1 and 0 stays free to mean that no buyer
    // waits for an answer.
    const uint64_t transaction = ++_lastTransaction;
    // Stored before the run starts, so an outcome that arrives without any waiting still finds its
    // callbacks.
    _callbacksByTransaction[transaction] = Callbacks{std::move(success), std::move(cancel)};
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        RunTransaction(std::move(record), transaction));
}

engine::Task<IAPPurchaseDataPtr> IAPWrapperManager::AsyncMakeIAPTransaction(
    IAPPurchaseDataPtr record) {
    // Transaction 0 holds no callbacks: the caller learns the outcome from the awaited record,
    // while the bus events are still sent.
    return RunTransaction(std::move(record), 0);
}

engine::Task<IAPPurchaseDataPtr> IAPWrapperManager::RunTransaction(IAPPurchaseDataPtr record,
                                                                   uint64_t transaction) {
    auto* service = Service();
    if (!record || !service) {
        ZemLog::Error(LOG_EMITTER, "Called MakeIAPTransaction without iapPurchaseData");
        // The buyer gets no callback on this path, nor when the service returns no record. Erasing
        // key 0 does nothing, as no entry ever has it.
        _callbacksByTransaction.erase(transaction);
        co_return nullptr;
    }
    if (auto* bus = Bus()) bus->DispatchEvent(IAPStartEvent{{}, record->productId});
    // Read before the wait because the record is shared and the purchase may change its status.
    // Afterwards the status alone could not tell a new purchase from one collected earlier.
    const bool collectedBefore = record->status == IAPStatus::Collected;
    IAPPurchaseDataPtr result = co_await service->PurchaseProduct(record);
    // Set before the outcome is dispatched, because the inventory reads this record's funnel
    // through the hook registered above while listeners grant the content. A null result replaces
    // the former record too.
    _inProgressIAPPurchaseData = result;
    if (!result) {
        _callbacksByTransaction.erase(transaction);
        co_return result;
    }
    if (collectedBefore || result->status == IAPStatus::Collected) {
        // Its content was granted already: buying it again must pay again, not grant again.
        ZemLog::Error(LOG_EMITTER, "The purchase " + result->funnelId + " was collected already");
        DispatchOutcome(*result, false, transaction);
    } else if (IAPResultUtil::IsProcessed(result->status)) {
        // The buyer grants while the success event is delivered. Only a purchase whose content
        // reached the inventory is collected; any other stays pending for the pending grant.
        DispatchOutcome(*result, true, transaction);
        // Depends on the grant having been made inside the dispatch just above. If a listener
        // grants later, the counter is still missing here and the record stays pending until a
        // replay.
        if (WasGranted(*result)) MarkPurchaseAsCollected(result);
    } else {
        DispatchOutcome(*result, false, transaction);
    }
    // Held only while the purchase runs: without a bus nothing answered them.
    _callbacksByTransaction.erase(transaction);
    co_return result;
}

void IAPWrapperManager::DispatchOutcome(const pellwick::iap::IAPPurchaseData& record, bool success,
                                        uint64_t transaction) {
    auto* bus = Bus();
    if (!bus) return;
    // Restored after the dispatch: a listener may start and end a purchase of its own in it.
    struct Restore {
        // The reference and the old value are taken together, and the destructor puts the value
        // back even if a listener throws. With nested purchases, an inner outcome for transaction
        // 2 thus ends with transaction 1 being answered again.
        Answering& answering;
        Answering previous;
        ~Restore() { answering = std::move(previous); }
    } restore{_answering, std::move(_answering)};
    // Must precede the dispatch: this manager's own handlers compare the event with it to find the
    // callbacks. Replayed purchases set transaction 0 here and so reach no buyer.
    _answering = Answering{transaction, record.funnelId};
    const std::string offerId = ContextValue(record, OFFER_ID_KEY);
    if (success) {
        bus->DispatchEvent(
            IAPSuccessEvent{{}, record.productId, offerId, record.funnelId, record.iapAttemptId});
    } else {
        // A record may arrive here with error code 0, so a general code takes its place; any other
        // code passes through unchanged.
        const int32_t code = record.errorCode != 0
                                 ? record.errorCode
                                 : pellwick::iap::IAPErrorCodes::IMPLEMENTATION_ERROR;
        bus->DispatchEvent(IAPFailedEvent{{},
                                          record.productId,
                                          offerId,
                                          record.funnelId,
                                          record.iapAttemptId,
                                          code,
                                          record.errorMessage});
    }
}

void IAPWrapperManager::OnIAPSuccess(IAPSuccessEvent event) {
    // The callbacks leave the map before they are called, so they run at most once and may start
    // another purchase without disturbing the entry in use.
    if (const auto callbacks = TakeAnsweredCallbacks(event.funnelId);
        callbacks && callbacks->success)
        callbacks->success(event);
}

void IAPWrapperManager::OnIAPCancel(IAPFailedEvent event) {
    if (const auto callbacks = TakeAnsweredCallbacks(event.funnelId);
        callbacks && callbacks->cancel)
        callbacks->cancel(event);
}

// Matches by transaction first, with the funnel as a second check. If transactions 1 and 2 share
// funnel "f1" and 2 is refused, the state is {2, "f1"}: the callbacks of 2 are taken and those of
// 1 remain for its own outcome.
std::optional<IAPWrapperManager::Callbacks> IAPWrapperManager::TakeAnsweredCallbacks(
    const std::string& funnelId) {
    // Outcomes of pending purchases, and events that others send, answer no buyer.
    if (_answering.transaction == 0 || _answering.funnelId != funnelId) return std::nullopt;
    const auto found = _callbacksByTransaction.find(_answering.transaction);
    if (found == _callbacksByTransaction.end()) return std::nullopt;
    Callbacks callbacks = std::move(found->second);
    _callbacksByTransaction.erase(found);
    return callbacks;
}

std::vector<IAPPurchaseDataPtr> IAPWrapperManager::GetInProgressIAPPurchases() const {
    auto* service = Service();
    return service ? service->GetPendingPurchases() : std::vector<IAPPurchaseDataPtr>();
}

engine::Task<std::vector<IAPPurchaseDataPtr>> IAPWrapperManager::AsyncRetryIAPTransaction() {
    auto* service = Service();
    if (!service) co_return std::vector<IAPPurchaseDataPtr>();
    std::vector<IAPPurchaseDataPtr> records = co_await service->ProcessPendingPurchases();
    // Sent with the default transaction 0, so only general bus listeners react. Nothing is
    // collected here; the caller receives the records and must collect those whose content was
    // granted.
    for (const IAPPurchaseDataPtr& record : records)
        DispatchOutcome(*record, IAPResultUtil::IsProcessed(record->status));
    co_return records;
}

// Tests neither the processed status nor the grant marker, so callers must pass only records whose
// content is in the inventory, as RunTransaction does after WasGranted. One save covers the whole
// list.
void IAPWrapperManager::MarkPurchasesAsCollected(const std::vector<IAPPurchaseDataPtr>& records) {
    if (!GrantsOnDisk()) {
        // Collected, a purchase leaves the pending list and the store forgets its payment: the
        // grant must be on the disk first, or a game stopped now would lose it.
        ZemLog::Warning(LOG_EMITTER,
                        "The grants are not on the disk yet; the purchases stay pending");
        return;
    }
    auto* service = Service();
    auto* analytics = RunningManager<CustomAnalyticsManager>();
    for (const IAPPurchaseDataPtr& record : records) {
        if (!record || record->status == IAPStatus::Collected) continue;
        if (service) service->MarkPurchaseAsCollected(record);
        // Read again for each record, so a stored count of 4 and two new records give 5 and then
        // 6, each sent with its own conversion event.
        const int32_t count = TotalIapPurchasedCount() + 1;
        if (auto* cache = GameServices::DataCache())
            cache->SetInt(TOTAL_IAP_PURCHASED_COUNT, count, true, false);
        if (!analytics) continue;
        analytics->SendNthIAPPurchasedConversionEvent(count);
        analytics->SendPackPurchased(record->source);
        analytics->SendIAPValueConversionEvent(record->amountInUsd);
    }
}

void IAPWrapperManager::MarkPurchaseAsCollected(IAPPurchaseDataPtr record) {
    MarkPurchasesAsCollected({std::move(record)});
}

bool IAPWrapperManager::HasPaidPurchaseAwaitingGrant() const {
    // Collected records and those with a grant marker are passed over, so a purchase that only
    // waits for its collection does not count as awaiting content.
    for (const IAPPurchaseDataPtr& record : GetInProgressIAPPurchases()) {
        if (record->IsPaid() && record->status != IAPStatus::Collected && !WasGranted(*record))
            return true;
    }
    return false;
}

bool IAPWrapperManager::GrantsOnDisk() const {
    auto* cache = GameServices::DataCache();
    // Answering this question performs a save each time. A missing cache counts as not saved,
    // which keeps purchases pending.
    return cache && cache->Save();
}

bool IAPWrapperManager::WasGranted(const pellwick::iap::IAPPurchaseData& record) const {
    auto* inventory = InventoryManager::Instance();
    // An empty funnel is never granted: its counter id would be the bare prefix, shared by all
    // records without a funnel, and one grant would then vouch for them all.
    return inventory && !record.funnelId.empty() &&
           inventory->GetQuantity(GrantedPurchaseId(record.funnelId)) > 0;
}

std::string IAPWrapperManager::GrantedPurchaseId(const std::string& funnelId) {
    // Writer and readers of the marker must build the id here, so that they agree: funnel "f1"
    // gives "store_purchase.f1". ForgetCollectedMarkers strips the same prefix to get the funnel
    // back.
    return std::string(GRANTED_PURCHASE_PREFIX) + funnelId;
}

void IAPWrapperManager::ForgetCollectedMarkers() {
    auto* service = Service();
    auto& services = pellwick::services::ServicesManager::Instance();
    auto* inventory = services.GetService<PlayerInventoryService>();
    // Both services must have loaded. A pending list that is not yet filled would make every
    // marker look finished, and deleting the marker of a pending purchase would allow a second
    // grant.
    if (!service || !inventory ||
        services.GetServiceStatus<pellwick::iap::IAPService>() !=
            pellwick::services::ServiceStatus::SUCCESS ||
        services.GetServiceStatus<PlayerInventoryService>() !=
            pellwick::services::ServiceStatus::SUCCESS)
        return;
    // A marker whose purchase still pends is what keeps it from a second grant. Nothing is
    // collected before the managers start, so the pending list is still the one on disk.
    std::set<std::string> pending;
    for (const IAPPurchaseDataPtr& record : service->GetPendingPurchases())
        pending.insert(record->funnelId);
    std::vector<std::string> collected;
    for (const auto& item : inventory->Inventory()) {
        const std::string_view id = item.resourceId;
        if (!id.starts_with(GRANTED_PURCHASE_PREFIX)) continue;
        // With markers for funnels "a" and "b" and only "a" pending, "b" is listed for deletion
        // and "a" stays.
        if (!pending.contains(std::string(id.substr(GRANTED_PURCHASE_PREFIX.size()))))
            collected.push_back(item.resourceId);
    }
    // Deletion waits until the walk over the inventory is over, and a single upload follows all
    // the deletions, or none if nothing was removed.
    for (const std::string& id : collected) inventory->DeleteResource(id, false);
    if (!collected.empty()) inventory->UploadNow();
}

int32_t IAPWrapperManager::TotalIapPurchasedCount() const {
    auto* cache = GameServices::DataCache();
    // A missing cache and a count never written both read as 0.
    return cache ? cache->GetInt(TOTAL_IAP_PURCHASED_COUNT, 0) : 0;
}

REGISTER_TYPE(IAPWrapperManager, AScriptableManager) {
    type.FullName("Game.Shop.IAPWrapperManager");
    // The registered names are plain strings, so renaming the class or the member in C++ does not
    // change them. Without this reference Bus() is null and no outcome is delivered.
    type.Field("_eventBusScriptable", &IAPWrapperManager::_eventBusScriptable);
}

}  // namespace game
