/*
 * Turns the ads enumerations and provider answers into text and analytics parameters. The
 * registrations at the end supply the names that NameOf looks up, and AdResponse::ToString uses
 * them in turn for its status. AdResponse::ToDictionary builds the analytics map and lets
 * MergeKeepingExisting add the custom fields last, so that the response's own values win.
 */
#include "shop/ads/service/ad_types.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace pellwick::ads {

namespace {

// Finds the name registered for the value's number, so the enumeration needs a REGISTER_TYPE block
// below that lists the value. A new enumerator has to be added there as well as in the header.
template <class E>
std::string EnumText(E value) {
    return std::string(engine::TypeOf<E>().EnumNameOf(int64_t(value)));
}

}  // namespace

std::string NameOf(AD_TYPE type) { return EnumText(type); }
std::string NameOf(AD_STATUS status) { return EnumText(status); }
std::string NameOf(ACTION action) { return EnumText(action); }
std::string NameOf(STATUS status) { return EnumText(status); }

// The four shared answers are each built on their first call and live until the process ends, so
// callers may keep the reference. They are const: to add an error message or a network name, copy
// one or build a new response.
const AdResponse& AdResponse::Success() {
    static const AdResponse response(AD_STATUS::SUCCESS);
    return response;
}
const AdResponse& AdResponse::SuccessReward() {
    static const AdResponse response(AD_STATUS::SUCCESS_REWARD);
    return response;
}
const AdResponse& AdResponse::FailureRetryable() {
    static const AdResponse response(AD_STATUS::FAILURE_RETRYABLE);
    return response;
}
const AdResponse& AdResponse::FailureDefinite() {
    static const AdResponse response(AD_STATUS::FAILURE_DEFINITE);
    return response;
}

ContextMap AdResponse::ToDictionary(bool withRevenue) const {
    ContextMap map;
    // Stored as a number, unlike in ToString: a earned reward gives 5 here and "SUCCESS_REWARD"
    // there.
    map["status"] = int32_t(status);
    map["ad_unit_identifier"] = adUnitIdentifier;
    map["ad_format"] = adFormat;
    map["mediation_name"] = mediationName;
    map["network_name"] = networkName;
    map["network_placement"] = networkPlacement;
    map["placement"] = placement;
    map["creative_identifier"] = creativeIdentifier;
    map["error_message"] = errorMessage;
    map["error_code_name"] = errorCodeName;
    map["error_code"] = errorCode;
    // Without revenue both keys are absent rather than zero, so a custom field called
    // "usd_revenue" or "currency" would then be let in by the merge below.
    if (withRevenue) {
        map["usd_revenue"] = revenue;
        map["currency"] = currency;
    }
    // Must come after the fixed fields: a custom "status" is dropped because the key is already
    // there. Empty texts count as present too, so a custom "placement" does not fill in an empty
    // one.
    MergeKeepingExisting(map, customFields);
    return map;
}

std::string AdResponse::ToString() const {
    return fmt::format(
        "Status: {0} | AdUnitId: {1} | AdFormat: {2} | Network: {3} | NetworkPlacement: {4} | "
        "Placement: {5} | CreativeIdentifier: {6} | Revenue: {7} | Error: {8} ({9})",
        NameOf(status), adUnitIdentifier, adFormat, networkName, networkPlacement, placement,
        creativeIdentifier, revenue, errorMessage, errorCodeName);
}

// For example, {a: 1} merged with {a: 2, b: 3} becomes {a: 1, b: 3}.
void MergeKeepingExisting(ContextMap& into, const ContextMap& from) {
    for (const auto& [key, value] : from) {
        if (into.find(key) == into.end()) into[key] = value;
    }
}

REGISTER_TYPE(AD_TYPE) {
    type.FullName("Pellwick.Ads.AD_TYPE");
    type.Value("REWARDED", AD_TYPE::REWARDED);
    type.Value("INTERSTITIAL", AD_TYPE::INTERSTITIAL);
    type.Value("BANNER", AD_TYPE::BANNER);
    type.Value("CROSS_PROMOTION", AD_TYPE::CROSS_PROMOTION);
    type.Value("NONE", AD_TYPE::NONE);
}

// IsSuccess tests the lowest bit: 1 and 5 pass, 2 and 6 do not. A new outcome needs an odd number
// if it is a success and an even one if not.
REGISTER_TYPE(AD_STATUS) {
    type.FullName("Pellwick.Ads.AD_STATUS");
    type.Value("SUCCESS", AD_STATUS::SUCCESS);
    type.Value("FAILURE_DEFINITE", AD_STATUS::FAILURE_DEFINITE);
    type.Value("SUCCESS_REWARD", AD_STATUS::SUCCESS_REWARD);
    type.Value("FAILURE_RETRYABLE", AD_STATUS::FAILURE_RETRYABLE);
}

REGISTER_TYPE(ACTION) {
    type.FullName("Pellwick.Ads.ACTION");
    type.Value("DISPLAY", ACTION::DISPLAY);
    type.Value("LOAD", ACTION::LOAD);
}

REGISTER_TYPE(BannerPosition) {
    type.FullName("Pellwick.Ads.BannerPosition");
    type.Value("BOTTOM", BannerPosition::BOTTOM);
    type.Value("TOP", BannerPosition::TOP);
}

// Analytics event names begin with these values in lower case, so changing a text here can rename
// events.
REGISTER_TYPE(STATUS) {
    type.FullName("Pellwick.Ads.STATUS");
    type.Value("SPAMMING", STATUS::SPAMMING);
    type.Value("REQUEST", STATUS::REQUEST);
    type.Value("SHOULD", STATUS::SHOULD);
    type.Value("READY", STATUS::READY);
    type.Value("NOT_READY", STATUS::NOT_READY);
    type.Value("START_LOAD_BEFORE", STATUS::START_LOAD_BEFORE);
    type.Value("FAILED_LOAD_BEFORE", STATUS::FAILED_LOAD_BEFORE);
    type.Value("SUCCESS_LOAD_BEFORE", STATUS::SUCCESS_LOAD_BEFORE);
    type.Value("START", STATUS::START);
    type.Value("RETRY", STATUS::RETRY);
    type.Value("FAILED", STATUS::FAILED);
    type.Value("PAID", STATUS::PAID);
    type.Value("SUCCESS", STATUS::SUCCESS);
    type.Value("SKIPPED", STATUS::SKIPPED);
    type.Value("GOT_REWARD_FOR", STATUS::GOT_REWARD_FOR);
    type.Value("FORCED_REWARD_FOR", STATUS::FORCED_REWARD_FOR);
    type.Value("GET_REWARD_BUTTON_CLICK_WHILE", STATUS::GET_REWARD_BUTTON_CLICK_WHILE);
    type.Value("DISPLAY_WAITING_FOR_REWARD_POPUP_WHILE",
               STATUS::DISPLAY_WAITING_FOR_REWARD_POPUP_WHILE);
    type.Value("DISPLAY_CLAIM_REWARD_BUTTON_WHILE", STATUS::DISPLAY_CLAIM_REWARD_BUTTON_WHILE);
    type.Value("CLOSE_WAITING_REWARD_POPUP_FOR", STATUS::CLOSE_WAITING_REWARD_POPUP_FOR);
    type.Value("REWARDED_BUTTON_IMPRESSION", STATUS::REWARDED_BUTTON_IMPRESSION);
}

}  // namespace pellwick::ads
