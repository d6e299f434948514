/*
 * Keeps the purchases not yet finished and the lifetime amount in memory and writes them to the
 * data cache under two keys. The constructor loads both. Lookups then hand out the pending records
 * themselves, so a flow can change one in place and call `SaveInProgress`, while `SetInProgress`
 * takes in a copy. Without a cache the lists work in memory and each save answers false. The
 * registrations at the end give reflection the names of the statuses and of the record's fields.
 */
#include "shop/iap/iap_purchase_data.h"

#include <algorithm>

#include "data/cloud/data_cache.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::iap {

// The size check makes the one-way loop enough: with equal sizes, each key found with the same
// value means equal contexts, whatever their order. Without it {a:1} would match {a:1, b:2}.
// Status, price and ids other than the product's play no part.
bool IAPPurchaseData::IsSame(const IAPPurchaseData* other) const {
    if (!other || other->productId != productId || other->Context.size() != Context.size())
        return false;
    for (const auto& [key, value] : Context) {
        const auto found = other->Context.find(key);
        if (found == other->Context.end() || found->second != value) return false;
    }
    return true;
}

std::string IAPPurchaseData::ToString() const { return engine::ToJson(*this); }

IAPPersistantData::IAPPersistantData(data::DataCache* dataCache) : _dataCache(dataCache) {
    if (!_dataCache) return;
    const auto stored = _dataCache->GetObject<std::vector<IAPPurchaseData>>(
        IN_PROGRESS_KEY, std::make_shared<std::vector<IAPPurchaseData>>());
    // Each stored record is copied into its own shared object, so later changes in place do not
    // touch the vector that came from the cache.
    for (const IAPPurchaseData& record : *stored)
        _iapInProgress.push_back(std::make_shared<IAPPurchaseData>(record));
    _totalAmount = _dataCache->GetFloat(TOTAL_AMOUNT_KEY, 0);
}

IAPPurchaseDataPtr IAPPersistantData::GetInProgressById(const std::string& productId) const {
    for (const IAPPurchaseDataPtr& record : _iapInProgress) {
        if (record->productId == productId) return record;
    }
    return nullptr;
}

IAPPurchaseDataPtr IAPPersistantData::GetExistingInProgress(const IAPPurchaseData& record) const {
    for (const IAPPurchaseDataPtr& pending : _iapInProgress) {
        if (pending->IsSame(&record)) return pending;
    }
    return nullptr;
}

// Searches from the back, where `SetInProgress` puts the latest record. For payload "y" and
// records of one product with payloads "" and then "x", it passes over "x" and returns the first,
// whose purchase has not been delivered yet.
IAPPurchaseDataPtr IAPPersistantData::GetInProgressByPurchasedProduct(
    const std::string& productId, const std::string& payload) const {
    for (auto it = _iapInProgress.rbegin(); it != _iapInProgress.rend(); ++it) {
        const IAPPurchaseData& record = **it;
        if (record.productId != productId) continue;
        if (record.storePayload.empty() || record.storePayload == payload) return *it;
    }
    return nullptr;
}

bool IAPPersistantData::SetInProgress(const IAPPurchaseData& record) {
    // Copied before the erase, because `record` may itself be in the list and the erase could free
    // it. The caller's object does not become the pending one, so its later changes need another
    // call.
    const IAPPurchaseDataPtr copy = record.Clone();
    std::erase_if(_iapInProgress, [&](const IAPPurchaseDataPtr& pending) {
        return pending->funnelId == copy->funnelId;
    });
    _iapInProgress.push_back(copy);
    return Save();
}

bool IAPPersistantData::SaveInProgress() { return Save(); }

bool IAPPersistantData::RemoveInProgress(const std::string& funnelId) {
    std::erase_if(_iapInProgress,
                  [&](const IAPPurchaseDataPtr& pending) { return pending->funnelId == funnelId; });
    return Save();
}

// Hands the amount to the cache without calling the cache's `Save`, unlike a change of the pending
// list, and returns the new total, not whether it was written.
float IAPPersistantData::SetIapLtv(float amount) {
    _totalAmount = amount;
    if (_dataCache) _dataCache->SetFloat(TOTAL_AMOUNT_KEY, _totalAmount, false, false);
    return _totalAmount;
}

float IAPPersistantData::IncreaseIapLtv(float amount) { return SetIapLtv(_totalAmount + amount); }

void IAPPersistantData::DeleteData() {
    if (_dataCache) {
        _dataCache->DeleteKey(TOTAL_AMOUNT_KEY);
        _dataCache->DeleteKey(IN_PROGRESS_KEY);
    }
    // Memory is cleared along with the keys; otherwise the next `Save` would write the old records
    // back. Records that callers still hold stay alive through their shared pointers.
    _totalAmount = 0;
    _iapInProgress.clear();
}

bool IAPPersistantData::Save() {
    if (!_dataCache) return false;
    // Builds a fresh list of values, so the cache gets a snapshot and not the shared records that
    // flows go on changing.
    auto list = std::make_shared<std::vector<IAPPurchaseData>>();
    for (const IAPPurchaseDataPtr& record : _iapInProgress) list->push_back(*record);
    _dataCache->SetObject<std::vector<IAPPurchaseData>>(IN_PROGRESS_KEY, list, false, true);
    return _dataCache->Save();
}

REGISTER_TYPE(IAPStatus) {
    type.FullName("Pellwick.IAP.IAPStatus");
    type.Value("Created", IAPStatus::Created);
    type.Value("Triggered", IAPStatus::Triggered);
    type.Value("Started", IAPStatus::Started);
    type.Value("Failure", IAPStatus::Failure);
    type.Value("SuccessPayment", IAPStatus::SuccessPayment);
    type.Value("Processed", IAPStatus::Processed);
    type.Value("Collected", IAPStatus::Collected);
}

// A new member of the record needs its own line here to be known to reflection. `quantity` is a
// constant of the class and has none.
REGISTER_TYPE(IAPPurchaseData) {
    type.FullName("Pellwick.IAP.IAPPurchaseData");
    type.Field("Context", &IAPPurchaseData::Context, engine::Optional);
    type.Field("status", &IAPPurchaseData::status, engine::Optional);
    type.Field("iapAttemptId", &IAPPurchaseData::iapAttemptId, engine::Optional);
    type.Field("funnelId", &IAPPurchaseData::funnelId, engine::Optional);
    type.Field("productId", &IAPPurchaseData::productId, engine::Optional);
    type.Field("currencyCode", &IAPPurchaseData::currencyCode, engine::Optional);
    type.Field("localizedPrice", &IAPPurchaseData::localizedPrice, engine::Optional);
    type.Field("amountInUsd", &IAPPurchaseData::amountInUsd, engine::Optional);
    type.Field("source", &IAPPurchaseData::source, engine::Optional);
    type.Field("location", &IAPPurchaseData::location, engine::Optional);
    type.Field("isRestoredPurchase", &IAPPurchaseData::isRestoredPurchase, engine::Optional);
    type.Field("isRecoveredPurchase", &IAPPurchaseData::isRecoveredPurchase, engine::Optional);
    type.Field("s2sAdjustRevenue", &IAPPurchaseData::s2sAdjustRevenue, engine::Optional);
    type.Field("storePayload", &IAPPurchaseData::storePayload, engine::Optional);
    type.Field("transactionId", &IAPPurchaseData::transactionId, engine::Optional);
    type.Field("errorMessage", &IAPPurchaseData::errorMessage, engine::Optional);
    type.Field("errorCode", &IAPPurchaseData::errorCode, engine::Optional);
}

}  // namespace pellwick::iap
