/*
 * Stands in for an ad network by pairing web requests with the mock-up ads of the fake provider.
 * Start-up must get a 200 answer before loads can succeed; a load then asks for fill, has the
 * provider load, and sets a loaded flag for the format. Full-screen shows check and spend that
 * flag, while banners go by whether one was created. Load and show outcomes reach callers through
 * the signals of the format, not through return values.
 */
#include "shop/ads/mediation/mediation_sdk.h"

#include "engine/base/log.h"
#include "engine/web/web_request.h"
#include "services/core/services_manager.h"
#include "shop/ads/fake/fake_ads_provider.h"

namespace pellwick::ads {

namespace {

constexpr const char* kEmitter = "StandInMediationSdk";

engine::Ref<MediationSdk>& Chosen() {
    static engine::Ref<MediationSdk> chosen;
    return chosen;
}

MediationErrorInfo Error(int32_t code, std::string message, std::string codeName) {
    MediationErrorInfo error;
    error.code = code;
    error.message = std::move(message);
    error.codeName = std::move(codeName);
    error.waterfallInfo.name = "desktop";
    return error;
}

}  // namespace

MediationSdk& MediationSdk::Instance() {
    if (MediationSdk* chosen = Chosen().Get()) return *chosen;
    static engine::Ref<StandInMediationSdk> standIn;
    if (!standIn) {
        standIn = &engine::New<StandInMediationSdk>();
        standIn->SetOutlivesScenes();
    }
    return *standIn;
}

void MediationSdk::Use(MediationSdk* sdk) { Chosen() = sdk; }

// ---- Stand-in ------------------------------------------------------------------------------

FakeAdsProvider* StandInMediationSdk::Network() const {
    // Looked up afresh for each operation instead of being stored; the result can be null, and
    // callers test it before use.
    return services::ServicesManager::Instance().GetService<FakeAdsProvider>(true);
}

// Repeated calls are ignored while a start is running or after one has succeeded. After a failed
// start both flags are false, so a further call tries again.
void StandInMediationSdk::InitializeSdk() {
    if (_initialized || _starting) return;
    _starting = true;
    Start();
}

engine::Task<void> StandInMediationSdk::Start() {
    const FakeAdsProviderConfig* config = FakeAdsProviderConfig::Instance();
    const std::string address = config ? config->NetworkAddress() : std::string();
    bool started = false;
    if (!address.empty()) {
        engine::WebRequest request = engine::WebRequest::Get(address);
        request.SetTimeout(10);
        const engine::WebResponse response = co_await request.Send();
        started = response.IsSuccess() && response.status == 200;
        if (!started) {
            engine::Log::Warning(
                "the ad network did not start: " +
                    (response.error.empty() ? "status " + std::to_string(response.status)
                                            : response.error),
                kEmitter);
        }
    } else {
        engine::Log::Warning("the ad network has no address and does not start", kEmitter);
    }
    // Cleared on success and failure alike, before the early return; otherwise one failed start
    // would block every later InitializeSdk call.
    _starting = false;
    if (!started) co_return;
    // Set before the signal fires, so a listener that checks IsInitialized or begins a load at
    // once finds the network up.
    _initialized = true;
    if (_verbose) engine::Log::Info("the ad network started", kEmitter);
    OnSdkInitialized().Invoke();
}

void StandInMediationSdk::ShowMediationDebugger() {
    engine::Log::Info(std::string("mediation debugger: started ") + (_initialized ? "yes" : "no") +
                          ", consent " + (_hasUserConsent ? "yes" : "no") + ", user " + _userId,
                      kEmitter);
}

// Returns a reference so that callers can both read and set the flag. There is one flag per
// format, whatever the ad unit id: two rewarded ids share the same loaded state. Anything other
// than interstitial or rewarded maps to the banner flag.
bool& StandInMediationSdk::Loaded(AD_TYPE format) {
    switch (format) {
        case AD_TYPE::INTERSTITIAL:
            return _interstitialLoaded;
        case AD_TYPE::REWARDED:
            return _rewardedLoaded;
        default:
            return _bannerLoaded;
    }
}

MediationAdInfo StandInMediationSdk::Info(AD_TYPE format, const std::string& adUnitId) const {
    MediationAdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = format == AD_TYPE::INTERSTITIAL ? "INTER"
                    : format == AD_TYPE::REWARDED   ? "REWARDED"
                                                    : "BANNER";
    info.networkName = "Desktop";
    info.networkPlacement = adUnitId;
    info.creativeIdentifier = "mock-up";
    info.revenue = format == AD_TYPE::INTERSTITIAL ? kInterstitialRevenue
                   : format == AD_TYPE::REWARDED   ? kRewardedRevenue
                                                   : kBannerRevenue;
    info.waterfallInfo.name = "desktop";
    info.waterfallInfo.testName = "none";
    return info;
}

// The flag alone is not enough: the provider must also report its own ad ready. The ad unit id
// plays no part in the answer.
bool StandInMediationSdk::IsInterstitialReady(const std::string&) {
    FakeAdsProvider* network = Network();
    return _initialized && _interstitialLoaded && network && network->IsInterstitialReady();
}

bool StandInMediationSdk::IsRewardedAdReady(const std::string&) {
    FakeAdsProvider* network = Network();
    return _initialized && _rewardedLoaded && network && network->IsRewardedReady();
}

void StandInMediationSdk::LoadInterstitial(const std::string& adUnitId) {
    Load(AD_TYPE::INTERSTITIAL, adUnitId);
}
void StandInMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    Load(AD_TYPE::REWARDED, adUnitId);
}
void StandInMediationSdk::ShowInterstitial(const std::string& adUnitId) {
    Show(AD_TYPE::INTERSTITIAL, adUnitId);
}
void StandInMediationSdk::ShowRewardedAd(const std::string& adUnitId) {
    Show(AD_TYPE::REWARDED, adUnitId);
}

