#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data {
class DataCache;
}

namespace pellwick::iap {

/// Where a store purchase stands; saved with its record, so the numbers are fixed.
enum class IAPStatus : int32_t {
    Created = 0,
    Triggered = 1,
    Started = 2,
    Failure = 3,
    SuccessPayment = 6,
    Processed = 8,
    Collected = 9,
};

/// The codes that a failed purchase record carries.
struct IAPErrorCodes {
    static constexpr int32_t NO_ERROR = 0;
    static constexpr int32_t IMPLEMENTATION_ERROR = 1;
    static constexpr int32_t ALREADY_IN_PROGRESS = 500;
    static constexpr int32_t NOT_INITIALIZED = 600;
    static constexpr int32_t BILLING_NOT_ALLOWED = 601;
    /// The purchase's record could not be saved on the device (a full disk).
    static constexpr int32_t PURCHASE_NOT_SAVED = 610;
    static constexpr int32_t PRODUCT_NOT_AVAILABLE = 700;
    static constexpr int32_t PRODUCT_NOT_REGISTERED_PURCHASE = 702;
    static constexpr int32_t USER_CANCELLED = 900;
    static constexpr int32_t NATIVE_PURCHASE_FAILED = 950;
};

struct IAPResultUtil {
    /// The store took the payment.
    static bool IsPaid(IAPStatus status) {
        return int32_t(status) >= int32_t(IAPStatus::SuccessPayment);
    }
    /// Processed or collected: its content may be granted.
    static bool IsProcessed(IAPStatus status) {
        return int32_t(status) >= int32_t(IAPStatus::Processed);
    }
};

using IAPContext = engine::OrderedMap<std::string, std::string>;

/// One store purchase, from the offer's impression to the grant of its content. Records are
/// shared objects: a flow that finds one in the pending list changes that very record, and
/// `Clone` is the only way to a separate copy.
class IAPPurchaseData {
public:
    IAPContext Context;
    IAPStatus status = IAPStatus::Created;
    std::string iapAttemptId;
    /// The record's identity in the pending list.
    std::string funnelId;
    std::string productId;
    std::string currencyCode;
    double localizedPrice = 0;
    /// -1 when the currency has no rate.
    float amountInUsd = -1;
    std::string source;
    std::string location;
    bool isRestoredPurchase = false;
    bool isRecoveredPurchase = false;
    bool s2sAdjustRevenue = false;
    /// What the store delivered with the reported purchase; empty until then.
    std::string storePayload;
    std::string transactionId;
    std::string errorMessage;
    int32_t errorCode = IAPErrorCodes::NO_ERROR;

    static constexpr int32_t quantity = 1;

    bool IsPaid() const { return IAPResultUtil::IsPaid(status) || !storePayload.empty(); }
    std::shared_ptr<IAPPurchaseData> Clone() const {
        return std::make_shared<IAPPurchaseData>(*this);
    }
    /// Same funnel id.
    bool Equals(const IAPPurchaseData& other) const { return funnelId == other.funnelId; }
    /// The same purchase: same product and the same context, whatever the funnel.
    bool IsSame(const IAPPurchaseData* other) const;
    /// The record as the flat JSON writer writes it.
    std::string ToString() const;

private:
    REFLECT(IAPPurchaseData);
};

using IAPPurchaseDataPtr = std::shared_ptr<IAPPurchaseData>;

/// The purchases not yet finished and the lifetime amount spent, kept in the player's data so
/// that no purchase is lost when the application stops. Every change of the pending list is
/// written at once, and answers whether it reached the disk.
class IAPPersistantData {
public:
    static constexpr const char* IN_PROGRESS_KEY = "IAP_IN_PROGRESS_CACHE_KEY";
    static constexpr const char* TOTAL_AMOUNT_KEY = "IAP_TOTAL_AMOUNT";

    explicit IAPPersistantData(data::DataCache* dataCache);

    const std::vector<IAPPurchaseDataPtr>& GetInProgress() const { return _iapInProgress; }
    /// The first pending record of the product; null for none.
    IAPPurchaseDataPtr GetInProgressById(const std::string& productId) const;
    /// The first pending record that is the same purchase as `record`.
    IAPPurchaseDataPtr GetExistingInProgress(const IAPPurchaseData& record) const;
    /// The last pending record of the product whose payload is empty or is `payload`.
    IAPPurchaseDataPtr GetInProgressByPurchasedProduct(const std::string& productId,
                                                       const std::string& payload) const;
    /// Replaces the records of its funnel by a copy of it, and saves. False when the list could
    /// not be written (a full disk); the copy is kept in memory all the same.
    bool SetInProgress(const IAPPurchaseData& record);
    /// Saves the pending list as it stands (its records were changed in place).
    bool SaveInProgress();
    bool RemoveInProgress(const std::string& funnelId);

    float TotalAmount() const { return _totalAmount; }
    float SetIapLtv(float amount);
    float IncreaseIapLtv(float amount);
    void DeleteData();

private:
    bool Save();

    data::DataCache* _dataCache;
    std::vector<IAPPurchaseDataPtr> _iapInProgress;
    float _totalAmount = 0;
};

}  // namespace pellwick::iap
