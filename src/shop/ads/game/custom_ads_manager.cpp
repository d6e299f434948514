#include "shop/ads/game/custom_ads_manager.h"

#include "core/analytics/analytics_capsule.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "missions/mission_events.h"
#include "services/core/services_manager.h"
#include "shop/ads/controllers/ad_data.h"
#include "shop/ads/service/ads_config.h"
#include "shop/ads/service/ads_service.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"

namespace game {

using pellwick::ads::AD_STATUS;
using pellwick::ads::AD_TYPE;

namespace {

events::EventBusScriptable* Bus() {
    return engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
}

}  // namespace

CustomAdsManager* CustomAdsManager::Instance() { return RunningManager<CustomAdsManager>(); }

pellwick::ads::AdsService* CustomAdsManager::Ads() const {
    return pellwick::services::ServicesManager::Instance().GetService<pellwick::ads::AdsService>(
        true);
}

CustomAnalyticsManager* CustomAdsManager::Analytics() const {
    return RunningManager<CustomAnalyticsManager>();
}

// The configuration is read once, here; a later change to it does not reach _hasInterstitial.
// Without a service or a config the flag is false and LaunchInterstitial refuses.
void CustomAdsManager::OnStart() {
    pellwick::ads::AdsService* ads = Ads();
    pellwick::ads::AdsConfig* config = ads ? ads->Config() : nullptr;
    _hasInterstitial = config && config->HasInterstitials();
    SetIsStarted(true);
}

// With feedback off this is a plain query. With it on, an ad that is not ready, or a missing
// service, also shows the message and plays the fail sound, so code that polls must pass false.
bool CustomAdsManager::IsAdReady(AD_TYPE type, bool withFeedback) {
    pellwick::ads::AdsService* ads = Ads();
    if (ads) {
        const bool ready = ads->IsAdReady(type);
        if (ready || !withFeedback) return ready;
    } else if (!withFeedback) {
        return false;
    }
    TriggerFailure();
    return false;
}

// Fails open: missing game data, an empty requirement, no factory or an unknown or empty
// requirement list all count as unlocked. Only a non-empty list that IsValid rejects keeps
// interstitials locked.
bool CustomAdsManager::AreInterstitialsUnlocked() const {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return true;
    const std::string& requirement = data->GeneralConfig().InterstitialsUnlockRequirement();
    if (requirement.empty()) return true;
    const std::shared_ptr<gamedata::RequirementsFactory> factory =
        gamedata::RequirementsFactory::Current();
    if (!factory) return true;
    const gamedata::RequirementList* requirements = nullptr;
    if (!factory->TryGetRequirements(requirement, requirements) || !requirements ||
        requirements->empty())
        return true;
    return factory->IsValid(*requirements);
}

// Adds the service's own readiness and display rules to the two conditions LaunchInterstitial
// tests itself. It describes an unforced launch; a forced one goes through ForceShowInterstitial
// instead.
bool CustomAdsManager::CanShowInterstitialNow() {
    pellwick::ads::AdsService* ads = Ads();
    return ads && AreInterstitialsUnlocked() && _hasInterstitial &&
           ads->IsAdReady(AD_TYPE::INTERSTITIAL) && ads->CanDisplay(AD_TYPE::INTERSTITIAL);
}

void CustomAdsManager::TriggerFailure() {
    // Translated at the first failure and reused afterwards. The text and the sound are
    // independent, so a missing displayer does not silence the sound.
    if (_noAdAvailableMsg.empty())
        _noAdAvailableMsg = uiflow::Localize::Translate("NO_AD_AVAILABLE_ERROR");
    if (uiflow::FlyingTextDisplayer* text = _flyingTextDisplayer.Get())
        text->Show(_noAdAvailableMsg);
    if (auto* sound = RunningManager<uiflow::SoundManager>()) sound->PlayUIFailSound();
}

void CustomAdsManager::StartRewarded() { onRewardedStart.Invoke(*this, "onRewardedStart"); }
void CustomAdsManager::StopRewarded() { onRewardedEnd.Invoke(*this, "onRewardedEnd"); }

std::optional<std::string> CustomAdsManager::FunnelIdOf(const std::string& location) const {
    const auto found = _locationToFunnelId.find(location);
    if (found == _locationToFunnelId.end()) return std::nullopt;
    return found->second;
}

void CustomAdsManager::RewardedButtonImpression(const std::string& source,
                                                const std::optional<std::string>& location) {
    if (!location) return;
    // Each impression replaces the location's earlier id, so a click is tied to the latest one.
    // Two impressions giving A and then B leave B for LaunchRewarded.
    const std::string funnelId = FunnelIdUtils::GenerateFunnelId();
    _locationToFunnelId[*location] = funnelId;
    if (CustomAnalyticsManager* analytics = Analytics())
        analytics->OnRewardedVideoImpression(funnelId, source, *location);
}

void CustomAdsManager::LaunchRewarded(const std::string& source, const std::string& location,
                                      SuccessRewardedCallbackDelegate onSuccess,
                                      pellwick::ads::ContextMap analyticsContext) {
    const std::optional<std::string> funnelId = FunnelIdOf(location);
    // Both answers are taken before the click is reported, so analytics receives the same values
    // that choose the branch below.
    const bool rewardedReady = IsRewardedReady(false);
    const bool interstitialReady = IsInterReady(false);
    if (CustomAnalyticsManager* analytics = Analytics())
        analytics->OnRewardedVideoClicked(funnelId, source, location, rewardedReady,
                                          interstitialReady);
    if (rewardedReady) {
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            PlayRewarded(location, funnelId, std::move(onSuccess), std::move(analyticsContext)));
        return;
    }
    if (interstitialReady) {
        // Watching the stand-in interstitial to its end earns the reward.
        LaunchInterstitial(
            location,
            [onSuccess](bool success, const std::string& id) {
                // An interstitial that was refused or failed arrives here with success false and
                // earns nothing.
                if (success && onSuccess) onSuccess(id);
            },
            funnelId.value_or(""), true, std::move(analyticsContext));
        return;
    }
    TriggerFailure();
}

