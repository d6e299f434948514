/*
 * Stands in for an ad network by showing mock-up views, with availability, delays and view
 * addresses read from a config object. A full-screen display parks its caller on a completion
 * source; the displayer on the mock-up counts down, and its CloseAd goes back through CloseFakeAd,
 * which settles that source and lets the view be destroyed. Banners have no such wait: they are
 * created or destroyed at once and answer straight away. At most one full-screen ad is open at a
 * time, whichever format asked for it.
 */
#include "shop/ads/fake/fake_ads_provider.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "data/timer/game_timer_service.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "shop/ads/screens/ad_screens.h"
#include "shop/ads/service/ads_config.h"
#include "shop/ads/service/ads_service.h"
#include "ui/service/safe_area/safe_area_container.h"

namespace pellwick::ads {

// Both views are required together: with bannerView set and fullScreenView empty the result is
// null, so the banner too reports not ready and its display fails. Callers must therefore handle
// null, and they do so with defaults or a failure answer.
FakeAdsProviderConfig* FakeAdsProviderConfig::Instance() {
    FakeAdsProviderConfig* config =
        services::ConfigGetter::Kept<FakeAdsProviderConfig>(FOLDER, NAME);
    if (!config) return nullptr;
    if (config->bannerView.empty() || config->fullScreenView.empty()) {
        engine::Log::Error("FakeAdsProviderSettings needs both views: bannerView '" +
                               config->bannerView + "', fullScreenView '" + config->fullScreenView +
                               "'",
                           "FakeAdsProvider");
        return nullptr;
    }
    return config;
}

FakeAdsProvider::FakeAdsProvider() : _editorAdMechanism(engine::New<EditorAdMechanism>()) {}

FakeAdsProvider::~FakeAdsProvider() = default;

std::vector<services::ServiceClass> FakeAdsProvider::GetDependencyClasses() {
    return {&engine::TypeOf<AdsService>()};
}

const FakeAdsProviderConfig* FakeAdsProvider::Config() const {
    return FakeAdsProviderConfig::Instance();
}

engine::Task<services::ServiceInitializationResponse> FakeAdsProvider::AsyncInit() {
    const FakeAdsProviderConfig* config = Config();
    if (!config || config->FullScreenView().empty()) {
        engine::Log::Error(
            "AdsService initialization stopped : NO ADS MOCKUP FOUND, IMPORT IT FROM THE SAMPLES "
            "AND SET IT UP IN YOUR ADS CONFIG CORRECTLY :)",
            "FakeAdsProvider");
        co_return services::ServiceInitializationResponse::Failure();
    }
    co_return services::ServiceInitializationResponse::Success();
}

// Without a usable config no format is ready, which also makes the matching load fail after its
// delay.
bool FakeAdsProvider::IsInterstitialReady() {
    const FakeAdsProviderConfig* config = Config();
    return config && config->InterstitialAvailable();
}
bool FakeAdsProvider::IsRewardedReady() {
    const FakeAdsProviderConfig* config = Config();
    return config && config->RewardedAvailable();
}
bool FakeAdsProvider::IsBannerReady() {
    const FakeAdsProviderConfig* config = Config();
    return config && config->BannerAvailable();
}

engine::Task<AdResponse> FakeAdsProvider::Load(bool available) {
    const FakeAdsProviderConfig* config = Config();
    const float seconds = config ? config->LoadingTime() : 1;
    co_await engine::DelayRealtime(std::chrono::milliseconds(int64_t(double(seconds) * 1000)));
    co_return available ? AdResponse::Success() : AdResponse::FailureRetryable();
}

engine::Task<AdResponse> FakeAdsProvider::LoadInterstitial() { return Load(IsInterstitialReady()); }
engine::Task<AdResponse> FakeAdsProvider::LoadRewarded() { return Load(IsRewardedReady()); }
engine::Task<AdResponse> FakeAdsProvider::LoadBanner() { return Load(IsBannerReady()); }

engine::Task<AdResponse> FakeAdsProvider::DisplayInterstitial() {
    return DisplayFullScreen(AD_TYPE::INTERSTITIAL);
}
engine::Task<AdResponse> FakeAdsProvider::DisplayRewarded() {
    return DisplayFullScreen(AD_TYPE::REWARDED);
}

// A call made while an ad is open joins it and gets the same outcome, even across formats: a
// rewarded request during an interstitial receives the interstitial's result and opens no second
// view.
engine::Task<AdResponse> FakeAdsProvider::DisplayFullScreen(AD_TYPE format) {
    if (_fullScreenTcs) {
        // Copied because CloseFakeAd empties the member while this call is still waiting.
        const engine::CompletionSource<AdResponse> showing = *_fullScreenTcs;
        co_return co_await showing.Task();
    }
    const FakeAdsProviderConfig* config = Config();
    if (!config || config->FullScreenView().empty()) co_return AdResponse::FailureDefinite();
    engine::CompletionSource<AdResponse> closed;
    // Stored before the view exists, so a close coming from the view always finds a source to
    // settle.
    _fullScreenTcs = closed;
    engine::SceneObject& mockUp = engine::Addressables::Instantiate(config->FullScreenView());
    engine::SceneObject::DontDestroyOnLoad(mockUp);
    const engine::Ref<engine::SceneObject> held = &mockUp;
    if (auto* displayer = mockUp.GetComponent<FakeAdsDisplayer>()) displayer->Init(format);
    const AdResponse result = co_await closed.Task();
    // The view may have gone during the wait, hence the test before destroying it.
    if (held) engine::Object::Destroy(held.Get());
    co_return result;
}

// Does nothing when no ad is open, so a second close is harmless. The member is emptied before the
// result is set, so that code resumed by the result can open a new ad instead of joining the
// finished one. A reward counts only together with success: success false with reward true still
// gives a definite failure.
void FakeAdsProvider::CloseFakeAd(bool success, bool reward) {
    if (!_fullScreenTcs) return;
    engine::CompletionSource<AdResponse> closed = *_fullScreenTcs;
    _fullScreenTcs.reset();
    closed.TrySetResult(success && reward ? AdResponse::SuccessReward()
                        : success         ? AdResponse::Success()
                                          : AdResponse::FailureDefinite());
}

engine::Task<AdResponse> FakeAdsProvider::DisplayBanner() {
    // A banner already on screen is kept, and the request simply succeeds.
    if (!_bannerObjectRef) {
        const FakeAdsProviderConfig* config = Config();
        if (!config || config->BannerView().empty()) co_return AdResponse::FailureDefinite();
        engine::SceneObject& banner = engine::Addressables::Instantiate(config->BannerView());
        engine::SceneObject::DontDestroyOnLoad(banner);
        _bannerObjectRef = &banner;
        engine::Transform& root = banner.GetTransform();
        // The safe-area container goes on the first child rather than the root, and only if the
        // view does not bring its own.
        if (root.ChildCount() > 0) {
            engine::SceneObject& strip = root.Child(0)->GetSceneObject();
            if (!strip.GetComponent<safe_area::SimpleSafeAreaContainer>())
                strip.AddComponent<safe_area::SimpleSafeAreaContainer>();
        }
    }
    co_return AdResponse::Success();
}

// Succeeds even with no banner showing. Dropping the reference makes the next DisplayBanner create
// a new view.
engine::Task<AdResponse> FakeAdsProvider::HideBanner() {
    if (engine::SceneObject* banner = _bannerObjectRef.Get()) engine::Object::Destroy(banner);
    _bannerObjectRef.Reset();
    return engine::Task<AdResponse>::FromResult(AdResponse::Success());
}

// One mechanism serves every format, so a handler connected through one format hears paid notices
// raised through any other.
AbstractAdMechanism& FakeAdsProvider::GetAdMechanism(AD_TYPE) { return *_editorAdMechanism; }

float FakeAdsProvider::DurationBeforeDisplayingAdCloseButton() const {
    const FakeAdsProviderConfig* config = Config();
    return config ? config->DisplayTime() : 3;
}

// ---- Mock-up -------------------------------------------------------------------------------

float FakeAdsDisplayer::Playtime() {
    // The lookup is repeated on later calls for as long as no timer is held; until then the
    // unscaled clock answers.
    if (!_gameTimer)
        _gameTimer =
            services::ServicesManager::Instance().GetService<data::timer::GameTimerService>(true);
    if (data::timer::GameTimerService* timer = _gameTimer.Get())
        return timer->GetPlaytimeSinceStartup();
    return float(engine::Clock::UnscaledTime());
}

void FakeAdsDisplayer::Init(AD_TYPE format) {
    _fakeAds = services::ServicesManager::Instance().GetService<FakeAdsProvider>(true);
    switch (format) {
        case AD_TYPE::INTERSTITIAL:
        case AD_TYPE::REWARDED:
            PrintFullScreen(format);
            break;
        case AD_TYPE::BANNER:
            break;
        // A format without a mock-up removes the view that was made for it.
        default:
            engine::Object::Destroy(&GetSceneObject());
            break;
    }
}

// Records the start time, then checks the countdown about every 50 ms until it ends; the first
// check comes before any wait. Only the interstitial has its close button hidden, so a rewarded ad
// may be closed early, at the cost of the reward.
engine::Routine FakeAdsDisplayer::PrintFullScreen(AD_TYPE format) {
    using namespace std::chrono_literals;
    _adType = format;
    _startTime = Playtime();
    if (displayText && !displayText->GetText().empty()) {
        if (format == AD_TYPE::INTERSTITIAL) {
            if (closeButton) closeButton->SetActive(false);
            displayText->SetText(displayText->GetText() + "n Interstitial");
        } else {
            displayText->SetText(displayText->GetText() + " Rewarded");
        }
    }
    while (!CountdownCloseHandler()) co_await engine::WaitRealtime(50ms);
}

bool FakeAdsDisplayer::CountdownCloseHandler() {
    const float displayTime = _fakeAds ? _fakeAds->DurationBeforeDisplayingAdCloseButton() : 3;
    // Truncation ends the countdown during the last second: with a display time of 3, 1.5 seconds
    // elapsed leaves 1 and it goes on, while 2.1 elapsed leaves 0 and it is over. The counter text
    // is held at 0 because a late check can give a negative number.
    _timeLeft = int32_t(std::trunc(displayTime - (Playtime() - _startTime)));
    if (_adType == AD_TYPE::INTERSTITIAL) {
        if (closeButton) closeButton->SetActive(_timeLeft < 1);
    } else if (counter) {
        counter->SetText(std::to_string(std::max(0, _timeLeft)));
    }
    return _timeLeft < 1;
}

// A view without a toggle counts as success. Closing a rewarded ad with 2 left gives success
// without reward; with 0 left it gives the reward, unless the toggle is off, which turns the
// answer into a failure.
void FakeAdsDisplayer::CloseAd() {
    const bool success = !successToggle || successToggle->IsOn();
    const bool reward = _adType == AD_TYPE::REWARDED && _timeLeft < 1;
    if (_fakeAds) _fakeAds->CloseFakeAd(success, reward);
}

void FakeBannerAutoPosition::OnEnable() {
    const AdsConfig* config = AdsConfig::Instance();
    auto* rect = GetSceneObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    const float height = float(BannerSafeAreaContainer::BannerHeight());
    const float safeHeight = engine::ui::Screen::SafeArea().height;
    // The banner height becomes a fraction of the safe area, used as anchors: 100 over 2000 gives
    // 0.05, so a top banner spans 0.95 to 1 and a bottom one 0 to 0.05. A safe area of zero height
    // gives 0 instead of a division by zero. Without a config the banner goes to the bottom.
    const float share = safeHeight > 0 ? height / safeHeight : 0;
    if (config && config->GetBannerPosition() == BannerPosition::TOP) {
        rect->SetAnchorMin({0, 1 - share});
        rect->SetAnchorMax({1, 1});
    } else {
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, share});
    }
    GetSceneObject().GetTransform().SetLocalScale({0.95f, 1, 1});
}

