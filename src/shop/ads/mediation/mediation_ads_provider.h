#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"
#include "shop/ads/controllers/ads_provider.h"

namespace engine {
class SceneObject;
}

namespace pellwick::ads {

class AdsService;
class BannerMechanism;
class InterstitialMechanism;
class RewardedMechanism;
class SdkAdsAnalyticsController;

/// The package's version text; nothing reads it.
struct MediationBridgeVersion {
    static constexpr const char* Version = "8.7.0-preview-develop.4";
};

/// The bridge's settings ("PellwickServices/Ads/MediationBridgeConfig"): the ad unit ids (the
/// remote "ads" section replaces those it names), the network's key, its start-up limit and
/// verbose mode.
class MediationBridgeConfig : public engine::Object {
public:
    static constexpr const char* FOLDER = "PellwickServices/Ads";
    static constexpr const char* NAME = "MediationBridgeConfig";

    /// The settings asset, or a blank one (logged) while it is missing.
    static MediationBridgeConfig& Instance();

    const std::string& RewardedVideoId() const { return androidRewardedVideoId; }
    const std::string& InterstitialVideoId() const { return androidInterstitialVideoId; }
    const std::string& BannerId() const { return androidBannerId; }

    std::string androidRewardedVideoId;
    std::string androidInterstitialVideoId;
    std::string androidBannerId;
    std::string iosRewardedVideoId;
    std::string iosInterstitialVideoId;
    std::string iosBannerId;
    bool displayIntegrationHelper = false;
    float initWaitTimeoutSeconds = 2;
    std::string adMobIOSId;
    std::string adMobAndroidId;
    std::string sdkKey;

private:
    REFLECT(MediationBridgeConfig);
};

/// Opens the network's mediation debugger; nothing in the game calls it.
class MediationDebugCommand : public engine::Behaviour {
public:
    void ShowMediationDebugger();

private:
    REFLECT(MediationDebugCommand);
};

/// The ads provider of the game: the service that joins the ad controllers to the mediation
/// network. It reads its ad unit ids, starts the network within a time limit, keeps the
/// network's consent in step with the player's, and hands itself to the ads service once the
/// network is up. Ad problems are reported as the start's details, never as a failure. A
/// service of the process. Main thread only.
class MediationAdsProvider : public services::Service,
                             public services::IServiceWithDependencies,
                             public services::IServiceTimeoutOverride,
                             public AbstractAdsProvider {
public:
    MediationAdsProvider();
    ~MediationAdsProvider() override;

    bool IsReady() override;
    bool IsInterstitialReady() override;
    bool IsRewardedReady() override;
    bool IsBannerReady() override;
    bool IsInterstitialIdSetup() override;
    bool IsRewardedIdSetup() override;
    bool IsBannerIdSetup() override;
    engine::Task<AdResponse> LoadInterstitial() override;
    engine::Task<AdResponse> LoadRewarded() override;
    engine::Task<AdResponse> LoadBanner() override;
    engine::Task<AdResponse> DisplayInterstitial() override;
    engine::Task<AdResponse> DisplayRewarded() override;
    engine::Task<AdResponse> DisplayBanner() override;
    engine::Task<AdResponse> HideBanner() override;
    AbstractAdMechanism& GetAdMechanism(AD_TYPE adType) override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    int32_t InitTimeoutDelay() override { return -1; }

    /// The user id last given to the network.
    std::string UserIdConcat() const { return _userIdConcat.value_or(""); }
    void SetUserConsent();

private:
    REFLECT(MediationAdsProvider);

    void InitializeFromConfig();
    engine::Task<std::vector<std::string>> InitializeWithTimeout();
    engine::Task<void> InnerInitialize(std::shared_ptr<std::vector<std::string>> issues);
    void SetupConfigurations(std::vector<std::string>& issues);
    void SetupUserId(std::vector<std::string>* issues);
    void SetupMechanisms();
    engine::Task<void> InitializeSdk();
    void OnInitCallback();

    engine::Ref<AdsService> _ads;
    std::string _rewardedId;
    std::string _interstitialId;
    std::string _bannerId;
    std::optional<std::string> _userIdConcat;
    std::optional<engine::CompletionSource<bool>> _sdkInitTcs;
    engine::Owned<SdkAdsAnalyticsController> _sdkAnalytics;
    engine::Ref<engine::SceneObject> _commands;
    engine::Owned<InterstitialMechanism> _interstitialMechanism;
    engine::Owned<RewardedMechanism> _rewardedMechanism;
    engine::Owned<BannerMechanism> _bannerMechanism;
    int _consentSubscription = -1;
    // The ids from the settings, with the remote section's replacements.
    std::string _configRewardedId;
    std::string _configInterstitialId;
    std::string _configBannerId;
};

}  // namespace pellwick::ads
