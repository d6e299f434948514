/*
 * Gives access to the ads settings asset, lays the remote "ads" section over it and registers the
 * settings types for reflection. RemoteAdsFileDTO holds the optional section as a
 * RemoteAdsConfigDTO, whose CopyTo writes the thresholds and switches into an AdsConfig. Since
 * that asset is one shared instance, code that reads it later sees the new values, while values
 * read earlier and kept elsewhere do not change.
 */
#include "shop/ads/service/ads_config.h"

#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"
#include "shop/ads/rules/ad_rules.h"

namespace pellwick::ads {

// Callers must handle null here, as the rewarded button does before it asks for the fall-back
// switch; OrBlank() is for those that can work with default settings.
AdsConfig* AdsConfig::Instance() { return services::ConfigGetter::Kept<AdsConfig>(FOLDER, NAME); }

AdsConfig& AdsConfig::OrBlank() {
    return services::ConfigGetter::KeptOrBlank<AdsConfig>(FOLDER, NAME);
}

// Every one of the nine values is overwritten, including those whose key the section left out. If
// the asset has timeBetweenAds at 60 and the section does not mention it, the DTO's default of 30
// is written. A negative value also passes through: -5 stays -5, where SetTimeBetweenAds(-5) would
// store 0.
void RemoteAdsConfigDTO::CopyTo(AdsConfig& config) const {
    // Written as the section says, without the setters' floor.
    config.timeBeforeFirstAd = timeBeforeFirstAd;
    config.timeBetweenAds = timeBetweenAds;
    config.gamesCountBetweenAds = gamesCountBetweenAds;
    config.wonGamesCountBetweenAds = wonGamesCountBetweenAds;
    config.lostGamesCountBetweenAds = lostGamesCountBetweenAds;
    config.enableFallingToInterstitial = enableFallingToInterstitial;
    config.onlyPrintAfterLoseWhenMaxLoseReached = onlyPrintAfterLoseWhenMaxLoseReached;
    config.printWhenTimersAndGamesConditionsAreFulfilled =
        printWhenTimersAndGamesConditionsAreFulfilled;
    config.disableAdsForLowTierDevices = disableAdsForLowTierDevices;
}

REGISTER_TYPE(LoadingConfig) {
    type.FullName("Pellwick.Ads.LoadingConfig");
    // Bound to the member itself, so a value written through reflection does not go through
    // SetTimeoutDelayInSeconds and its floor of 0.
    type.Field("timeoutDelayInSeconds", &LoadingConfig::timeoutDelayInSeconds);
    type.Field("initialTimeToWaitInSeconds", &LoadingConfig::initialTimeToWaitInSeconds);
    type.Field("maximumTimeToWaitInSeconds", &LoadingConfig::maximumTimeToWaitInSeconds);
    type.Field("multiplier", &LoadingConfig::multiplier);
    // The default of -1 means no limit, so code that counts attempts must test for it before
    // comparing.
    type.Field("maximumRepetition", &LoadingConfig::maximumRepetition);
}

REGISTER_TYPE(AdsConfig, engine::Object) {
    type.FullName("Pellwick.Ads.AdsConfig");
    type.Field("hasBanner", &AdsConfig::hasBanner);
    type.Field("hasInterstitials", &AdsConfig::hasInterstitials);
    type.Field("hasRewarded", &AdsConfig::hasRewarded);
    type.Field("disableAdsForLowTierDevices", &AdsConfig::disableAdsForLowTierDevices);
    type.Field("enableFallingToInterstitial", &AdsConfig::enableFallingToInterstitial);
    type.Field("bannerPosition", &AdsConfig::bannerPosition);
    type.Field("delayToRewardUser", &AdsConfig::delayToRewardUser);
    // Holds the address of a prefab, not the prefab, as loadingScreenTemplate does; both are empty
    // by default.
    type.Field("rewardWaitingScreenTemplate", &AdsConfig::rewardWaitingScreenTemplate);
    type.Field("timeBeforeFirstAd", &AdsConfig::timeBeforeFirstAd);
    type.Field("timeBetweenAds", &AdsConfig::timeBetweenAds);
    type.Field("gamesCountBetweenAds", &AdsConfig::gamesCountBetweenAds);
    type.Field("wonGamesCountBetweenAds", &AdsConfig::wonGamesCountBetweenAds);
    type.Field("lostGamesCountBetweenAds", &AdsConfig::lostGamesCountBetweenAds);
    type.Field("onlyPrintAfterLoseWhenMaxLoseReached",
               &AdsConfig::onlyPrintAfterLoseWhenMaxLoseReached);
    type.Field("printWhenTimersAndGamesConditionsAreFulfilled",
               &AdsConfig::printWhenTimersAndGamesConditionsAreFulfilled);
    type.Field("loadingScreenTemplate", &AdsConfig::loadingScreenTemplate);
    type.Field("loadingScreenMaxTime", &AdsConfig::loadingScreenMaxTime);
    // A negative value means no wait for the first loads, and it can only come in through the
    // field: SetSplashScreenAdsLoadingTimeout(-1) stores 0.
    type.Field("splashScreenAdsLoadingTimeout", &AdsConfig::splashScreenAdsLoadingTimeout);
    type.Field("bannerLoadingConfig", &AdsConfig::bannerLoadingConfig);
    type.Field("interstitialLoadingConfig", &AdsConfig::interstitialLoadingConfig);
    type.Field("rewardedLoadingConfig", &AdsConfig::rewardedLoadingConfig);
    // These two names start with a capital, unlike the members they bind. The text is the
    // registered name, so it must not be changed to match the member.
    type.Field("AdRules", &AdsConfig::adRules);
    type.Field("AdRuleGroups", &AdsConfig::adRuleGroups);
}

// The names are the keys of the remote section. A new threshold needs a member, a line here and a
// line in CopyTo before it reaches the settings.
REGISTER_TYPE(RemoteAdsConfigDTO) {
    type.FullName("Pellwick.Ads.RemoteAdsConfigDTO");
    type.Field("timeBeforeFirstAd", &RemoteAdsConfigDTO::timeBeforeFirstAd);
    type.Field("timeBetweenAds", &RemoteAdsConfigDTO::timeBetweenAds);
    type.Field("gamesCountBetweenAds", &RemoteAdsConfigDTO::gamesCountBetweenAds);
    type.Field("wonGamesCountBetweenAds", &RemoteAdsConfigDTO::wonGamesCountBetweenAds);
    type.Field("lostGamesCountBetweenAds", &RemoteAdsConfigDTO::lostGamesCountBetweenAds);
    type.Field("enableFallingToInterstitial", &RemoteAdsConfigDTO::enableFallingToInterstitial);
    type.Field("onlyPrintAfterLoseWhenMaxLoseReached",
               &RemoteAdsConfigDTO::onlyPrintAfterLoseWhenMaxLoseReached);
    type.Field("printWhenTimersAndGamesConditionsAreFulfilled",
               &RemoteAdsConfigDTO::printWhenTimersAndGamesConditionsAreFulfilled);
    type.Field("disableAdsForLowTierDevices", &RemoteAdsConfigDTO::disableAdsForLowTierDevices);
    // The six ad unit ids are read with the section but CopyTo leaves them out, and AdsConfig has
    // no fields for them; whoever needs them takes them from the DTO.
    type.Field("androidRewardedVideoId", &RemoteAdsConfigDTO::androidRewardedVideoId);
    type.Field("androidInterstitialVideoId", &RemoteAdsConfigDTO::androidInterstitialVideoId);
    type.Field("androidBannerId", &RemoteAdsConfigDTO::androidBannerId);
    type.Field("iosRewardedVideoId", &RemoteAdsConfigDTO::iosRewardedVideoId);
    type.Field("iosInterstitialVideoId", &RemoteAdsConfigDTO::iosInterstitialVideoId);
    type.Field("iosBannerId", &RemoteAdsConfigDTO::iosBannerId);
}

REGISTER_TYPE(RemoteAdsFileDTO) {
    type.FullName("Pellwick.Ads.RemoteAdsFileDTO");
    // Being optional, it lets a reader tell a document with no "ads" section from one whose
    // section holds only defaults; check it before calling CopyTo, which would otherwise have
    // nothing to copy from.
    type.Field("ads", &RemoteAdsFileDTO::ads);
}

}  // namespace pellwick::ads