// The created mark is set before the load and stays set if that load fails, since ShowBanner tests
// this mark and not the loaded flag.
void StandInMediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition) {
    _bannerCreated = true;
    Load(AD_TYPE::BANNER, adUnitId);
}

// A missing configuration or empty address counts as no fill, as does any answer other than 200.
engine::Task<bool> StandInMediationSdk::HasFill(AD_TYPE format) {
    const FakeAdsProviderConfig* config = FakeAdsProviderConfig::Instance();
    if (!config || config->NetworkAddress().empty()) co_return false;
    std::string address = config->NetworkAddress();
    // Swaps the last path segment for the fill path: an address ending in "/ads/start" becomes one
    // ending in "/ads/fill/rewarded" for a rewarded ad.
    const size_t slash = address.rfind('/');
    if (slash != std::string::npos) address.resize(slash);
    const char* name = format == AD_TYPE::INTERSTITIAL ? "interstitial"
                       : format == AD_TYPE::REWARDED   ? "rewarded"
                                                       : "banner";
    engine::WebRequest request = engine::WebRequest::Get(address + "/fill/" + name);
    request.SetTimeout(10);
    const engine::WebResponse response = co_await request.Send();
    co_return response.IsSuccess() && response.status == 200;
}

// Ends in one notice, either loaded or loadFailed. The id is taken by value because the coroutine
// still needs it after its waits, when the caller's string may be gone.
engine::Task<void> StandInMediationSdk::Load(AD_TYPE format, std::string adUnitId) {
    MediationNotices& notices = format == AD_TYPE::INTERSTITIAL ? Interstitial()
                                : format == AD_TYPE::REWARDED   ? Rewarded()
                                                                : Banner();
    FakeAdsProvider* network = Network();
    // This exit leaves the loaded flag as it was, unlike the no-fill exits below, which clear it.
    if (!_initialized || !network) {
        notices.loadFailed.Invoke(adUnitId, Error(-1009, "No network", "NO_NETWORK"));
        co_return;
    }
    if (!co_await HasFill(format)) {
        Loaded(format) = false;
        notices.loadFailed.Invoke(adUnitId, Error(204, "no ad to serve", "NO_FILL"));
        co_return;
    }
    const AdResponse response = format == AD_TYPE::INTERSTITIAL
                                    ? co_await network->LoadInterstitial()
                                : format == AD_TYPE::REWARDED ? co_await network->LoadRewarded()
                                                              : co_await network->LoadBanner();
    if (!response.IsSuccessOrReward()) {
        Loaded(format) = false;
        notices.loadFailed.Invoke(adUnitId, Error(204, "no ad to serve", "NO_FILL"));
        co_return;
    }
    // Set before the notice, so a listener can show the ad straight from its loaded handler.
    Loaded(format) = true;
    notices.loaded.Invoke(adUnitId, Info(format, adUnitId));
}

