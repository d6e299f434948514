#pragma once

#include <cstdint>
#include <string>

#include "analytics/analytics_parameters.h"
#include "engine/object/callback.h"

namespace pellwick::ads {

/// The kinds of ad the package knows.
enum class AD_TYPE : int32_t {
    REWARDED = 0,
    INTERSTITIAL = 1,
    BANNER = 2,
    CROSS_PROMOTION = 3,
    NONE = 4
};

/// The outcome of a load or a display; odd values are successes.
enum class AD_STATUS : int32_t {
    SUCCESS = 1,
    FAILURE_DEFINITE = 2,
    SUCCESS_REWARD = 5,
    FAILURE_RETRYABLE = 6,
};

/// Whether an analytics step belongs to a display or to a load.
enum class ACTION : int32_t { DISPLAY = 0, LOAD = 1 };

enum class BannerPosition : int32_t { BOTTOM = 0, TOP = 1 };

/// Where in its life an ad was when an analytics event fired; the event's name begins with this
/// value in lower case.
enum class STATUS : int32_t {
    SPAMMING = 0,
    REQUEST = 1,
    SHOULD = 2,
    READY = 3,
    NOT_READY = 4,
    START_LOAD_BEFORE = 5,
    FAILED_LOAD_BEFORE = 6,
    SUCCESS_LOAD_BEFORE = 7,
    START = 8,
    RETRY = 9,
    FAILED = 10,
    PAID = 11,
    SUCCESS = 12,
    SKIPPED = 13,
    GOT_REWARD_FOR = 14,
    FORCED_REWARD_FOR = 15,
    GET_REWARD_BUTTON_CLICK_WHILE = 16,
    DISPLAY_WAITING_FOR_REWARD_POPUP_WHILE = 17,
    DISPLAY_CLAIM_REWARD_BUTTON_WHILE = 18,
    CLOSE_WAITING_REWARD_POPUP_FOR = 19,
    REWARDED_BUTTON_IMPRESSION = 20,
};

/// The registered name of an enumeration value ("REWARDED").
std::string NameOf(AD_TYPE type);
std::string NameOf(AD_STATUS status);
std::string NameOf(ACTION action);
std::string NameOf(STATUS status);

inline bool IsSuccess(AD_STATUS status) { return (int32_t(status) & 1) != 0; }

using ContextMap = analytics::AnalyticsParameters;

/// What an ads provider answers to a load or a display: the outcome and what the network told
/// of the ad. A plain value; the four shared answers carry only their status.
struct AdResponse {
    AD_STATUS status = AD_STATUS::FAILURE_RETRYABLE;
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string mediationName;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;
    std::string currency;
    std::string errorMessage;
    std::string errorCodeName;
    int32_t errorCode = 0;
    ContextMap customFields;

    AdResponse() = default;
    explicit AdResponse(AD_STATUS status) : status(status) {}
    AdResponse(AD_STATUS status, std::string errorMessage)
        : status(status), errorMessage(std::move(errorMessage)) {}

    static const AdResponse& Success();
    static const AdResponse& SuccessReward();
    static const AdResponse& FailureRetryable();
    static const AdResponse& FailureDefinite();

    bool IsSuccessOrReward() const { return IsSuccess(status); }
    /// The analytics view of the response: its fields under lower snake case names, the
    /// revenue only when asked, then the custom fields that add new keys.
    ContextMap ToDictionary(bool withRevenue) const;
    std::string ToString() const;
};

/// The handler types of the ads events.
struct AdsDelegate {
    using OnInterstitialLoaded = engine::Callback<void(const AdResponse&)>;
    using OnRewardedLoaded = engine::Callback<void(const AdResponse&)>;
    using OnBannerLoaded = engine::Callback<void(const AdResponse&)>;
    using OnInterstitialStarted = engine::Callback<void(const std::string& location)>;
    using OnRewardedStarted = engine::Callback<void(const std::string& location)>;
    using OnBannerStarted = engine::Callback<void(const std::string& location)>;
    using OnInterstitialClosed =
        engine::Callback<void(const std::string& location, const AdResponse&)>;
    using OnRewardedClosed = engine::Callback<void(const std::string& location, const AdResponse&)>;
    using OnBannerClosed = engine::Callback<void(const AdResponse&)>;
    using OnAdDisplayPaid = engine::Callback<void(const AdResponse&)>;
    using OnAdTypeDisplayPaid = engine::Callback<void(AD_TYPE, const AdResponse&)>;
};

/// Merges `from` into `into`: keys already present keep their values.
void MergeKeepingExisting(ContextMap& into, const ContextMap& from);

}  // namespace pellwick::ads
