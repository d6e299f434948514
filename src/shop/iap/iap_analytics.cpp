/*
 * Turns a purchase record into one analytics event chosen by the record's status. The parameters
 * are built first, in a set borrowed from the analytics pool; a processed record then goes out as
 * the revenue event and other statuses as a plain named event. The set goes back to the pool after
 * the send, so it must not be used beyond that point.
 */
#include "shop/iap/iap_analytics.h"

#include "analytics/analytics_service.h"
#include "shop/iap/iap_config.h"

namespace pellwick::iap {

namespace {

// Processed has no name because SendPurchaseAnalytics sends it as the revenue event. With no
// default case, compiler switch warnings can point out a status added later.
const char* EventName(IAPStatus status) {
    switch (status) {
        case IAPStatus::Created:
            return IAPAnalytics::ANALYTICS_EVENT_IMPRESSION_PURCHASE;
        case IAPStatus::Triggered:
            return IAPAnalytics::ANALYTICS_EVENT_TRIGGERED_PURCHASE;
        case IAPStatus::Started:
            return IAPAnalytics::ANALYTICS_EVENT_START_PURCHASE;
        case IAPStatus::Failure:
            return IAPAnalytics::ANALYTICS_EVENT_FAILED_PURCHASE;
        case IAPStatus::SuccessPayment:
            return IAPAnalytics::ANALYTICS_EVENT_PAID_PURCHASE;
        case IAPStatus::Collected:
            return IAPAnalytics::ANALYTICS_EVENT_COLLECTED_PURCHASE;
        case IAPStatus::Processed:
            break;
    }
    return nullptr;
}

// The flags are sent as the words "true" and "false", not as booleans.
const char* TrueOrFalse(bool value) { return value ? "true" : "false"; }

}  // namespace

std::unique_ptr<analytics::AnalyticsParameters> IAPAnalytics::GetAdditionalParameters(
    const IAPPurchaseData& record) const {
    auto set = analytics::AnalyticsService::ParamDictPool().GetOne();
    auto& p = *set;
    p[ANALYTICS_ATTRIBUTE_FUNNEL_ID] = record.funnelId;
    p[ANALYTICS_ATTRIBUTE_IAP_ATTEMPT_ID] = record.iapAttemptId;
    p[ANALYTICS_ATTRIBUTE_PRODUCT_ID] = record.productId;
    p[ANALYTICS_ATTRIBUTE_QUANTITY] = int32_t{IAPPurchaseData::quantity};
    p[ANALYTICS_ATTRIBUTE_LOCATION] = record.location;
    p[ANALYTICS_ATTRIBUTE_PURCHASE_SOURCE_BUTTON] = record.source;
    // A product the configuration does not know still sends the product type parameter, as an
    // empty text.
    const IAPProduct* product = _config.GetProductById(record.productId);
    p[ANALYTICS_ATTRIBUTE_PRODUCT_TYPE] = std::string(product ? NameOf(product->Type()) : "");
    p[ANALYTICS_ATTRIBUTE_STS_ADJUST_REVENUE] = std::string(TrueOrFalse(record.s2sAdjustRevenue));
    p[ANALYTICS_ATTRIBUTE_RECOVERY] = std::string(TrueOrFalse(record.isRecoveredPurchase));
    p[ANALYTICS_ATTRIBUTE_RESTORE] = std::string(TrueOrFalse(record.isRestoredPurchase));
    // Without a currency code the price parameters are left out altogether, since an amount
    // without its currency says nothing. With one, a price of 4.99 is sent as about 499.
    if (!record.currencyCode.empty()) {
        p[ANALYTICS_ATTRIBUTE_CURRENCY_CODE] = record.currencyCode;
        // Hundredths of the currency's unit.
        const double hundredths = record.localizedPrice * 100;
        p[ANALYTICS_ATTRIBUTE_UNIT_PRICE] = hundredths;
        p[ANALYTICS_ATTRIBUTE_IAP_REVENUE] = hundredths;
        p[ANALYTICS_ATTRIBUTE_IAP_TOTAL] = hundredths;
    }
    // The amount in dollars does not depend on the currency code above. It too is sent in
    // hundredths, and is left out when zero or negative.
    if (record.amountInUsd > 0) p[ANALYTICS_ATTRIBUTE_USD_TOTAL] = record.amountInUsd * 100.0f;
    if (!record.transactionId.empty())
        p[ANALYTICS_ATTRIBUTE_IAP_TRANSACTION_ID] = record.transactionId;
    // The parameter is present only when an error was recorded; 0 stands for none.
    if (record.errorCode != 0) p[ANALYTICS_ATTRIBUTE_ERROR_CODE] = record.errorCode;
    // A context key never replaces a parameter of the record.
    for (const auto& [key, value] : record.Context) p.try_emplace(key, value);
    return set;
}

void IAPAnalytics::SendPurchaseAnalytics(const IAPPurchaseData& record) {
    // Leaves before a set is taken from the pool, so there is nothing to give back.
    if (!_analyticsService) return;
    auto parameters = GetAdditionalParameters(record);
    if (record.status == IAPStatus::Processed) {
        // The total is read from the stored data at the moment of sending, so a change to it
        // reaches this event only if made before the call.
        _analyticsService->SendIapEvent(record.transactionId, "", record.funnelId, record.productId,
                                        record.location, IAPPurchaseData::quantity,
                                        record.currencyCode, record.localizedPrice,
                                        record.amountInUsd, _persistantData.TotalAmount(),
                                        record.s2sAdjustRevenue, parameters.get());
    } else if (const char* name = EventName(record.status)) {
        _analyticsService->SendEvent(name, 1, parameters.get());
    }
    // The service was lent a plain pointer, so the set is returned only after the send. A status
    // without an event name comes through here too, and its set is not lost.
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

}  // namespace pellwick::iap
