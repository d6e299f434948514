/*
 * Turns the steps of an ad's load or display into analytics events and keeps a count of successful
 * displays per kind. SendAdEvent is the common path: GetContextParameters fills a pooled map,
 * noting when a funnel began and timing later steps against it, and SuccessDisplayAd,
 * SendPaidEvent and the rewarded outcomes build on it. The counts are read from the local cache on
 * construction and written back after a successful display. The second class reports the network's
 * notices and ties each to the last load triggered for its kind.
 */
#include "shop/ads/analytics/ads_analytics_controller.h"

#include <algorithm>
#include <cctype>

#include "data/data_cache_local.h"
#include "engine/base/log.h"
#include "engine/text/guid.h"
#include "engine/time/clock.h"

namespace pellwick::ads {

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter of the lambda matters: std::tolower is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

float RealtimeSinceStartup() { return float(engine::Clock::UnscaledTime()); }

constexpr AD_TYPE kCountedKinds[] = {AD_TYPE::INTERSTITIAL, AD_TYPE::REWARDED, AD_TYPE::BANNER};

}  // namespace

AdsAnalyticsController::AdsAnalyticsController(analytics::AnalyticsService* analytics,
                                               data::DataCacheLocal* dataCache)
    : _analytics(analytics), _dataCache(dataCache) {
    if (_dataCache) _adCounts = _dataCache->GetDictionary<int32_t, int32_t>(CACHE_KEY);
    // A null result, or no cache at all, becomes an empty map, so the other methods can use
    // _adCounts without testing it.
    if (!_adCounts) _adCounts = std::make_shared<engine::OrderedMap<int32_t, int32_t>>();
    for (AD_TYPE kind : kCountedKinds) {
        // Stored counts stay as they are; a kind that has none begins at 0.
        if (_adCounts->find(int32_t(kind)) == _adCounts->end()) (*_adCounts)[int32_t(kind)] = 0;
    }
}

std::string AdsAnalyticsController::Stringify(STATUS status, ACTION action) {
    // Underscores in the action's name stay in the event name, whereas GetContextParameters turns
    // them into spaces for its parameter.
    std::string actionName = Lower(NameOf(action));
    return Lower(NameOf(status)) + " " + actionName;
}

std::string AdsAnalyticsController::GetFullEventName(const AdData& adData) {
    return Stringify(adData.status, adData.action) + " " + Lower(NameOf(adData.adType));
}

void AdsAnalyticsController::GetContextParameters(AdData& adData,
                                                  analytics::AnalyticsParameters& parameters) {
    // Start times are keyed by funnel id, with displays apart from all other actions. A display
    // counts from REQUEST, the rest from START: START at 10.0 s and FAILED at 12.5 s give a
    // duration of 2.5.
    const float now = RealtimeSinceStartup();
    auto& starts = adData.action == ACTION::DISPLAY ? _startDisplayTime : _startLoadTime;
    const STATUS startStep = adData.action == ACTION::DISPLAY ? STATUS::REQUEST : STATUS::START;
    // Stored before the lookup, so the starting step itself reports 0; a funnel whose start was
    // not noted reports -1.
    if (adData.status == startStep) starts[adData.funnelId] = now;
    const auto found = starts.find(adData.funnelId);
    const float duration = found == starts.end() ? -1.0f : now - found->second;

    if (adData.adType == AD_TYPE::INTERSTITIAL) {
        parameters["coming_from_rewarded"] = adData.comingFromRewarded;
        parameters["force_should_display"] = adData.forceShouldDisplay;
    }
    if (adData.status == STATUS::REWARDED_BUTTON_IMPRESSION)
        parameters["rewarded_button_interactable"] = adData.rewardedButtonInteractable;
    std::string action = Lower(NameOf(adData.action));
    std::replace(action.begin(), action.end(), '_', ' ');
    parameters["ad_event_status"] = Lower(NameOf(adData.status));
    parameters["ad_event_action"] = action;
    parameters["ad_type"] = Lower(NameOf(adData.adType));
    parameters["duration"] = duration;
    parameters["funnel_id"] = adData.funnelId;
    parameters["nb_spams"] = adData.numberOfSpams;
    parameters["index"] = adData.index;
    // adData.time is in seconds and is sent in milliseconds, 1.25 as 1250.
    parameters["response time"] = adData.time * 1000.0f;
    parameters["error"] = adData.error;
    if (!adData.location.empty()) parameters["location"] = adData.location;
    // Merged last, once the fixed parameters are in place, so that on a shared key they stand
    // against the caller's context.
    MergeKeepingExisting(parameters, adData.context);
}