REGISTER_TYPE(FakeAdsProviderConfig, engine::Object) {
    type.FullName("Pellwick.Ads.FakeAdsProviderConfig");
    type.Field("rewardedAvailable", &FakeAdsProviderConfig::rewardedAvailable);
    type.Field("interstitialAvailable", &FakeAdsProviderConfig::interstitialAvailable);
    type.Field("bannerAvailable", &FakeAdsProviderConfig::bannerAvailable);
    type.Field("loadingTime", &FakeAdsProviderConfig::loadingTime);
    type.Field("displayTime", &FakeAdsProviderConfig::displayTime);
    type.Field("fullScreenView", &FakeAdsProviderConfig::fullScreenView);
    type.Field("bannerView", &FakeAdsProviderConfig::bannerView);
    type.Field("networkAddress", &FakeAdsProviderConfig::networkAddress);
}

REGISTER_TYPE(FakeAdsProvider, services::Service) {
    type.FullName("Pellwick.Ads.FakeAdsProvider").Interface<services::IServiceWithDependencies>();
}

// The four widgets are optional, and the displayer tests each one before use: without a counter,
// for instance, the countdown still runs and still decides the reward.
REGISTER_TYPE(FakeAdsDisplayer, engine::Behaviour) {
    type.FullName("Pellwick.Ads.FakeAdsDisplayer");
    type.Field("closeButton", &FakeAdsDisplayer::closeButton, engine::Optional);
    type.Field("displayText", &FakeAdsDisplayer::displayText, engine::Optional);
    type.Field("counter", &FakeAdsDisplayer::counter, engine::Optional);
    type.Field("successToggle", &FakeAdsDisplayer::successToggle, engine::Optional);
    type.Method("CloseAd", &FakeAdsDisplayer::CloseAd);
}

REGISTER_TYPE(FakeBannerAutoPosition, engine::Behaviour) {
    type.FullName("Pellwick.Ads.FakeBannerAutoPosition");
}

}  // namespace pellwick::ads
