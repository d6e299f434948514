#pragma once

#include <optional>
#include <string>

#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "shop/ads/controllers/ads_provider.h"
#include "shop/ads/mediation/mediation_sdk.h"

namespace pellwick::ads {

class SdkAdsAnalyticsController;

/// The bridge's handle on one format of the mediation network: turns its calls and notices
/// into answers that complete the pending load or display (the first completion stands), and
/// reports every notice to the network-level ad analytics.
class AdMechanism : public AbstractAdMechanism {
public:
    AdMechanism(AD_TYPE adType, SdkAdsAnalyticsController* sdkAnalytics, std::string adId);
    ~AdMechanism() override;

    engine::Signal<>& Started() { return _started; }
    engine::Signal<>& Clicked() { return _clicked; }

    const std::string& AdId() const { return _adId; }
    bool IsSetup() const { return !_adId.empty(); }
    virtual bool IsReady() = 0;
    engine::Task<AdResponse> Load();
    engine::Task<AdResponse> Display();
    /// Stops listening to the network; pending answers stay as they are.
    virtual void Dispose();

    static std::string GetErrorMessage(const MediationErrorInfo& error);
    static AdResponse ConvertFromAdInfo(const MediationAdInfo& info);
    static AdResponse ConvertFromAdInfo(const MediationAdInfo& info, AD_STATUS status);
    static AdResponse ConvertFromErrorInfo(const MediationErrorInfo& error);

protected:
    virtual void LoadAdFromSdk() = 0;
    virtual void DisplayFromSdk() = 0;
    virtual void OnDisplayed() { _started.Invoke(); }
    virtual void OnClicked() { _clicked.Invoke(); }
    virtual void OnDismissed(AdResponse& response);
    MediationNotices& Notices() const;
    void Subscribe();

    void OnLoadedEvent(const std::string& adUnitId, const MediationAdInfo& info);
    void OnFailedToLoadEvent(const std::string& adUnitId, const MediationErrorInfo& error);
    void OnDisplayedEvent(const std::string& adUnitId, const MediationAdInfo& info);
    void OnClickedEvent(const std::string& adUnitId, const MediationAdInfo& info);
    void OnPaidEvent(const std::string& adUnitId, const MediationAdInfo& info);
    void OnDismissedEvent(const std::string& adUnitId, const MediationAdInfo& info);
    void OnFailedToDisplayEvent(const std::string& adUnitId, const MediationErrorInfo& error,
                                const MediationAdInfo& info);
    void OnFailedToLoad(const AdResponse& response);
    void OnFailedToDisplay(const AdResponse& response, const MediationErrorInfo& error);

    AD_TYPE _adType;
    std::string _adId;
    engine::Ref<SdkAdsAnalyticsController> _sdkAnalytics;
    std::optional<engine::CompletionSource<AdResponse>> _loadTcs;
    std::optional<engine::CompletionSource<AdResponse>> _displayTcs;

private:
    engine::Signal<> _started;
    engine::Signal<> _clicked;
};

class InterstitialMechanism : public AdMechanism {
public:
    InterstitialMechanism(SdkAdsAnalyticsController* sdkAnalytics, std::string adId);
    bool IsReady() override;

protected:
    void LoadAdFromSdk() override;
    void DisplayFromSdk() override;
};

/// Rewarded videos; decides on dismissal whether the reward was earned.
class RewardedMechanism : public AdMechanism {
public:
    RewardedMechanism(SdkAdsAnalyticsController* sdkAnalytics, std::string adId,
                      float delayToRewardUser);
    ~RewardedMechanism() override { Dispose(); }
    bool IsReady() override;
    void Dispose() override;

    float startedAt = -1;  // real time the display began

protected:
    void LoadAdFromSdk() override;
    void DisplayFromSdk() override;
    void OnDismissed(AdResponse& response) override;

private:
    void OnRewardedEvent(const std::string& adUnitId, const MediationReward& reward,
                         const MediationAdInfo& info);
    engine::Task<void> DecideReward(AdResponse dismissal);

    float _delayToRewardUser;
    std::optional<engine::CompletionSource<AdResponse>> _shouldRewardTcs;
};

class BannerMechanism : public AdMechanism {
public:
    BannerMechanism(SdkAdsAnalyticsController* sdkAnalytics, std::string adId,
                    BannerPosition position);
    bool IsReady() override { return _isReady; }
    engine::Task<AdResponse> Hide();

protected:
    void LoadAdFromSdk() override;
    void DisplayFromSdk() override;
    void OnDisplayed() override;
    void OnDismissed(AdResponse& response) override;

private:
    BannerPosition _position;
    bool _isReady = false;
    std::optional<engine::CompletionSource<AdResponse>> _hideTcs;
};

}  // namespace pellwick::ads
