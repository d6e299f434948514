#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"
#include "shop/ads/controllers/ad_data.h"
#include "shop/ads/service/ad_types.h"

namespace pellwick {
class MainThreadExecutor;
}
namespace pellwick::analytics {
class AnalyticsService;
}
namespace pellwick::data {
class DataCacheLocal;
}
namespace pellwick::data::timer {
class GameTimerService;
}
namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}
namespace pellwick::backend::remote_settings {
class RemoteSettingsService;
}

namespace pellwick::ads {

class AbstractAdsProvider;
class AdsAnalyticsController;
class AdsConfig;
class BannerAdController;
class InterstitialAdController;
class RewardedAdController;
class RuleSetController;
class IValidator;
class AdController;

/// The package's version text; nothing reads it.
struct AdsManagerVersion {
    static constexpr const char* Version = "8.2.2-preview-develop.1";
};

/// Shows rewarded videos, interstitials and banners. It reads the ads settings and the remote
/// "ads" section, turns ads off on a low-tier device when told to, owns the ad analytics and the
/// rule set, and builds one controller per kind once the mediation bridge has defined the
/// provider; display requests answer an `AD_STATUS` and never throw for a missing piece.
/// Its static events tell of loads, starts, closes and paid impressions. A service of the
/// process, reset in place. Main thread only.
class AdsService : public services::Service,
                   public services::IServiceWithDependencies,
                   public services::IServiceTimeoutOverride {
public:
    AdsService();
    ~AdsService() override;

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Forgets the provider and the pending online wait; the rest stays until the next start.
    void ResetService() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }

    AdsConfig* Config() const;
    RuleSetController* GetRuleSetController() const { return _ruleSetController.Get(); }
    AdsAnalyticsController* AnalyticsController() const { return _analyticsController.Get(); }
    AbstractAdsProvider* Provider() const { return _adsProvider; }
    bool AreAdsDisabled() const { return _areAdsDisabled; }

    /// The mediation bridge calls this a single time once its network is up; it makes the
    /// controllers and begins loading (at once when online, else at the next online notice). Does
    /// nothing when the service has no rule set (misconfigured, or ads off on this device).
    engine::Task<void> DefineAdProvider(AbstractAdsProvider* provider);

    bool IsAdServiceReady() const;
    bool IsAdReady(AD_TYPE type) const;
    bool CanDisplay(AD_TYPE type) const;
    /// The controller of a kind; throws std::logic_error for CROSS_PROMOTION and
    /// std::out_of_range naming "adType" for any other unsupported kind, and std::logic_error
    /// before a provider is defined.
    AdController& GetMechanism(AD_TYPE type) const;
    /// The kind is switched on in the settings and set up at the provider; false without one.
    bool HasBanner() const;
    bool HasInterstitials() const;
    bool HasRewarded() const;

    engine::Task<AD_STATUS> ShowBanner(std::string location, std::string funnelId,
                                       ContextMap context, std::vector<IValidator*> rules = {});
    engine::Task<AD_STATUS> ShowInterstitial(std::string location, std::string funnelId,
                                             ContextMap context,
                                             std::vector<IValidator*> rules = {});
    engine::Task<AD_STATUS> ForceShowInterstitial(std::string location, std::string funnelId,
                                                  ContextMap context);
    /// `onReward` runs on the main thread when the reward is earned.
    engine::Task<AD_STATUS> ShowRewarded(AdData adData, std::function<void()> onReward,
                                         std::vector<IValidator*> rules = {});
    engine::Task<AD_STATUS> HideBanner();
    /// Sends a rewarded button's impression and answers the funnel's record for the display
    /// that may follow; no availability check is made.
    AdData SendRewardedButtonImpression(std::string location, bool interactable,
                                        std::string funnelId, ContextMap context,
                                        std::vector<IValidator*> rules = {});

    /// Low-tier test on the machine's memory and system description.
    static bool CheckIfAdsShouldBeDisabled(float memoryMB, const std::string& osDescription);

    // Events of every ad; raised by the controllers only.
    static engine::Signal<const AdResponse&>& OnInterstitialLoaded();
    static engine::Signal<const std::string&>& OnInterstitialStarted();
    static engine::Signal<const std::string&, const AdResponse&>& OnInterstitialClosed();
    static engine::Signal<const AdResponse&>& OnRewardedLoaded();
    static engine::Signal<const std::string&>& OnRewardedStarted();
    static engine::Signal<const std::string&, const AdResponse&>& OnRewardedClosed();
    static engine::Signal<const AdResponse&>& OnBannerLoaded();
    static engine::Signal<const std::string&>& OnBannerStarted();
    static engine::Signal<const AdResponse&>& OnBannerClosed();
    static engine::Signal<AD_TYPE, const AdResponse&>& OnPaidDisplayEvent();

    static void TriggerOnInterstitialLoaded(const AdResponse& response);
    static void TriggerOnInterstitialStarted(const std::string& location);
    static void TriggerOnInterstitialClosed(const std::string& location,
                                            const AdResponse& response);
    static void TriggerOnRewardedLoaded(const AdResponse& response);
    static void TriggerOnRewardedStarted(const std::string& location);
    static void TriggerOnRewardedClosed(const std::string& location, const AdResponse& response);
    static void TriggerOnBannerLoaded(const AdResponse& response);
    static void TriggerOnBannerStarted(const std::string& location);
    static void TriggerOnBannerClosed(const AdResponse& response);
    static void TriggerOnAdPaid(AD_TYPE type, const AdResponse& response);

    BannerAdController* GetBannerController() const { return _bannerAdController.Get(); }
    InterstitialAdController* GetInterstitialController() const {
        return _interstitialAdController.Get();
    }
    RewardedAdController* GetRewardedController() const { return _rewardedAdController.Get(); }

private:
    REFLECT(AdsService);

    bool CanServe(AD_TYPE type) const;
    engine::Task<void> LoadAdsOnStart();
    void OnOnlineStatus();
    engine::Task<AD_STATUS> Display(AdController* controller, AdData adData,
                                    std::vector<IValidator*> rules);

    engine::Ref<analytics::AnalyticsService> _analytics;
    engine::Ref<data::DataCacheLocal> _dataCache;
    engine::Ref<data::timer::GameTimerService> _gameTimer;
    engine::Ref<MainThreadExecutor> _mainThreadExecutor;
    engine::Ref<backend::connectivity::OnlineCheckerService> _onlineChecker;
    engine::Ref<backend::remote_settings::RemoteSettingsService> _remoteSettings;
    engine::Ref<AdsAnalyticsController> _analyticsController;
    AbstractAdsProvider* _adsProvider = nullptr;  // the bridge, a service of the process
    engine::Owned<BannerAdController> _bannerAdController;
    engine::Owned<InterstitialAdController> _interstitialAdController;
    engine::Owned<RewardedAdController> _rewardedAdController;
    engine::Owned<RuleSetController> _ruleSetController;
    bool _areAdsDisabled = false;
    bool _waitingForOnline = false;
};

}  // namespace pellwick::ads