// The parameters are taken by value because the caller can return while the ad is still showing;
// references to its arguments could dangle after the first co_await.
engine::Task<void> CustomAdsManager::PlayRewarded(std::string location,
                                                  std::optional<std::string> funnelId,
                                                  SuccessRewardedCallbackDelegate onSuccess,
                                                  pellwick::ads::ContextMap context) {
    _isShowingAd = true;
    StartRewarded();
    // The context is passed by address. It lives in this coroutine's frame, so the pointer stays
    // valid across the wait below.
    pellwick::ads::AdData adData(location, AD_TYPE::REWARDED, pellwick::ads::ACTION::DISPLAY,
                                 funnelId.value_or(""), &context, false);
    // Read before adData is moved into ShowRewarded. With no recorded impression, the reward uses
    // the id that adData holds.
    const std::string rewardFunnel = funnelId.value_or(adData.funnelId);
    // Starting from a failure makes a missing ads service take the error log below.
    AD_STATUS status = AD_STATUS::FAILURE_DEFINITE;
    if (pellwick::ads::AdsService* ads = Ads()) {
        // The reward and the mission event hang on the service's success callback, not on the
        // returned status, which only decides whether an error is logged.
        status = co_await ads->ShowRewarded(std::move(adData), [onSuccess, rewardFunnel] {
            if (onSuccess) onSuccess(rewardFunnel);
            if (events::EventBusScriptable* bus = Bus())
                bus->GetEventBus().DispatchEvent(missions::AdWatchedEvent{});
        });
    }
    if (status == AD_STATUS::FAILURE_DEFINITE || status == AD_STATUS::FAILURE_RETRYABLE) {
        engine::Log::Error("Rewarded at location " + location + "(" + funnelId.value_or("") +
                               ") failed to play: " + pellwick::ads::NameOf(status),
                           LOG_EMITTER);
    }
    // Runs after a failed ad too, so listeners that reacted to onRewardedStart also get the
    // matching end.
    StopRewarded();
    _isShowingAd = false;
}

void CustomAdsManager::LaunchInterstitial(const std::string& location,
                                          SuccessInterstitialCallbackDelegate onEnd,
                                          std::string funnelId, bool forceShouldDisplay,
                                          pellwick::ads::ContextMap analyticsContext) {
    if (AreInterstitialsUnlocked() && _hasInterstitial) {
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            Inter(location, std::move(onEnd), std::move(funnelId), forceShouldDisplay,
                  std::move(analyticsContext)));
        return;
    }
    // A refusal calls onEnd inside this call, before LaunchInterstitial returns, so callers must
    // be ready for that. funnelId is still intact, as it is moved only in the branch that
    // returned.
    if (onEnd) onEnd(false, funnelId);
}

engine::Task<void> CustomAdsManager::Inter(std::string location,
                                           SuccessInterstitialCallbackDelegate onEnd,
                                           std::string funnelId, bool forceShouldDisplay,
                                           pellwick::ads::ContextMap context) {
    _isShowingAd = true;
    AD_STATUS status = AD_STATUS::FAILURE_DEFINITE;
    if (pellwick::ads::AdsService* ads = Ads()) {
        status = forceShouldDisplay
                     ? co_await ads->ForceShowInterstitial(location, funnelId, context)
                     : co_await ads->ShowInterstitial(location, funnelId, context);
    }
    // Cleared before onEnd, so a callback that asks IsShowingAd, or launches another ad, finds
    // this one finished.
    _isShowingAd = false;
    if (onEnd) onEnd(pellwick::ads::IsSuccess(status), funnelId);
}

REGISTER_TYPE(CustomAdsManager, AMonoManager) {
    type.FullName("Game.CustomAdsManager");
    type.Field("_flyingTextDisplayer", &CustomAdsManager::_flyingTextDisplayer, engine::Optional);
    type.Field("onRewardedStart", &CustomAdsManager::onRewardedStart);
    type.Field("onRewardedEnd", &CustomAdsManager::onRewardedEnd);
}

}  // namespace game