void AdsAnalyticsController::SendAdEvent(AdData& adData) {
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    GetContextParameters(adData, *parameters);
    if (_analytics) _analytics->SendEvent(GetFullEventName(adData), adData.value, parameters.get());
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

void AdsAnalyticsController::SuccessDisplayAd(AdData& adData) {
    // With 4 displays stored, the event carries the value 4, while the user property and the saved
    // count become 5.
    int32_t& count = (*_adCounts)[int32_t(adData.adType)];
    adData.value = float(count);
    ++count;
    if (_analytics) _analytics->SetUserProperty(Lower(NameOf(adData.adType)) + " count", count);
    SendAdEvent(adData);
    Save();
}

void AdsAnalyticsController::SendPaidEvent(AdData& adData) {
    SendAdEvent(adData);
    // A second map is needed because SendAdEvent has already returned its own to the pool.
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    GetContextParameters(adData, *parameters);
    if (_analytics) {
        _analytics->SendAdEvent("ad_paid", adData.mediationName, adData.revenue, adData.currency,
                                adData.networkName, adData.adUnitIdentifier, adData.placement,
                                parameters.get());
    }
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

void AdsAnalyticsController::HandleRewardedAnalytics(AdData& adData) {
    // Depends on adStatus, which DisplayAd copies from the response right before this call. Other
    // kinds are ignored even when they earned a reward, as an interstitial shown in place of a
    // rewarded ad can.
    if (adData.adType != AD_TYPE::REWARDED) return;
    if (adData.adStatus == AD_STATUS::SUCCESS_REWARD) {
        GotRewardForDisplayAd(adData);
    } else if (adData.adStatus == AD_STATUS::SUCCESS) {
        SkippedDisplayAd(adData);
    }
}

void AdsAnalyticsController::SkippedDisplayAd(AdData& adData) {
    adData.status = STATUS::SKIPPED;
    SendAdEvent(adData);
}

void AdsAnalyticsController::GotRewardForDisplayAd(AdData& adData) {
    adData.status = STATUS::GOT_REWARD_FOR;
    SendAdEvent(adData);
}

std::optional<analytics::AnalyticsService::Lock> AdsAnalyticsController::AddLock() {
    if (!_analytics) return std::nullopt;
    return _analytics->AddLock();
}

void AdsAnalyticsController::RemoveLock(analytics::AnalyticsService::Lock& lock) {
    if (_analytics) _analytics->RemoveLock(lock);
}

void AdsAnalyticsController::Save() {
    if (_dataCache) _dataCache->SetDictionary(CACHE_KEY, _adCounts);
}

int32_t AdsAnalyticsController::Count(AD_TYPE type) const {
    const auto found = _adCounts->find(int32_t(type));
    return found == _adCounts->end() ? 0 : found->second;
}

// ---- SDK notices ---------------------------------------------------------------------------

SdkAdsAnalyticsController::SdkAdsAnalyticsController(analytics::AnalyticsService* analytics,
                                                     std::string providerName)
    : _analytics(analytics), _providerName(std::move(providerName)) {}

const std::string& SdkAdsAnalyticsController::FunnelId(AD_TYPE type) const {
    // Static, because the method returns a reference and needs something lasting to refer to
    // before the first load of a kind.
    static const std::string none;
    const auto found = _funnelIdMap.find(type);
    return found == _funnelIdMap.end() ? none : found->second;
}

void SdkAdsAnalyticsController::Send(std::string_view name, AD_TYPE type, ContextMap parameters) {
    // These three keys are written over whatever the caller's map holds under them. The kind goes
    // out as its number here, whereas the other class sends the lower-case name.
    parameters["ad_type"] = int32_t(type);
    parameters["funnel_id"] = FunnelId(type);
    parameters["provider_name"] = _providerName;
    if (_analytics) _analytics->SendEvent("sdk_" + std::string(name), 1, &parameters);
}

void SdkAdsAnalyticsController::LoadTriggeredEvent(AD_TYPE type) {
    // The new id is stored before the send, so load_triggered and the notices of this kind after
    // it share one funnel until the next load begins.
    _funnelIdMap[type] = engine::Guid::NewGuid().ToString("N");
    Send("load_triggered", type, {});
}
void SdkAdsAnalyticsController::DisplayTriggeredEvent(AD_TYPE type) {
    Send("display_triggered", type, {});
}
void SdkAdsAnalyticsController::OnLoadSuccessEvent(AD_TYPE type, ContextMap parameters) {
    Send("load_success", type, std::move(parameters));
}
void SdkAdsAnalyticsController::OnLoadFailedEvent(AD_TYPE type, ContextMap parameters) {
    Send("load_failed", type, std::move(parameters));
}
void SdkAdsAnalyticsController::OnDisplayStartedEvent(AD_TYPE type, ContextMap parameters) {
    Send("display_started", type, std::move(parameters));
}
void SdkAdsAnalyticsController::OnDisplaySuccessEvent(AD_TYPE type, ContextMap parameters) {
    Send("display_success", type, std::move(parameters));
}
void SdkAdsAnalyticsController::OnDisplayFailedEvent(AD_TYPE type, ContextMap parameters) {
    Send("display_failed", type, std::move(parameters));
}
void SdkAdsAnalyticsController::OnDisplayRewardedEvent(AD_TYPE type, ContextMap parameters) {
    Send("display_rewarded", type, std::move(parameters));
}
void SdkAdsAnalyticsController::OnDisplayClickedEvent(AD_TYPE type, ContextMap parameters) {
    Send("display_clicked", type, std::move(parameters));
}
void SdkAdsAnalyticsController::OnDisplayPaidEvent(AD_TYPE type, ContextMap parameters) {
    Send("display_paid", type, std::move(parameters));
}

}  // namespace pellwick::ads
