/*
 * Runs the game's ads from start-up to display. AsyncInit gathers the services, merges remote
 * settings into the ads config, decides whether this device gets ads and builds the rule set;
 * DefineAdProvider must come after it, because the controllers it builds take pointers to those
 * objects. Display requests pass the CanServe gate, run through a controller, on the main thread
 * executor when there is one, and come back as a status. Results also travel through static
 * signals, which belong to the process and not to the service instance.
 */
#include "shop/ads/service/ads_service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/data_cache_local.h"
#include "data/timer/game_timer_service.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/device.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"
#include "shop/ads/analytics/ads_analytics_controller.h"
#include "shop/ads/controllers/ad_controllers.h"
#include "shop/ads/controllers/ads_provider.h"
#include "shop/ads/rules/ad_rules.h"
#include "shop/ads/service/ads_config.h"

namespace pellwick::ads {

namespace {

constexpr const char* kEmitter = "AdsService";

// Accepts an optional sign followed by digits alone, and writes `value` only on success. "30"
// gives 30 and "-5" gives -5, while "", "+" and "3a" are refused. The scan is needed because
// std::stoi by itself would read "3a" as 3 and skip leading spaces.
bool WholeInteger(const std::string& text, int& value) {
    if (text.empty()) return false;
    size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (start == text.size()) return false;
    for (size_t i = start; i < text.size(); ++i) {
        // The cast matters: std::isdigit is undefined for a negative char, which a non-ASCII byte
        // can be.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    // The text is known to be digits here, so what remains to catch is a number too large for int,
    // such as "99999999999".
    try {
        value = std::stoi(text);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

// Constructor and destructor are defaulted here because the header only forward-declares the
// controller types held by its Owned members; the includes above make them complete.
AdsService::AdsService() = default;
AdsService::~AdsService() = default;

// These are the same six services that AsyncInit fetches, so a service added there belongs in this
// list too.
std::vector<services::ServiceClass> AdsService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(),
            &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<data::timer::GameTimerService>(),
            &engine::TypeOf<MainThreadExecutor>(),
            &engine::TypeOf<backend::connectivity::OnlineCheckerService>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>()};
}

// Looked up afresh on each call and possibly null, so callers test the result before using it.
AdsConfig* AdsService::Config() const { return AdsConfig::Instance(); }

// True means low tier. Under 1500 MB that holds on any system; above it only Android can still
// qualify, by its API level. With API 28, 1800 MB is low tier (at most 1999 MB and below 30),
// while 2048 MB is not. An API level below 24 is low tier whatever the memory.
bool AdsService::CheckIfAdsShouldBeDisabled(float memoryMB, const std::string& osDescription) {
    if (memoryMB < 1500) return true;
    std::string lower = osDescription;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find("android") == std::string::npos) return false;
    // The API level is the text between the first dash and the second, or the end of the string:
    // "Android-28-x" yields "28". Without a dash the preset "30" stands, which passes both level
    // tests below and so counts as not low tier.
    const size_t dash = osDescription.find('-');
    std::string piece = "30";
    if (dash != std::string::npos) {
        const size_t next = osDescription.find('-', dash + 1);
        piece = osDescription.substr(
            dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1);
    }
    int apiLevel = 0;
    // An empty or non-numeric piece answers false, so an unknown level does not turn ads off.
    if (!WholeInteger(piece, apiLevel)) return false;
    if (apiLevel < 24) return true;
    return memoryMB <= 1999 && apiLevel < 30;
}

// Answers FAILURE for an unusable config or a rule set that cannot be built. A device with ads
// switched off still answers SUCCESS, but returns before the analytics controller and rule set are
// made.
engine::Task<services::ServiceInitializationResponse> AdsService::AsyncInit() {
    services::ServicesManager& locator = services::ServicesManager::Instance();
    _analytics = locator.GetService<analytics::AnalyticsService>();
    _dataCache = locator.GetService<data::DataCacheLocal>();
    _gameTimer = locator.GetService<data::timer::GameTimerService>();
    _mainThreadExecutor = locator.GetService<MainThreadExecutor>();
    _onlineChecker = locator.GetService<backend::connectivity::OnlineCheckerService>();
    _remoteSettings = locator.GetService<backend::remote_settings::RemoteSettingsService>();

    // The null test has to stay first in this chain, since the later branches dereference config.
    // Only the first missing item is named in the log.
    AdsConfig* config = Config();
    const char* missing = !config                                   ? "the settings asset"
                          : config->LoadingScreenTemplate().empty() ? "loadingScreenTemplate"
                          : config->RewardWaitingScreenTemplate().empty()
                              ? "rewardWaitingScreenTemplate"
                              : nullptr;
    if (missing) {
        engine::Log::Error(std::string("AdsService is missing ") + missing, kEmitter);
        co_return services::ServiceInitializationResponse(services::ServiceStatus::FAILURE,
                                                          "AdsService is not correctly configured");
    }

    // The merge writes into the config object itself and precedes the low-tier decision, so a
    // remote value copied here is the one read below. Without an "ads" section the settings stay
    // as they are.
    if (_remoteSettings) {
        try {
            const RemoteAdsFileDTO remote = _remoteSettings->GetConfig<RemoteAdsFileDTO>();
            if (remote.ads) remote.ads->CopyTo(*config);
        } catch (const std::exception& error) {
            // A malformed section keeps the shipped settings.
            engine::Log::Error(
                std::string("the remote ads section cannot be read: ") + error.what(), kEmitter);
        }
    }

    const bool lowTier = CheckIfAdsShouldBeDisabled(engine::Device::SystemMemoryMB(),
                                                    engine::Device::OperatingSystemDescription());
    // Reported before the decision and whatever its outcome, so a low-tier device that keeps its
    // ads is still marked in analytics.
    if (_analytics) _analytics->SetUserProperty("is_low_tier_device", lowTier);
    // Both conditions are needed: a 1400 MB device keeps its ads while the setting is off.
    _areAdsDisabled = lowTier && config->DisableAdsForLowTierDevices();
    if (_areAdsDisabled) {
        co_return services::ServiceInitializationResponse(services::ServiceStatus::SUCCESS,
                                                          "Disabled on this low tier device");
    }
    // On a repeated start the earlier controller is destroyed by hand, because the member is a Ref
    // and not an Owned.
    if (AdsAnalyticsController* previous = _analyticsController.Get())
        engine::Object::DestroyImmediate(previous);
    _analyticsController = &engine::New<AdsAnalyticsController>(_analytics.Get(), _dataCache.Get());
    _analyticsController->SetOwner(this);
    try {
        // An exception from building the rules becomes a FAILURE response carrying its text, so it
        // does not escape the start-up task.
        _ruleSetController = engine::MakeOwned<RuleSetController>(_gameTimer.Get(), _adsProvider);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what(), kEmitter);
        co_return services::ServiceInitializationResponse(services::ServiceStatus::FAILURE,
                                                          error.what());
    }
    co_return services::ServiceInitializationResponse::Success();
}

// The controllers are kept, but with the provider null IsAdServiceReady and CanServe answer false
// until a new one is defined.
void AdsService::ResetService() {
    // Cancelling names the same object and method pair that DefineAdProvider registered; the flag
    // limits it to a wait that is still pending.
    if (_onlineChecker && _waitingForOnline)
        _onlineChecker->CancelDoWhenOnline({this, &AdsService::OnOnlineStatus});
    _waitingForOnline = false;
    _adsProvider = nullptr;
}

// Finishes once LoadAdsOnStart has ended its wait, or, when offline, as soon as the online
// callback is registered.
engine::Task<void> AdsService::DefineAdProvider(AbstractAdsProvider* provider) {
    // Without a rule set (misconfigured, or ads off on this device) there is nothing to run.
    if (!_ruleSetController || !provider) co_return;
    _adsProvider = provider;
    _bannerAdController = engine::MakeOwned<BannerAdController>(
        _analyticsController.Get(), _gameTimer.Get(), _ruleSetController.Get(), provider);
    // The interstitial controller must be built before the rewarded one, which receives a pointer
    // to it.
    _interstitialAdController = engine::MakeOwned<InterstitialAdController>(
        this, _gameTimer.Get(), _ruleSetController.Get(), _analyticsController.Get(),
        _mainThreadExecutor.Get(), provider);
    _rewardedAdController = engine::MakeOwned<RewardedAdController>(
        this, _gameTimer.Get(), _ruleSetController.Get(), _analyticsController.Get(),
        _mainThreadExecutor.Get(), provider, _interstitialAdController.Get());
    // A missing online checker counts as online. The offline path below can therefore use
    // _onlineChecker without a null test.
    const bool online = _onlineChecker ? co_await _onlineChecker->IsOnline() : true;
    if (online) {
        co_await LoadAdsOnStart();
        co_return;
    }
    // Set before registering, so that a callback run straight from DoWhenOnline leaves the flag
    // false instead of having it set again afterwards.
    _waitingForOnline = true;
    _onlineChecker->DoWhenOnline({this, &AdsService::OnOnlineStatus});
}

// A plain callback cannot co_await, so the load task is handed to HandleBackgroundException.
void AdsService::OnOnlineStatus() {
    _waitingForOnline = false;
    extensions::TasksExtensions::HandleBackgroundException(LoadAdsOnStart());
}

// Loads the kinds that have an id at the provider, and waits for them no longer than the splash
// screen timeout. The on/off switches in the settings are not consulted here; CanServe applies
// them at display time.
engine::Task<void> AdsService::LoadAdsOnStart() {
    // ResetService may have cleared the provider while DefineAdProvider was waiting for the online
    // check.
    if (!_adsProvider) co_return;
    std::vector<engine::AnyTask> loads;
    if (_adsProvider->IsInterstitialIdSetup() && _interstitialAdController)
        loads.emplace_back(_interstitialAdController->LoadAd());
    if (_adsProvider->IsRewardedIdSetup() && _rewardedAdController)
        loads.emplace_back(_rewardedAdController->LoadAd());
    if (_adsProvider->IsBannerIdSetup() && _bannerAdController)
        loads.emplace_back(_bannerAdController->LoadAd());
    if (loads.empty()) co_return;
    const AdsConfig* config = Config();
    // A negative timeout, also used when there is no config, means returning without waiting for
    // the loads.
    const float timeout = config ? config->SplashScreenAdsLoadingTimeout() : -1;
    if (timeout < 0) co_return;
    const engine::Task<void> all = engine::WhenAll(std::move(loads));
    // The setting is in seconds: 2.5 becomes 2500 ms, and a fraction of a millisecond is cut off.
    // The wait ends when all loads are done or the limit passes, whichever comes first.
    const engine::Task<void> limit =
        engine::DelayRealtime(std::chrono::milliseconds(int64_t(double(timeout) * 1000)));
    co_await engine::WhenAny({all, limit});
}

bool AdsService::IsAdServiceReady() const {
    return !_areAdsDisabled && _adsProvider && _adsProvider->IsReady();
}

// Readiness is tested first because GetMechanism throws while no controller exists. The switch
// keeps unsupported kinds away from it too, so CROSS_PROMOTION answers false here.
bool AdsService::IsAdReady(AD_TYPE type) const {
    if (!IsAdServiceReady()) return false;
    switch (type) {
        case AD_TYPE::REWARDED:
        case AD_TYPE::INTERSTITIAL:
        case AD_TYPE::BANNER:
            return GetMechanism(type).IsAdReady();
        default:
            return false;
    }
}

// Asks the controller about its rule sets only; whether an ad is ready is the separate question of
// IsAdReady.
bool AdsService::CanDisplay(AD_TYPE type) const {
    if (!IsAdServiceReady()) return false;
    switch (type) {
        case AD_TYPE::REWARDED:
        case AD_TYPE::INTERSTITIAL:
        case AD_TYPE::BANNER:
            return GetMechanism(type).AreRuleSetsValid();
        default:
            return false;
    }
}

AdController& AdsService::GetMechanism(AD_TYPE type) const {
    AdController* controller = nullptr;
    switch (type) {
        case AD_TYPE::REWARDED:
            controller = _rewardedAdController.Get();
            break;
        case AD_TYPE::INTERSTITIAL:
            controller = _interstitialAdController.Get();
            break;
        case AD_TYPE::BANNER:
            controller = _bannerAdController.Get();
            break;
        case AD_TYPE::CROSS_PROMOTION:
            throw std::logic_error("Cross promotion not supported yet");
        default:
            throw std::out_of_range(
                "Specified argument was out of the range of valid values. (Parameter 'adType')");
    }
    // Reached only by the three supported kinds, so CROSS_PROMOTION gets its own error even before
    // a provider is defined.
    if (!controller) throw std::logic_error("no ads provider is defined yet");
    return *controller;
}

// This and the two methods below look at configuration only: they can be true while the provider
// is not ready yet.
bool AdsService::HasBanner() const {
    const AdsConfig* config = Config();
    return config && config->HasBanner() && _adsProvider && _adsProvider->IsBannerIdSetup();
}

bool AdsService::HasInterstitials() const {
    const AdsConfig* config = Config();
    return config && config->HasInterstitials() && _adsProvider &&
           _adsProvider->IsInterstitialIdSetup();
}

bool AdsService::HasRewarded() const {
    const AdsConfig* config = Config();
    return config && config->HasRewarded() && _adsProvider && _adsProvider->IsRewardedIdSetup();
}

// The gate of the display and hide requests. Unlike GetMechanism it answers false for an
// unsupported kind or a missing controller, which lets callers return FAILURE_DEFINITE without an
// exception. It does not check the rules or whether an ad has loaded.
bool AdsService::CanServe(AD_TYPE type) const {
    if (_areAdsDisabled || !_adsProvider || !_adsProvider->IsReady()) return false;
    const AdsConfig* config = Config();
    if (!config) return false;
    switch (type) {
        case AD_TYPE::BANNER:
            return config->HasBanner() && _bannerAdController;
        case AD_TYPE::INTERSTITIAL:
            return config->HasInterstitials() && _interstitialAdController;
        case AD_TYPE::REWARDED:
            return config->HasRewarded() && _rewardedAdController;
        default:
            return false;
    }
}

// The controller must not be null, which callers ensure through CanServe. The task is a named
// local so that it lives in this coroutine's frame until the result arrives.
engine::Task<AD_STATUS> AdsService::Display(AdController* controller, AdData adData,
                                            std::vector<IValidator*> rules) {
    engine::Task<AdResponse> display =
        controller->SafelyDisplayAd(std::move(adData), std::move(rules));
    const AdResponse response =
        _mainThreadExecutor ? co_await _mainThreadExecutor->RunTask(display) : co_await display;
    co_return response.status;
}

engine::Task<AD_STATUS> AdsService::ShowBanner(std::string location, std::string funnelId,
                                               ContextMap context, std::vector<IValidator*> rules) {
    if (!CanServe(AD_TYPE::BANNER)) co_return AD_STATUS::FAILURE_DEFINITE;
    // The context is a by-value parameter, so its address stays valid in the coroutine frame until
    // the display has finished.
    AdData adData(std::move(location), AD_TYPE::BANNER, ACTION::DISPLAY, std::move(funnelId),
                  &context, false);
    co_return co_await Display(_bannerAdController.Get(), std::move(adData), std::move(rules));
}

engine::Task<AD_STATUS> AdsService::ShowInterstitial(std::string location, std::string funnelId,
                                                     ContextMap context,
                                                     std::vector<IValidator*> rules) {
    if (!CanServe(AD_TYPE::INTERSTITIAL)) co_return AD_STATUS::FAILURE_DEFINITE;
    AdData adData(std::move(location), AD_TYPE::INTERSTITIAL, ACTION::DISPLAY, std::move(funnelId),
                  &context, false);
    co_return co_await Display(_interstitialAdController.Get(), std::move(adData),
                               std::move(rules));
}

// Differs from ShowInterstitial by passing no extra rules and true as the last AdData argument.
// The CanServe gate still applies.
engine::Task<AD_STATUS> AdsService::ForceShowInterstitial(std::string location,
                                                          std::string funnelId,
                                                          ContextMap context) {
    if (!CanServe(AD_TYPE::INTERSTITIAL)) co_return AD_STATUS::FAILURE_DEFINITE;
    AdData adData(std::move(location), AD_TYPE::INTERSTITIAL, ACTION::DISPLAY, std::move(funnelId),
                  &context, true);
    co_return co_await Display(_interstitialAdController.Get(), std::move(adData), {});
}

// Takes a ready record, such as the one SendRewardedButtonImpression returns. It bypasses Display
// because the controller call also needs the reward callback; when the gate refuses, that callback
// is dropped uncalled.
engine::Task<AD_STATUS> AdsService::ShowRewarded(AdData adData, std::function<void()> onReward,
                                                 std::vector<IValidator*> rules) {
    if (!CanServe(AD_TYPE::REWARDED)) co_return AD_STATUS::FAILURE_DEFINITE;
    engine::Task<AdResponse> display = _rewardedAdController->ShowRewarded(
        std::move(adData), std::move(onReward), std::move(rules));
    const AdResponse response =
        _mainThreadExecutor ? co_await _mainThreadExecutor->RunTask(display) : co_await display;
    co_return response.status;
}

// Passes the same gate as showing, so it answers FAILURE_DEFINITE without calling CloseAd when
// banners cannot be served.
engine::Task<AD_STATUS> AdsService::HideBanner() {
    if (!CanServe(AD_TYPE::BANNER)) co_return AD_STATUS::FAILURE_DEFINITE;
    engine::Task<AdResponse> close = _bannerAdController->CloseAd();
    const AdResponse response =
        _mainThreadExecutor ? co_await _mainThreadExecutor->RunTask(close) : co_await close;
    co_return response.status;
}

// The validators are accepted but ignored. Status and interactable flag are set before sending, so
// the event and the returned record agree.
AdData AdsService::SendRewardedButtonImpression(std::string location, bool interactable,
                                                std::string funnelId, ContextMap context,
                                                std::vector<IValidator*>) {
    AdData adData(std::move(location), AD_TYPE::REWARDED, ACTION::DISPLAY, std::move(funnelId),
                  &context, false);
    adData.status = STATUS::REWARDED_BUTTON_IMPRESSION;
    adData.rewardedButtonInteractable = interactable;
    // There is no analytics controller when start-up ended early; the record is still returned,
    // just not sent.
    if (_analyticsController) _analyticsController->SendAdEvent(adData);
    return adData;
}

// ---- Events --------------------------------------------------------------------------------

#define ADS_EVENT(Name, ...)                          \
    engine::Signal<__VA_ARGS__>& AdsService::Name() { \
        static engine::Signal<__VA_ARGS__> signal;    \
        return signal;                                \
    }
// Each line defines an accessor around a function-local static signal, created on first use and
// shared by the process. Listeners therefore outlive ResetService and must remove themselves.
ADS_EVENT(OnInterstitialLoaded, const AdResponse&)
ADS_EVENT(OnInterstitialStarted, const std::string&)
ADS_EVENT(OnInterstitialClosed, const std::string&, const AdResponse&)
ADS_EVENT(OnRewardedLoaded, const AdResponse&)
ADS_EVENT(OnRewardedStarted, const std::string&)
ADS_EVENT(OnRewardedClosed, const std::string&, const AdResponse&)
ADS_EVENT(OnBannerLoaded, const AdResponse&)
ADS_EVENT(OnBannerStarted, const std::string&)
ADS_EVENT(OnBannerClosed, const AdResponse&)
ADS_EVENT(OnPaidDisplayEvent, AD_TYPE, const AdResponse&)
#undef ADS_EVENT

void AdsService::TriggerOnInterstitialLoaded(const AdResponse& r) {
    // The triggers are static, so an ad controller can raise an event without holding the service.
    OnInterstitialLoaded().Invoke(r);
}
void AdsService::TriggerOnInterstitialStarted(const std::string& l) {
    OnInterstitialStarted().Invoke(l);
}
void AdsService::TriggerOnInterstitialClosed(const std::string& l, const AdResponse& r) {
    OnInterstitialClosed().Invoke(l, r);
}
void AdsService::TriggerOnRewardedLoaded(const AdResponse& r) { OnRewardedLoaded().Invoke(r); }
void AdsService::TriggerOnRewardedStarted(const std::string& l) { OnRewardedStarted().Invoke(l); }
void AdsService::TriggerOnRewardedClosed(const std::string& l, const AdResponse& r) {
    OnRewardedClosed().Invoke(l, r);
}
void AdsService::TriggerOnBannerLoaded(const AdResponse& r) { OnBannerLoaded().Invoke(r); }
void AdsService::TriggerOnBannerStarted(const std::string& l) { OnBannerStarted().Invoke(l); }
// A banner's close carries no location, unlike the close of the other two kinds.
void AdsService::TriggerOnBannerClosed(const AdResponse& r) { OnBannerClosed().Invoke(r); }
// One signal serves all kinds of ad, so the kind travels with the response.
void AdsService::TriggerOnAdPaid(AD_TYPE type, const AdResponse& r) {
    OnPaidDisplayEvent().Invoke(type, r);
}

// The two interfaces repeat the bases in the class declaration and must be kept in step with them.
REGISTER_TYPE(AdsService, services::Service) {
    type.FullName("Pellwick.Ads.AdsService")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>();
}

}  // namespace pellwick::ads
