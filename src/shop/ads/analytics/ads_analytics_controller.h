#pragma once

#include <memory>
#include <string>

#include "analytics/analytics_service.h"
#include "engine/base/ordered_map.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "shop/ads/controllers/ad_data.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::ads {

/// Reports each step of an ad's life as one analytics event named after the step, the action
/// and the kind ("success display interstitial"), with parameters that tie a funnel together
/// and time it; counts successful displays per kind on the device ("ADS_EVENTS_COUNT") and
/// sends the revenue events. Made by the ads service at each start. Main thread only.
class AdsAnalyticsController : public engine::Object {
public:
    static constexpr const char* CACHE_KEY = "ADS_EVENTS_COUNT";

    /// Reads the counts; either service may be null, which sends or keeps nothing.
    AdsAnalyticsController(analytics::AnalyticsService* analytics, data::DataCacheLocal* dataCache);

    void SendAdEvent(AdData& adData);
    /// Counts the display (the event's value is the count before it), updates the user
    /// property "<kind> count", sends and saves.
    void SuccessDisplayAd(AdData& adData);
    /// The step event, then the "ad_paid" revenue event.
    void SendPaidEvent(AdData& adData);
    /// After a rewarded display: GOT_REWARD_FOR when the reward was earned, SKIPPED when the
    /// video was closed without it, nothing after a failure.
    void HandleRewardedAnalytics(AdData& adData);
    void SkippedDisplayAd(AdData& adData);
    void GotRewardForDisplayAd(AdData& adData);
    /// Holds analytics records back until the lock is removed; none without the hub.
    std::optional<analytics::AnalyticsService::Lock> AddLock();
    void RemoveLock(analytics::AnalyticsService::Lock& lock);
    void Save();

    int32_t Count(AD_TYPE type) const;

    static std::string GetFullEventName(const AdData& adData);
    static std::string Stringify(STATUS status, ACTION action);

private:
    void GetContextParameters(AdData& adData, analytics::AnalyticsParameters& parameters);

    engine::Ref<analytics::AnalyticsService> _analytics;
    engine::Ref<data::DataCacheLocal> _dataCache;
    std::shared_ptr<engine::OrderedMap<int32_t, int32_t>> _adCounts;  // by AD_TYPE value
    engine::OrderedMap<std::string, float> _startDisplayTime;
    engine::OrderedMap<std::string, float> _startLoadTime;
};

/// Reports the ad network's own notices as "sdk_" events, each tied to the latest load funnel
/// of its kind. Made by the mediation bridge; may be called from the notices' thread, since
/// the hub queues what it is given.
class SdkAdsAnalyticsController : public engine::Object {
public:
    SdkAdsAnalyticsController(analytics::AnalyticsService* analytics, std::string providerName);

    void LoadTriggeredEvent(AD_TYPE type);
    void DisplayTriggeredEvent(AD_TYPE type);
    void OnLoadSuccessEvent(AD_TYPE type, ContextMap parameters);
    void OnLoadFailedEvent(AD_TYPE type, ContextMap parameters);
    void OnDisplayStartedEvent(AD_TYPE type, ContextMap parameters);
    void OnDisplaySuccessEvent(AD_TYPE type, ContextMap parameters);
    void OnDisplayFailedEvent(AD_TYPE type, ContextMap parameters);
    void OnDisplayRewardedEvent(AD_TYPE type, ContextMap parameters);
    void OnDisplayClickedEvent(AD_TYPE type, ContextMap parameters);
    void OnDisplayPaidEvent(AD_TYPE type, ContextMap parameters);

    const std::string& FunnelId(AD_TYPE type) const;

private:
    void Send(std::string_view name, AD_TYPE type, ContextMap parameters);

    engine::Ref<analytics::AnalyticsService> _analytics;
    engine::OrderedMap<AD_TYPE, std::string> _funnelIdMap;
    std::string _providerName;
};

}  // namespace pellwick::ads