// A completed show gives displayed, revenuePaid, rewardReceived if earned, then hidden. The
// choices here are two-way, so any format but interstitial is handled as rewarded; banners go
// through ShowBanner instead.
engine::Task<void> StandInMediationSdk::Show(AD_TYPE format, std::string adUnitId) {
    MediationNotices& notices = format == AD_TYPE::INTERSTITIAL ? Interstitial() : Rewarded();
    FakeAdsProvider* network = Network();
    const MediationAdInfo info = Info(format, adUnitId);
    if (!network || !Loaded(format)) {
        notices.displayFailed.Invoke(adUnitId, Error(-24, "the ad is not loaded", "AD_NOT_LOADED"),
                                     info);
        co_return;
    }
    // Tested before the flag is cleared, so an ad refused because another is on screen stays
    // loaded for a later try.
    if (network->IsShowingFullScreen()) {
        notices.displayFailed.Invoke(
            adUnitId, Error(-23, "an ad shows", "FULLSCREEN_AD_ALREADY_SHOWING"), info);
        co_return;
    }
    // Spends the ad before playback begins: one load allows one show, even if playback then fails.
    Loaded(format) = false;
    notices.displayed.Invoke(adUnitId, info);
    notices.revenuePaid.Invoke(adUnitId, info);
    const AdResponse result = format == AD_TYPE::INTERSTITIAL
                                  ? co_await network->DisplayInterstitial()
                                  : co_await network->DisplayRewarded();
    // By now displayed and revenuePaid have gone out, so a listener can get displayFailed after
    // them, and no hidden notice follows. Other statuses, such as a rewarded ad closed without its
    // reward, go on to hidden.
    if (result.status == AD_STATUS::FAILURE_DEFINITE) {
        notices.displayFailed.Invoke(
            adUnitId, Error(-4205, "the ad did not play", "AD_DISPLAY_FAILED"), info);
        co_return;
    }
    if (format == AD_TYPE::REWARDED && result.status == AD_STATUS::SUCCESS_REWARD)
        notices.rewardReceived.Invoke(adUnitId, MediationReward{"reward", 1}, info);
    notices.hidden.Invoke(adUnitId, info);
}

// Does nothing, and sends no notice, without a provider or before CreateBanner. Each successful
// show pays revenue again: two shows of one banner report 0.0004 twice.
void StandInMediationSdk::ShowBanner(const std::string& adUnitId) {
    FakeAdsProvider* network = Network();
    if (!network || !_bannerCreated) return;
    engine::Task<AdResponse> shown = network->DisplayBanner();
    // The callback holds its own copy of the task so that it can read the result once the task is
    // done.
    shown.OnDone([this, adUnitId, shown] {
        if (!shown.IsSucceeded() || !shown.Result().IsSuccessOrReward()) return;
        const MediationAdInfo info = Info(AD_TYPE::BANNER, adUnitId);
        Banner().expanded.Invoke(adUnitId, info);
        Banner().revenuePaid.Invoke(adUnitId, info);
    });
}

void StandInMediationSdk::HideBanner(const std::string& adUnitId) {
    FakeAdsProvider* network = Network();
    if (!network) return;
    engine::Task<AdResponse> hidden = network->HideBanner();
    // The collapsed notice goes out when the hide task is done, without looking at its result.
    hidden.OnDone(
        [this, adUnitId] { Banner().collapsed.Invoke(adUnitId, Info(AD_TYPE::BANNER, adUnitId)); });
}

// ---- Mediated network options --------------------------------------------------------------

namespace {
// One list shared by both setters and the getter; each set replaces the whole list instead of
// adding to it.
std::vector<std::string>& Options() {
    static std::vector<std::string> options;
    return options;
}
}  // namespace

void AudienceNetwork::SetDataProcessingOptions(std::vector<std::string> options) {
    Options() = std::move(options);
}

// The two numbers are dropped, so this has the same effect as the overload without them.
void AudienceNetwork::SetDataProcessingOptions(std::vector<std::string> options, int32_t, int32_t) {
    Options() = std::move(options);
}

const std::vector<std::string>& AudienceNetwork::DataProcessingOptions() { return Options(); }

// The flag is ignored and nothing is stored; the call only writes a log line.
void AdSettings::SetAdvertiserTrackingEnabled(bool) {
    engine::Log::Info("[Ads] Set FAN AdvertiserTrackingEnabled Failed. No flag set up.",
                      "AdSettings");
}

}  // namespace pellwick::ads
