#pragma once

#include <string>

#include "shop/ads/service/ad_types.h"

namespace pellwick::ads {

/// What analytics hears about a single ad: either one request to show or one try at loading. The
/// controllers fill it step by step and hand it to the ad analytics at each step.
struct AdData {
    ContextMap context;
    int32_t index = 0;
    int32_t numberOfSpams = 0;
    float value = 1;
    float time = 0;
    double revenue = 0;
    std::string placement;
    std::string adUnitIdentifier;
    std::string networkName;
    std::string currency;
    std::string mediationName;
    std::string funnelId;
    std::string location;
    std::string error;
    bool comingFromRewarded = false;
    bool forceShouldDisplay = false;
    bool rewardedButtonInteractable = false;
    AD_TYPE adType = AD_TYPE::REWARDED;
    STATUS status = STATUS::REQUEST;
    AD_STATUS adStatus = AD_STATUS::FAILURE_RETRYABLE;
    ACTION action = ACTION::DISPLAY;

    AdData() = default;
    /// An empty funnel id is replaced by the UTC time in Unix seconds, "_" and a new GUID of
    /// 32 hexadecimal digits.
    AdData(std::string location, AD_TYPE adType, ACTION action, std::string funnelId,
           const ContextMap* context, bool forceShouldDisplay);

    void MigrateFromAdResponse(const AdResponse& response);
};

}  // namespace pellwick::ads
