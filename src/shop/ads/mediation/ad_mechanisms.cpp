#include "shop/ads/mediation/ad_mechanisms.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/time/clock.h"
#include "shop/ads/analytics/ads_analytics_controller.h"

namespace pellwick::ads {

namespace {

constexpr const char* kEmitter = "AdMechanism";
constexpr float kRewardAfterSeconds = 25;

std::string Invariant(float value) { return fmt::format("{}", value); }

void AddWaterfall(ContextMap& fields, const WaterfallInfo& waterfall) {
    fields["waterfall_info_name"] = waterfall.name;
    fields["waterfall_info_test_name"] = waterfall.testName;
    fields["waterfall_info_latency_millis"] = waterfall.latencyMillis;
}

}  // namespace

AdMechanism::AdMechanism(AD_TYPE adType, SdkAdsAnalyticsController* sdkAnalytics, std::string adId)
    : _adType(adType), _adId(std::move(adId)), _sdkAnalytics(sdkAnalytics) {}

AdMechanism::~AdMechanism() { Dispose(); }

MediationNotices& AdMechanism::Notices() const {
    MediationSdk& sdk = MediationSdk::Instance();
    switch (_adType) {
        case AD_TYPE::INTERSTITIAL:
            return sdk.Interstitial();
        case AD_TYPE::REWARDED:
            return sdk.Rewarded();
        default:
            return sdk.Banner();
    }
}

void AdMechanism::Subscribe() {
    MediationNotices& notices = Notices();
    notices.loaded.Add(this, &AdMechanism::OnLoadedEvent);
    notices.loadFailed.Add(this, &AdMechanism::OnFailedToLoadEvent);
    notices.clicked.Add(this, &AdMechanism::OnClickedEvent);
    notices.revenuePaid.Add(this, &AdMechanism::OnPaidEvent);
    if (_adType == AD_TYPE::BANNER) {
        notices.expanded.Add(this, &AdMechanism::OnDisplayedEvent);
        notices.collapsed.Add(this, &AdMechanism::OnDismissedEvent);
    } else {
        notices.displayed.Add(this, &AdMechanism::OnDisplayedEvent);
        notices.hidden.Add(this, &AdMechanism::OnDismissedEvent);
        notices.displayFailed.Add(this, &AdMechanism::OnFailedToDisplayEvent);
    }
}

void AdMechanism::Dispose() {
    MediationNotices& notices = Notices();
    notices.loaded.Remove(this, &AdMechanism::OnLoadedEvent);
    notices.loadFailed.Remove(this, &AdMechanism::OnFailedToLoadEvent);
    notices.clicked.Remove(this, &AdMechanism::OnClickedEvent);
    notices.revenuePaid.Remove(this, &AdMechanism::OnPaidEvent);
    notices.expanded.Remove(this, &AdMechanism::OnDisplayedEvent);
    notices.collapsed.Remove(this, &AdMechanism::OnDismissedEvent);
    notices.displayed.Remove(this, &AdMechanism::OnDisplayedEvent);
    notices.hidden.Remove(this, &AdMechanism::OnDismissedEvent);
    notices.displayFailed.Remove(this, &AdMechanism::OnFailedToDisplayEvent);
}

std::string AdMechanism::GetErrorMessage(const MediationErrorInfo& error) {
    switch (error.code) {
        case 204:
            return "No fill";
        case -5001:
            return "Ad failed to load";
        case -4205:
            return "Ad failed to display";
        case -1009:
            return "No network";
        case -1001:
            return "Network timeout";
        case -1000:
            return "Network error";
        case -24:
            return "Attempt to show an not loaded yet";
        case -23:
            return "An ad is already being shown";
        default:
            return error.message;
    }
}

AdResponse AdMechanism::ConvertFromAdInfo(const MediationAdInfo& info) {
    AdResponse response;
    response.placement = info.placement;
    response.revenue = info.revenue;
    response.adFormat = info.adFormat;
    response.creativeIdentifier = info.creativeIdentifier;
    response.networkName = info.networkName;
    response.networkPlacement = info.networkPlacement;
    response.adUnitIdentifier = info.adUnitIdentifier;
    response.currency = "USD";
    response.mediationName = MediationSdk::MediationName;
    AddWaterfall(response.customFields, info.waterfallInfo);
    return response;
}

AdResponse AdMechanism::ConvertFromAdInfo(const MediationAdInfo& info, AD_STATUS status) {
    AdResponse response = ConvertFromAdInfo(info);
    response.status = status;
    engine::Log::Info("[ConvertFromAdInfo] " + NameOf(status), kEmitter);
    return response;
}

AdResponse AdMechanism::ConvertFromErrorInfo(const MediationErrorInfo& error) {
    AdResponse response(AD_STATUS::FAILURE_RETRYABLE);
    response.mediationName = MediationSdk::MediationName;
    response.errorCode = error.code;
    response.errorMessage = GetErrorMessage(error);
    response.errorCodeName = error.codeName;
    AddWaterfall(response.customFields, error.waterfallInfo);
    return response;
}

engine::Task<AdResponse> AdMechanism::Load() {
    if (_adId.empty())
        return engine::Task<AdResponse>::FromResult(
            AdResponse(AD_STATUS::FAILURE_DEFINITE, "Ad Id is null"));
    if (IsReady()) return engine::Task<AdResponse>::FromResult(AdResponse::Success());
    // A completed load whose ad is gone (shown elsewhere or expired) must not answer again.
    if (_loadTcs && _loadTcs->IsDone()) _loadTcs.reset();
    if (_loadTcs) return _loadTcs->Task();
    _loadTcs = engine::CompletionSource<AdResponse>();
    const engine::Task<AdResponse> pending = _loadTcs->Task();
    LoadAdFromSdk();
    return pending;
}

engine::Task<AdResponse> AdMechanism::Display() {
    if (_adId.empty())
        return engine::Task<AdResponse>::FromResult(
            AdResponse(AD_STATUS::FAILURE_DEFINITE, "Ad Id is null"));
    if (!IsReady())
        return engine::Task<AdResponse>::FromResult(
            AdResponse(AD_STATUS::FAILURE_RETRYABLE, "Ad is not ready"));
    if (_displayTcs) return _displayTcs->Task();
    _displayTcs = engine::CompletionSource<AdResponse>();
    const engine::Task<AdResponse> pending = _displayTcs->Task();
    _loadTcs.reset();
    DisplayFromSdk();
    return pending;
}

void AdMechanism::OnLoadedEvent(const std::string& adUnitId, const MediationAdInfo& info) {
    if (adUnitId != _adId) return;
    const AdResponse response = ConvertFromAdInfo(info, AD_STATUS::SUCCESS);
    if (_loadTcs) _loadTcs->TrySetResult(response);
    if (_sdkAnalytics) _sdkAnalytics->OnLoadSuccessEvent(_adType, response.ToDictionary(true));
}

void AdMechanism::OnFailedToLoadEvent(const std::string& adUnitId,
                                      const MediationErrorInfo& error) {
    if (adUnitId != _adId) return;
    const AdResponse response = ConvertFromErrorInfo(error);
    OnFailedToLoad(response);
    if (_sdkAnalytics) _sdkAnalytics->OnLoadFailedEvent(_adType, response.ToDictionary(true));
}

void AdMechanism::OnFailedToLoad(const AdResponse& response) {
    if (_loadTcs) {
        _loadTcs->TrySetResult(response);
        _loadTcs.reset();
    }
    engine::Log::Warning(response.ToString(), kEmitter);
}

void AdMechanism::OnDisplayedEvent(const std::string& adUnitId, const MediationAdInfo& info) {
    if (adUnitId != _adId) return;
    OnDisplayed();
    if (_sdkAnalytics)
        _sdkAnalytics->OnDisplayStartedEvent(_adType, ConvertFromAdInfo(info).ToDictionary(true));
}

void AdMechanism::OnClickedEvent(const std::string& adUnitId, const MediationAdInfo& info) {
    if (adUnitId != _adId) return;
    OnClicked();
    if (_sdkAnalytics)
        _sdkAnalytics->OnDisplayClickedEvent(_adType, ConvertFromAdInfo(info).ToDictionary(true));
}

void AdMechanism::OnPaidEvent(const std::string& adUnitId, const MediationAdInfo& info) {
    if (adUnitId != _adId) return;
    const AdResponse response = ConvertFromAdInfo(info);
    TriggerOnAdPaid(response);
    if (_sdkAnalytics) _sdkAnalytics->OnDisplayPaidEvent(_adType, response.ToDictionary(true));
}

void AdMechanism::OnDismissedEvent(const std::string& adUnitId, const MediationAdInfo& info) {
    if (adUnitId != _adId) return;
    AdResponse response = ConvertFromAdInfo(info, AD_STATUS::SUCCESS);
    OnDismissed(response);
    if (_sdkAnalytics) _sdkAnalytics->OnDisplaySuccessEvent(_adType, response.ToDictionary(true));
}

void AdMechanism::OnFailedToDisplayEvent(const std::string& adUnitId,
                                         const MediationErrorInfo& error,
                                         const MediationAdInfo& info) {
    if (adUnitId != _adId) return;
    const AdResponse response = ConvertFromErrorInfo(error);
    ContextMap parameters = response.ToDictionary(true);
    MergeKeepingExisting(parameters, ConvertFromAdInfo(info).ToDictionary(true));
    OnFailedToDisplay(response, error);
    if (_sdkAnalytics) _sdkAnalytics->OnDisplayFailedEvent(_adType, std::move(parameters));
}

void AdMechanism::OnFailedToDisplay(const AdResponse& response, const MediationErrorInfo& error) {
    if (_displayTcs) {
        _displayTcs->TrySetResult(response);
        _displayTcs.reset();
    }
    engine::Log::Warning(
        _adId + " => " + std::to_string(error.code) + " " + error.codeName + " " + error.message,
        kEmitter);
}

void AdMechanism::OnDismissed(AdResponse& response) {
    if (_displayTcs) {
        _displayTcs->TrySetResult(response);
        _displayTcs.reset();
    }
}

// ---- Interstitial --------------------------------------------------------------------------

InterstitialMechanism::InterstitialMechanism(SdkAdsAnalyticsController* sdkAnalytics,
                                             std::string adId)
    : AdMechanism(AD_TYPE::INTERSTITIAL, sdkAnalytics, std::move(adId)) {
    Subscribe();
}

bool InterstitialMechanism::IsReady() {
    return IsSetup() && MediationSdk::Instance().IsInterstitialReady(_adId);
}

void InterstitialMechanism::LoadAdFromSdk() {
    if (_sdkAnalytics) _sdkAnalytics->LoadTriggeredEvent(_adType);
    MediationSdk::Instance().LoadInterstitial(_adId);
}

void InterstitialMechanism::DisplayFromSdk() {
    if (_sdkAnalytics) _sdkAnalytics->DisplayTriggeredEvent(_adType);
    MediationSdk::Instance().ShowInterstitial(_adId);
}

// ---- Rewarded ------------------------------------------------------------------------------

RewardedMechanism::RewardedMechanism(SdkAdsAnalyticsController* sdkAnalytics, std::string adId,
                                     float delayToRewardUser)
    : AdMechanism(AD_TYPE::REWARDED, sdkAnalytics, std::move(adId)),
      _delayToRewardUser(delayToRewardUser) {
    Subscribe();
    Notices().rewardReceived.Add(this, &RewardedMechanism::OnRewardedEvent);
}

void RewardedMechanism::Dispose() {
    AdMechanism::Dispose();
    Notices().rewardReceived.Remove(this, &RewardedMechanism::OnRewardedEvent);
}

bool RewardedMechanism::IsReady() {
    return IsSetup() && MediationSdk::Instance().IsRewardedAdReady(_adId);
}

void RewardedMechanism::LoadAdFromSdk() {
    if (_sdkAnalytics) _sdkAnalytics->LoadTriggeredEvent(_adType);
    MediationSdk::Instance().LoadRewardedAd(_adId);
}

void RewardedMechanism::DisplayFromSdk() {
    _shouldRewardTcs = engine::CompletionSource<AdResponse>();
    startedAt = float(engine::Clock::UnscaledTime());
    if (_sdkAnalytics) _sdkAnalytics->DisplayTriggeredEvent(_adType);
    MediationSdk::Instance().ShowRewardedAd(_adId);
}

void RewardedMechanism::OnRewardedEvent(const std::string& adUnitId, const MediationReward&,
                                        const MediationAdInfo& info) {
    if (adUnitId != _adId) return;
    const AdResponse response = ConvertFromAdInfo(info, AD_STATUS::SUCCESS_REWARD);
    if (_shouldRewardTcs) _shouldRewardTcs->TrySetResult(response);
    if (_sdkAnalytics) _sdkAnalytics->OnDisplayRewardedEvent(_adType, response.ToDictionary(true));
}

void RewardedMechanism::OnDismissed(AdResponse& dismissal) {
    const float elapsed = startedAt > 0 ? float(engine::Clock::UnscaledTime()) - startedAt : -1.0f;
    const bool hasRewardTask = _shouldRewardTcs.has_value();
    const bool gotReward = hasRewardTask && _shouldRewardTcs->IsDone();
    dismissal.status = !hasRewardTask || elapsed >= kRewardAfterSeconds ? AD_STATUS::SUCCESS_REWARD
                                                                        : AD_STATUS::SUCCESS;
    dismissal.customFields["elapsed_time"] = Invariant(elapsed);
    dismissal.customFields["has_reward_task"] = std::string(hasRewardTask ? "True" : "False");
    dismissal.customFields["got_reward_callback"] = std::string(gotReward ? "True" : "False");
    startedAt = -1;
    if (hasRewardTask && dismissal.status == AD_STATUS::SUCCESS) {
        // The reward notice may follow the dismissal: its source stays while the decision waits.
        DecideReward(dismissal);
        return;
    }
    if (_displayTcs) _displayTcs->TrySetResult(dismissal);
    _displayTcs.reset();
    _shouldRewardTcs.reset();
}

engine::Task<void> RewardedMechanism::DecideReward(AdResponse dismissal) {
    const engine::CompletionSource<AdResponse> reward = *_shouldRewardTcs;
    std::optional<engine::CompletionSource<AdResponse>> display = _displayTcs;
    const auto wait = std::chrono::milliseconds(int64_t(double(_delayToRewardUser) * 1000));
    const size_t first = co_await engine::WhenAny({reward.Task(), engine::DelayRealtime(wait)});
    if (display) display->TrySetResult(first == 0 ? reward.Task().Result() : dismissal);
    // A display that started meanwhile has sources of its own.
    if (_displayTcs && display && _displayTcs->Task().State() == display->Task().State())
        _displayTcs.reset();
    if (_shouldRewardTcs && _shouldRewardTcs->Task().State() == reward.Task().State())
        _shouldRewardTcs.reset();
}

// ---- Banner --------------------------------------------------------------------------------

BannerMechanism::BannerMechanism(SdkAdsAnalyticsController* sdkAnalytics, std::string adId,
                                 BannerPosition position)
    : AdMechanism(AD_TYPE::BANNER, sdkAnalytics, std::move(adId)), _position(position) {
    Subscribe();
}

void BannerMechanism::LoadAdFromSdk() {
    MediationSdk& sdk = MediationSdk::Instance();
    sdk.CreateBanner(_adId, _position);
    sdk.SetBannerBackgroundColor(_adId, 1, 1, 1, 1);
    _isReady = true;
    if (_sdkAnalytics) _sdkAnalytics->LoadTriggeredEvent(_adType);
}

void BannerMechanism::DisplayFromSdk() {
    _hideTcs.reset();
    if (_sdkAnalytics) _sdkAnalytics->DisplayTriggeredEvent(_adType);
    MediationSdk::Instance().ShowBanner(_adId);
}

void BannerMechanism::OnDisplayed() {
    // The banner's display source stays until the next hide.
    if (_displayTcs) _displayTcs->TrySetResult(AdResponse(AD_STATUS::SUCCESS));
    AdMechanism::OnDisplayed();
}

void BannerMechanism::OnDismissed(AdResponse& response) {
    if (_hideTcs) _hideTcs->TrySetResult(response);
}

engine::Task<AdResponse> BannerMechanism::Hide() {
    if (_hideTcs) return _hideTcs->Task();
    _hideTcs = engine::CompletionSource<AdResponse>();
    const engine::Task<AdResponse> pending = _hideTcs->Task();
    _displayTcs.reset();
    if (_adId.empty()) {
        _hideTcs->TrySetResult(AdResponse::Success());
    } else {
        MediationSdk::Instance().HideBanner(_adId);
    }
    return pending;
}

}  // namespace pellwick::ads
