#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "shop/ads/service/ad_types.h"

namespace pellwick::ads {

class RuleBase;
class RuleGroupBase;

/// How one kind of ad is loaded: each attempt's time-out and the growing waits between
/// attempts, in seconds.
struct LoadingConfig {
    float timeoutDelayInSeconds = 10;
    float initialTimeToWaitInSeconds = 0.5f;
    float maximumTimeToWaitInSeconds = 60;
    float multiplier = 2;
    int32_t maximumRepetition = -1;  // attempts in all; -1 for no limit

    float TimeoutDelayInSeconds() const { return timeoutDelayInSeconds; }
    void SetTimeoutDelayInSeconds(float seconds) {
        timeoutDelayInSeconds = std::max(0.0f, seconds);
    }
};

/// The ads package's settings asset ("PellwickServices/Ads/AdsService"): which kinds are used,
/// the rule thresholds (overridden by the remote "ads" section), the screens shown around
/// full-screen ads, the loading of each kind and the rule instances. One shared instance,
/// loaded on first use; it lives for the process.
class AdsConfig : public engine::Object {
public:
    static constexpr const char* FOLDER = "PellwickServices/Ads";
    static constexpr const char* NAME = "AdsService";

    /// The settings asset, or null (logged) while it is missing.
    static AdsConfig* Instance();
    /// The settings asset, or one blank asset while it is missing.
    static AdsConfig& OrBlank();

    bool HasBanner() const { return hasBanner; }
    bool HasInterstitials() const { return hasInterstitials; }
    bool HasRewarded() const { return hasRewarded; }
    bool DisableAdsForLowTierDevices() const { return disableAdsForLowTierDevices; }
    bool EnableFallingToInterstitial() const { return enableFallingToInterstitial; }
    BannerPosition GetBannerPosition() const { return bannerPosition; }
    float DelayToRewardUser() const { return delayToRewardUser; }
    const std::string& RewardWaitingScreenTemplate() const { return rewardWaitingScreenTemplate; }
    int32_t TimeBeforeFirstAd() const { return timeBeforeFirstAd; }
    int32_t TimeBetweenAds() const { return timeBetweenAds; }
    int32_t GamesCountBetweenAds() const { return gamesCountBetweenAds; }
    int32_t WonGamesCountBetweenAds() const { return wonGamesCountBetweenAds; }
    int32_t LostGamesCountBetweenAds() const { return lostGamesCountBetweenAds; }
    bool OnlyPrintAfterLoseWhenMaxLoseReached() const {
        return onlyPrintAfterLoseWhenMaxLoseReached;
    }
    bool PrintWhenTimersAndGamesConditionsAreFulfilled() const {
        return printWhenTimersAndGamesConditionsAreFulfilled;
    }
    const std::string& LoadingScreenTemplate() const { return loadingScreenTemplate; }
    float LoadingScreenMaxTime() const { return loadingScreenMaxTime; }
    float SplashScreenAdsLoadingTimeout() const { return splashScreenAdsLoadingTimeout; }
    const LoadingConfig& BannerLoadConfig() const { return bannerLoadingConfig; }
    const LoadingConfig& InterstitialLoadConfig() const { return interstitialLoadingConfig; }
    const LoadingConfig& RewardedLoadConfig() const { return rewardedLoadingConfig; }
    const std::vector<engine::Ref<RuleBase>>& AdRules() const { return adRules; }
    const std::vector<engine::Ref<RuleGroupBase>>& AdRuleGroups() const { return adRuleGroups; }

    // The setters of the thresholds store at least 0.
    void SetTimeBeforeFirstAd(int32_t value) { timeBeforeFirstAd = std::max(0, value); }
    void SetTimeBetweenAds(int32_t value) { timeBetweenAds = std::max(0, value); }
    void SetGamesCountBetweenAds(int32_t value) { gamesCountBetweenAds = std::max(0, value); }
    void SetWonGamesCountBetweenAds(int32_t value) { wonGamesCountBetweenAds = std::max(0, value); }
    void SetLostGamesCountBetweenAds(int32_t value) {
        lostGamesCountBetweenAds = std::max(0, value);
    }
    void SetLoadingScreenMaxTime(float value) { loadingScreenMaxTime = std::max(0.0f, value); }
    void SetSplashScreenAdsLoadingTimeout(float value) {
        splashScreenAdsLoadingTimeout = std::max(0.0f, value);
    }

    bool hasBanner = false;
    bool hasInterstitials = false;
    bool hasRewarded = false;
    bool disableAdsForLowTierDevices = false;
    bool enableFallingToInterstitial = true;
    BannerPosition bannerPosition = BannerPosition::BOTTOM;
    float delayToRewardUser = 3;
    std::string rewardWaitingScreenTemplate;  // address of a WaitingForRewardScreenScript prefab
    int32_t timeBeforeFirstAd = 30;
    int32_t timeBetweenAds = 30;
    int32_t gamesCountBetweenAds = 0;
    int32_t wonGamesCountBetweenAds = 0;
    int32_t lostGamesCountBetweenAds = 0;
    bool onlyPrintAfterLoseWhenMaxLoseReached = false;
    bool printWhenTimersAndGamesConditionsAreFulfilled = true;
    std::string loadingScreenTemplate;  // address of a LoadingScreenScript prefab
    float loadingScreenMaxTime = 3;
    float splashScreenAdsLoadingTimeout = 0;  // negative: no wait for the first loads
    LoadingConfig bannerLoadingConfig;
    LoadingConfig interstitialLoadingConfig;
    LoadingConfig rewardedLoadingConfig;
    std::vector<engine::Ref<RuleBase>> adRules;
    std::vector<engine::Ref<RuleGroupBase>> adRuleGroups;

private:
    REFLECT(AdsConfig);
};

/// The remote "ads" section; a key that is missing keeps its default.
struct RemoteAdsConfigDTO {
    int32_t timeBeforeFirstAd = 30;
    int32_t timeBetweenAds = 30;
    int32_t gamesCountBetweenAds = 0;
    int32_t wonGamesCountBetweenAds = 0;
    int32_t lostGamesCountBetweenAds = 0;
    bool enableFallingToInterstitial = true;
    bool onlyPrintAfterLoseWhenMaxLoseReached = false;
    bool printWhenTimersAndGamesConditionsAreFulfilled = true;
    bool disableAdsForLowTierDevices = false;
    std::string androidRewardedVideoId;
    std::string androidInterstitialVideoId;
    std::string androidBannerId;
    std::string iosRewardedVideoId;
    std::string iosInterstitialVideoId;
    std::string iosBannerId;

    /// Copies the nine thresholds and switches into the settings, as they stand.
    void CopyTo(AdsConfig& config) const;
};

/// The remote settings document as the ads package reads it.
struct RemoteAdsFileDTO {
    std::optional<RemoteAdsConfigDTO> ads;
};

}  // namespace pellwick::ads
