#pragma once

#include <memory>

#include "analytics/analytics_parameters.h"
#include "shop/iap/iap_purchase_data.h"

namespace pellwick::analytics {
class AnalyticsService;
}

namespace pellwick::iap {

class IAPConfig;

/// Reports each state of a store purchase to the analytics hub: one named event per state,
/// and the hub's revenue event once a record is processed. Every event of one purchase carries
/// the same parameters, so that its steps join by funnel and attempt id.
class IAPAnalytics {
public:
    static constexpr const char* ANALYTICS_ATTRIBUTE_FUNNEL_ID = "funnel_id";
    static constexpr const char* ANALYTICS_ATTRIBUTE_IAP_ATTEMPT_ID = "iap_attempt_id";
    static constexpr const char* ANALYTICS_ATTRIBUTE_PRODUCT_ID = "product_id";
    static constexpr const char* ANALYTICS_ATTRIBUTE_QUANTITY = "quantity";
    static constexpr const char* ANALYTICS_ATTRIBUTE_LOCATION = "location";
    static constexpr const char* ANALYTICS_ATTRIBUTE_PURCHASE_SOURCE_BUTTON =
        "purchase_source_button";
    static constexpr const char* ANALYTICS_ATTRIBUTE_PRODUCT_TYPE = "product_type";
    static constexpr const char* ANALYTICS_ATTRIBUTE_STS_ADJUST_REVENUE = "s2s_adjust_revenue";
    static constexpr const char* ANALYTICS_ATTRIBUTE_RECOVERY = "recovery";
    static constexpr const char* ANALYTICS_ATTRIBUTE_RESTORE = "restore";
    static constexpr const char* ANALYTICS_ATTRIBUTE_CURRENCY_CODE = "currency_code";
    static constexpr const char* ANALYTICS_ATTRIBUTE_UNIT_PRICE = "unit_price";
    static constexpr const char* ANALYTICS_ATTRIBUTE_IAP_REVENUE = "iap_revenue";
    static constexpr const char* ANALYTICS_ATTRIBUTE_IAP_TOTAL = "iap_total";
    static constexpr const char* ANALYTICS_ATTRIBUTE_USD_TOTAL = "usd_total";
    static constexpr const char* ANALYTICS_ATTRIBUTE_IAP_TRANSACTION_ID = "iap_transaction_id";
    static constexpr const char* ANALYTICS_ATTRIBUTE_ERROR_CODE = "error_code";

    static constexpr const char* ANALYTICS_EVENT_IMPRESSION_PURCHASE = "impression purchase";
    static constexpr const char* ANALYTICS_EVENT_TRIGGERED_PURCHASE = "triggered purchase";
    static constexpr const char* ANALYTICS_EVENT_START_PURCHASE = "start purchase";
    static constexpr const char* ANALYTICS_EVENT_FAILED_PURCHASE = "failed purchase";
    static constexpr const char* ANALYTICS_EVENT_PAID_PURCHASE = "paid purchase";
    static constexpr const char* ANALYTICS_EVENT_COLLECTED_PURCHASE = "collected purchase";

    IAPAnalytics(const IAPConfig& config, const IAPPersistantData& persistantData,
                 analytics::AnalyticsService* analyticsService)
        : _config(config), _persistantData(persistantData), _analyticsService(analyticsService) {}

    void SendPurchaseAnalytics(const IAPPurchaseData& record);
    /// The record's parameters in a set from the hub's pool; give it back after use.
    std::unique_ptr<analytics::AnalyticsParameters> GetAdditionalParameters(
        const IAPPurchaseData& record) const;

private:
    const IAPConfig& _config;
    const IAPPersistantData& _persistantData;
    analytics::AnalyticsService* _analyticsService;
};

}  // namespace pellwick::iap
