#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analytics/analytics_service.h"
#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "shop/ads/controllers/ad_data.h"
#include "shop/ads/service/ads_config.h"

namespace pellwick {
class MainThreadExecutor;
}
namespace pellwick::data {
class ExponentialBackOffAsync;
enum class AsyncResult : int32_t;
}  // namespace pellwick::data
namespace pellwick::data::timer {
class GameTimerService;
}

namespace pellwick::ads {

class AbstractAdsProvider;
class AdsAnalyticsController;
class AdsService;
class IRuleGroup;
class IValidator;
class LoadingScreenScript;
class RuleSetController;
class WaitingForRewardScreenScript;

/// The life of one ad format between the ads service and the provider: keeps an ad loaded with
/// a growing back-off, asks the format's rule groups before a display, loads before display
/// within a limit, shows through the provider, reports every step to the ad analytics and raises
/// the service's events. Owned by the ads service. Main thread only.
class AdController : public engine::Object {
public:
    AdController(AD_TYPE selfType, AdsAnalyticsController* analytics, AbstractAdsProvider* provider,
                 data::timer::GameTimerService* gameTimer, RuleSetController* ruleSet,
                 const LoadingConfig& loadingConfig);
    ~AdController() override;

    /// Restarts the load loop: SUCCESS once an ad is ready, FAILURE_DEFINITE when it gave up.
    engine::Task<AD_STATUS> LoadAd();
    virtual bool IsAdReady() { return IsAdLoaded; }
    /// A display behind the two-second anti-spam window: a request inside it shares the
    /// accepted display's outcome.
    engine::Task<AdResponse> SafelyDisplayAd(AdData adData, std::vector<IValidator*> rules = {});
    bool ShouldDisplay(bool force, const std::vector<IValidator*>& rules) const;
    bool AreRuleSetsValid() const;

    AD_TYPE SelfType() const { return _selfType; }
    const std::vector<IRuleGroup*>& RuleGroups() const { return _ruleGroups; }
    bool IsAdLoaded = false;

    /// Sends one step: stores the error when given and the status, then routes the record.
    void UpdateAdDataAndSendAdEvent(AdData& adData, STATUS status, const std::string& error = {});

protected:
    using Record = std::shared_ptr<AdData>;

    virtual engine::Task<AD_STATUS> LoadBeforeDisplay(Record adData);
    virtual engine::Task<AdResponse> DisplayAd(Record adData, std::vector<IValidator*> rules);
    virtual bool IsProviderAdLoaded() = 0;
    virtual engine::Task<AdResponse> LoadFromProvider() = 0;
    virtual engine::Task<AdResponse> DisplayAdFromProvider(Record adData) = 0;

    engine::Ref<AdsAnalyticsController> Analytics;
    AbstractAdsProvider* ProviderInstance;
    engine::Ref<data::timer::GameTimerService> GameTimerService;
    RuleSetController* RuleSet;
    /// The record of the display under way, for the paid notices.
    Record _displayedAdData;

private:
    engine::Task<data::AsyncResult> AttemptToLoadAd(std::string loopId, int repetitionIndex);
    float Playtime() const;
    void OnPaid(const AdResponse& response);

    engine::Owned<data::ExponentialBackOffAsync> _loadingBackOff;
    AD_TYPE _selfType;
    std::vector<IRuleGroup*> _ruleGroups;
    float _startLoadTime = 0;
    float _startDisplayTime = -1;
    std::optional<engine::Task<AdResponse>> _displayTask;
    int32_t _nbSpams = 0;
};

/// The banner: shown and hidden by request, without a loading screen.
class BannerAdController : public AdController {
public:
    BannerAdController(AdsAnalyticsController* analytics, data::timer::GameTimerService* gameTimer,
                       RuleSetController* ruleSet, AbstractAdsProvider* provider);

    engine::Task<AdResponse> CloseAd();
    /// Placeholders kept for the full-screen formats: they answer SUCCESS and change nothing.
    engine::Task<AD_STATUS> TemporaryHideBanner();
    engine::Task<AD_STATUS> ReShowBannerIfNeeded();

protected:
    bool IsProviderAdLoaded() override;
    engine::Task<AdResponse> LoadFromProvider() override;
    engine::Task<AdResponse> DisplayAdFromProvider(Record adData) override;
};

/// What the interstitial and the rewarded formats share: the loading screen while an ad loads
/// for display, the banner set aside while they show, and a reload after each display.
class FullscreenAdController : public AdController {
public:
    FullscreenAdController(AD_TYPE type, AdsService* service,
                           data::timer::GameTimerService* gameTimer, RuleSetController* ruleSet,
                           AdsAnalyticsController* analytics, MainThreadExecutor* executor,
                           AbstractAdsProvider* provider, const LoadingConfig& loadingConfig);
    ~FullscreenAdController() override;

protected:
    engine::Task<AD_STATUS> LoadBeforeDisplay(Record adData) override;
    engine::Task<AdResponse> DisplayAd(Record adData, std::vector<IValidator*> rules) override;

    AdsService* Service() const;
    engine::Ref<AdsService> _adsService;
    engine::Ref<MainThreadExecutor> _mainThreadExecutor;

private:
    void ShowLoadingScreen();
    engine::Task<void> DestroyLoadingScreen();
    engine::Task<void> ReloadAfterAdClosed();

    engine::Ref<engine::Object> _loadingScreenInstance;
    std::optional<engine::CompletionSource<bool>> _loadingScreenTcs;
};

class InterstitialAdController : public FullscreenAdController {
public:
    InterstitialAdController(AdsService* service, data::timer::GameTimerService* gameTimer,
                             RuleSetController* ruleSet, AdsAnalyticsController* analytics,
                             MainThreadExecutor* executor, AbstractAdsProvider* provider);

protected:
    bool IsProviderAdLoaded() override;
    engine::Task<AdResponse> LoadFromProvider() override;
    engine::Task<AdResponse> DisplayAdFromProvider(Record adData) override;
};

/// Rewarded videos, with the fall-back to an interstitial, the reward-waiting screen and the
/// reward the player may claim on it.
class RewardedAdController : public FullscreenAdController {
public:
    RewardedAdController(AdsService* service, data::timer::GameTimerService* gameTimer,
                         RuleSetController* ruleSet, AdsAnalyticsController* analytics,
                         MainThreadExecutor* executor, AbstractAdsProvider* provider,
                         InterstitialAdController* interstitial);
    ~RewardedAdController() override;

    bool IsAdReady() override;
    bool ShouldShowInterstitial();
    /// `callback` is queued to the main thread when the answer carries the reward.
    engine::Task<AdResponse> ShowRewarded(AdData adData, std::function<void()> callback,
                                          std::vector<IValidator*> rules = {});
    /// The player claims the reward on the waiting screen.
    void OnLoadingScreenGetReward();

protected:
    bool IsProviderAdLoaded() override;
    engine::Task<AdResponse> LoadFromProvider() override;
    engine::Task<AdResponse> DisplayAdFromProvider(Record adData) override;

private:
    engine::Task<void> ShowRewardWaitingScreen(Record adData);
    engine::Task<void> DestroyRewardWaitingScreen();
    void CreateRewardWaitingScreen(Record adData);

    engine::Ref<InterstitialAdController> _interstitialAdController;
    engine::Ref<WaitingForRewardScreenScript> _rewardWaitingScreenInstance;
    std::optional<engine::CompletionSource<AdResponse>> _waitForRewardForceRewardTcs;
    std::optional<engine::CompletionSource<bool>> _waitForRewardDisplayTcs;
};

}  // namespace pellwick::ads
