/*
 * Loads and shows banner, interstitial and rewarded ads through a provider, reporting the steps to
 * analytics. LoadAd runs AttemptToLoadAd in a back-off loop; SafelyDisplayAd filters rapid
 * repeats, then DisplayAd checks the rules, loads if needed, shows the ad and reports the outcome.
 * Subclasses supply the provider calls, and the full-screen kinds add a loading screen and a
 * reload after closing. One shared AdData record travels through a whole display, so paid notices
 * and the reward-waiting screen work on the same data. Optional completion sources link the
 * creation of a screen, possibly queued to the main thread, with its removal.
 */
#include "shop/ads/controllers/ad_controllers.h"

#include <chrono>

#include "data/exponential_back_off.h"
#include "data/timer/game_timer_service.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/device.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/threading/main_thread_executor.h"
#include "shop/ads/analytics/ads_analytics_controller.h"
#include "shop/ads/controllers/ads_provider.h"
#include "shop/ads/rules/ad_rules.h"
#include "shop/ads/screens/ad_screens.h"
#include "shop/ads/service/ads_service.h"

namespace pellwick::ads {

namespace {

using namespace std::chrono_literals;
using extensions::TasksExtensions;

constexpr double kAntiSpamSeconds = 2.0;

// Halves go to the even neighbour: 0.0625 s is 62.5 ms and gives 62, while 0.1875 s gives 188.
int Milliseconds(float seconds) { return int(engine::RoundHalfToEven(double(seconds) * 1000.0)); }

const AdsConfig& Config() { return AdsConfig::OrBlank(); }

const std::vector<IRuleGroup*>& GroupsOf(RuleSetController* ruleSet, AD_TYPE type) {
    static const std::vector<IRuleGroup*> none;
    if (!ruleSet) return none;
    switch (type) {
        case AD_TYPE::REWARDED:
            return ruleSet->RewardedRuleGroups();
        case AD_TYPE::INTERSTITIAL:
            return ruleSet->InterstitialRuleGroups();
        case AD_TYPE::BANNER:
            return ruleSet->BannerRuleGroups();
        default:
            return none;
    }
}

}  // namespace

// ---- AdController --------------------------------------------------------------------------

AdController::AdController(AD_TYPE selfType, AdsAnalyticsController* analytics,
                           AbstractAdsProvider* provider, data::timer::GameTimerService* gameTimer,
                           RuleSetController* ruleSet, const LoadingConfig& loadingConfig)
    : Analytics(analytics),
      ProviderInstance(provider),
      GameTimerService(gameTimer),
      RuleSet(ruleSet),
      _selfType(selfType),
      _ruleGroups(GroupsOf(ruleSet, selfType)) {
    // The loop passes its id and index through the lambda, so an attempt knows its place in the
    // loop. The config gives its times in seconds and the back-off is handed milliseconds.
    _loadingBackOff = engine::MakeOwned<data::ExponentialBackOffAsync>(
        [this](const std::string& loopId, int index) { return AttemptToLoadAd(loopId, index); },
        Milliseconds(loadingConfig.initialTimeToWaitInSeconds),
        Milliseconds(loadingConfig.maximumTimeToWaitInSeconds), loadingConfig.multiplier,
        Milliseconds(loadingConfig.timeoutDelayInSeconds), "AdsService",
        loadingConfig.maximumRepetition);
}

AdController::~AdController() = default;

float AdController::Playtime() const {
    data::timer::GameTimerService* timer = GameTimerService.Get();
    return timer ? timer->GetPlaytimeSinceStartup() : float(engine::Clock::UnscaledTime());
}

engine::Task<AD_STATUS> AdController::LoadAd() {
    // Completes when the back-off ends: a failure here means the whole loop gave up, while a
    // single attempt reports FAILED_RETRYABLE.
    const bool succeeded = co_await _loadingBackOff->Start();
    co_return succeeded ? AD_STATUS::SUCCESS : AD_STATUS::FAILURE_DEFINITE;
}

engine::Task<data::AsyncResult> AdController::AttemptToLoadAd(std::string loopId,
                                                              int repetitionIndex) {
    AdData adData;
    adData.adType = _selfType;
    // The loop's id is the funnel id, so the events of all attempts in one loop belong together. A
    // loop that succeeds on its second attempt sends START, RETRY, FAILED, RETRY, SUCCESS.
    adData.funnelId = loopId;
    adData.action = ACTION::LOAD;
    adData.index = repetitionIndex;
    if (repetitionIndex == 0) {
        // Set on the first attempt and kept for the rest, so the reported time covers the waits
        // between attempts: begun at 10 s and loaded at 25 s gives 15.
        _startLoadTime = Playtime();
        UpdateAdDataAndSendAdEvent(adData, STATUS::START);
    }
    UpdateAdDataAndSendAdEvent(adData, STATUS::RETRY);
    const AdResponse response = co_await LoadFromProvider();
    // The ready flag is read 100 ms after the answer, so a flag that settles slightly later still
    // counts.
    co_await engine::DelayRealtime(100ms);
    // The provider's ready flag decides, not the answer.
    IsAdLoaded = IsProviderAdLoaded();
    ContextMap context = response.ToDictionary(true);
    // True when the back-off has moved on while this attempt waited, for instance attempt 1
    // answering while the loop is at 2. Such a late answer still updates IsAdLoaded above.
    context["timed_out"] = repetitionIndex != _loadingBackOff->RepetitionIndex();
    // Marks both mismatches: an ad ready after a failed answer, and none ready after a successful
    // one.
    context["load_status_discrepancy"] = IsAdLoaded != response.IsSuccessOrReward();
    MergeKeepingExisting(adData.context, context);
    adData.time = Playtime() - _startLoadTime;
    if (IsAdLoaded) {
        UpdateAdDataAndSendAdEvent(adData, STATUS::SUCCESS);
        co_return data::AsyncResult::SUCCEEDED;
    }
    UpdateAdDataAndSendAdEvent(adData, STATUS::FAILED, response.errorMessage);
    co_return data::AsyncResult::FAILED_RETRYABLE;
}

void AdController::UpdateAdDataAndSendAdEvent(AdData& adData, STATUS status,
                                              const std::string& error) {
    // An empty error leaves the earlier text in the record, so a message stays with the later
    // events of that record unless replaced.
    if (!error.empty()) adData.error = error;
    adData.status = status;
    AdsAnalyticsController* analytics = Analytics.Get();
    if (!analytics) return;
    // The action is tested as well because a successful load uses the same status but must not
    // raise the display count.
    if (status == STATUS::SUCCESS && adData.action == ACTION::DISPLAY) {
        analytics->SuccessDisplayAd(adData);
    } else if (status == STATUS::PAID) {
        analytics->SendPaidEvent(adData);
    } else {
        analytics->SendAdEvent(adData);
    }
}

engine::Task<AdResponse> AdController::SafelyDisplayAd(AdData adData,
                                                       std::vector<IValidator*> rules) {
    const double now = engine::Clock::UnscaledTime();
    // The window runs from the last accepted call and repeats do not extend it. With calls at 10,
    // 11.5 and 12.5 s, the second gets the first's task and the third starts a new display. A
    // negative start time opens no window.
    if (_startDisplayTime >= 0 && now - _startDisplayTime <= kAntiSpamSeconds && _displayTask) {
        ++_nbSpams;
        adData.numberOfSpams = _nbSpams;
        UpdateAdDataAndSendAdEvent(adData, STATUS::SPAMMING);
        return *_displayTask;
    }
    _startDisplayTime = float(now);
    _nbSpams = 0;
    // The record moves to shared ownership here, as the display, paid notices and the
    // reward-waiting screen use it across suspensions.
    _displayTask = DisplayAd(std::make_shared<AdData>(std::move(adData)), std::move(rules));
    return *_displayTask;
}

bool AdController::ShouldDisplay(bool force, const std::vector<IValidator*>& rules) const {
    // Force skips the rules altogether; a passed list is used in place of the controller's own
    // groups, which are tested when the list is empty.
    if (force) return true;
    if (!rules.empty()) return RuleSetExtension::ValidForAll(rules);
    return AreRuleSetsValid();
}

bool AdController::AreRuleSetsValid() const { return RuleSetExtension::ValidForAll(_ruleGroups); }

engine::Task<AD_STATUS> AdController::LoadBeforeDisplay(Record adData) {
    // Needed by the later SUCCESS, which UpdateAdDataAndSendAdEvent counts as a display under this
    // action alone.
    adData->action = ACTION::DISPLAY;
    // The flag is refreshed from the provider, since an ad may have become ready or gone since the
    // last attempt.
    IsAdLoaded = IsProviderAdLoaded();
    if (IsAdLoaded) {
        UpdateAdDataAndSendAdEvent(*adData, STATUS::READY);
        co_return AD_STATUS::SUCCESS;
    }
    const float maxTime = Config().LoadingScreenMaxTime();
    if (!engine::Device::InternetReachable() || maxTime <= 0) {
        UpdateAdDataAndSendAdEvent(*adData, STATUS::NOT_READY, "Not Loaded and won't load");
        co_return AD_STATUS::FAILURE_RETRYABLE;
    }
    UpdateAdDataAndSendAdEvent(*adData, STATUS::START_LOAD_BEFORE);
    const engine::Task<AD_STATUS> load = LoadAd();
    // Whole seconds only: the fraction is dropped before the conversion.
    const engine::Task<void> limit =
        engine::DelayRealtime(std::chrono::milliseconds(int64_t(int32_t(maxTime)) * 1000));
    // A limit of 4.8 s becomes 4000 ms. The index tells which finished first, 0 for the load and 1
    // for the limit; after a timeout the load is not cancelled here, and its ad can serve a later
    // display.
    const size_t first = co_await engine::WhenAny({load, limit});
    if (first == 1) {
        UpdateAdDataAndSendAdEvent(*adData, STATUS::FAILED_LOAD_BEFORE, "Timed Out");
        co_return AD_STATUS::FAILURE_RETRYABLE;
    }
    const AD_STATUS result = load.Result();
    if (!IsSuccess(result)) {
        UpdateAdDataAndSendAdEvent(*adData, STATUS::FAILED_LOAD_BEFORE, "Loading Failed");
        co_return result;
    }
    UpdateAdDataAndSendAdEvent(*adData, STATUS::SUCCESS_LOAD_BEFORE);
    co_return AD_STATUS::SUCCESS;
}

void AdController::OnPaid(const AdResponse& response) {
    // A notice outside a display has no record to attach to and is dropped. During one, the
    // revenue is reported under that display's funnel, and listeners are told afterwards.
    if (!_displayedAdData) return;
    AdData& adData = *_displayedAdData;
    adData.MigrateFromAdResponse(response);
    MergeKeepingExisting(adData.context, response.ToDictionary(true));
    UpdateAdDataAndSendAdEvent(adData, STATUS::PAID);
    AdsService::TriggerOnAdPaid(_selfType, response);
}

engine::Task<AdResponse> AdController::DisplayAd(Record adData, std::vector<IValidator*> rules) {
    // Merged before the first event, so REQUEST and the steps after it carry the rules' context.
    MergeKeepingExisting(adData->context, RuleSetExtension::GetContext(_ruleGroups));
    UpdateAdDataAndSendAdEvent(*adData, STATUS::REQUEST);
    // A refusal sends no event of its own: it shows as a REQUEST that no SHOULD follows.
    if (!ShouldDisplay(adData->forceShouldDisplay, rules)) co_return AdResponse::FailureRetryable();
    UpdateAdDataAndSendAdEvent(*adData, STATUS::SHOULD);
    const AD_STATUS loaded = co_await LoadBeforeDisplay(adData);
    // LoadBeforeDisplay has already sent the reason, so no FAILED event is added.
    if (!IsSuccess(loaded)) co_return AdResponse(loaded);

    UpdateAdDataAndSendAdEvent(*adData, STATUS::START);
    // Held as a Ref and tested again after the display, before the handler is removed, because the
    // mechanism may be gone by then.
    engine::Ref<AbstractAdMechanism> mechanism = &ProviderInstance->GetAdMechanism(_selfType);
    // Set before the handler is added, as OnPaid ignores notices while there is no record.
    _displayedAdData = adData;
    mechanism->OnAdPaid().Add(this, &AdController::OnPaid);
    std::optional<analytics::AnalyticsService::Lock> lock;
    // Banners take no lock; for the full-screen kinds it covers the provider's display and is
    // released before the result is reported.
    if ((_selfType == AD_TYPE::REWARDED || _selfType == AD_TYPE::INTERSTITIAL) && Analytics)
        lock = Analytics->AddLock();

    AdResponse response;
    try {
        response = co_await DisplayAdFromProvider(adData);
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "AdController.DisplayAd");
        // An error from the provider becomes a failed response, so the handler, the lock and the
        // record are still dealt with below.
        response = AdResponse(AD_STATUS::FAILURE_RETRYABLE, error.what());
    }

    if (lock && Analytics) Analytics->RemoveLock(*lock);
    if (mechanism) mechanism->OnAdPaid().Remove(this, &AdController::OnPaid);
    // Compared first, so the record of a newer display that has taken its place is left alone.
    if (_displayedAdData == adData) _displayedAdData.reset();
    MergeKeepingExisting(adData->context, response.ToDictionary(false));
    // A rewarded video closed early also counts as a success here; HandleRewardedAnalytics tells
    // the two apart by adStatus, which therefore has to be set before it.
    if (response.IsSuccessOrReward()) {
        UpdateAdDataAndSendAdEvent(*adData, STATUS::SUCCESS);
    } else {
        UpdateAdDataAndSendAdEvent(*adData, STATUS::FAILED, response.errorMessage);
    }
    adData->adStatus = response.status;
    if (Analytics) Analytics->HandleRewardedAnalytics(*adData);
    co_return response;
}

// ---- Banner --------------------------------------------------------------------------------

BannerAdController::BannerAdController(AdsAnalyticsController* analytics,
                                       data::timer::GameTimerService* gameTimer,
                                       RuleSetController* ruleSet, AbstractAdsProvider* provider)
    : AdController(AD_TYPE::BANNER, analytics, provider, gameTimer, ruleSet,
                   Config().BannerLoadConfig()) {}

bool BannerAdController::IsProviderAdLoaded() { return ProviderInstance->IsBannerReady(); }

engine::Task<AdResponse> BannerAdController::LoadFromProvider() {
    const AdResponse response = co_await ProviderInstance->LoadBanner();
    // Sent for each attempt whatever its answer, so listeners need to look at the response.
    AdsService::TriggerOnBannerLoaded(response);
    co_return response;
}

engine::Task<AdResponse> BannerAdController::DisplayAdFromProvider(Record adData) {
    const AdResponse response = co_await ProviderInstance->DisplayBanner();
    AdsService::TriggerOnBannerStarted(adData->location);
    co_return response;
}

engine::Task<AdResponse> BannerAdController::CloseAd() {
    const AdResponse response = co_await ProviderInstance->HideBanner();
    AdsService::TriggerOnBannerClosed(response);
    co_return response;
}

engine::Task<AD_STATUS> BannerAdController::TemporaryHideBanner() {
    return engine::Task<AD_STATUS>::FromResult(AD_STATUS::SUCCESS);
}

engine::Task<AD_STATUS> BannerAdController::ReShowBannerIfNeeded() {
    return engine::Task<AD_STATUS>::FromResult(AD_STATUS::SUCCESS);
}

// ---- Full-screen formats -------------------------------------------------------------------

FullscreenAdController::FullscreenAdController(
    AD_TYPE type, AdsService* service, data::timer::GameTimerService* gameTimer,
    RuleSetController* ruleSet, AdsAnalyticsController* analytics, MainThreadExecutor* executor,
    AbstractAdsProvider* provider, const LoadingConfig& loadingConfig)
    : AdController(type, analytics, provider, gameTimer, ruleSet, loadingConfig),
      _adsService(service),
      _mainThreadExecutor(executor) {}

FullscreenAdController::~FullscreenAdController() {
    if (engine::Object* screen = _loadingScreenInstance.Get()) engine::Object::Destroy(screen);
}

AdsService* FullscreenAdController::Service() const { return _adsService.Get(); }

void FullscreenAdController::ShowLoadingScreen() {
    engine::CompletionSource<bool> created;
    // In place before create is queued, so a DestroyLoadingScreen that comes first finds something
    // to wait for.
    _loadingScreenTcs = created;
    auto create = [this, created]() mutable {
        const std::string& address = Config().LoadingScreenTemplate();
        // An existing screen is kept, and an empty address leaves the ad without one.
        if (_loadingScreenInstance || address.empty()) {
            created.TrySetResult(false);
        } else {
            try {
                engine::SceneObject& screen = engine::Addressables::Instantiate(address);
                engine::SceneObject::DontDestroyOnLoad(screen);
                _loadingScreenInstance = &screen;
            } catch (const std::exception& error) {
                // Without its screen the ad still loads and shows.
                engine::Log::Exception(error, "FullscreenAdController.ShowLoadingScreen");
            }
            // Reached after a failed creation too; without a result DestroyLoadingScreen would
            // wait forever.
            created.TrySetResult(bool(_loadingScreenInstance));
        }
        _loadingScreenTcs.reset();
    };
    if (MainThreadExecutor* executor = _mainThreadExecutor.Get()) {
        executor->ExecuteInUpdate(std::move(create));
    } else {
        create();
    }
}

engine::Task<void> FullscreenAdController::DestroyLoadingScreen() {
    if (_loadingScreenTcs) {
        // Copied, because create resets the member once it has set the result.
        const engine::CompletionSource<bool> pending = *_loadingScreenTcs;
        co_await pending.Task();
    }
    auto destroy = [this] {
        if (engine::Object* screen = _loadingScreenInstance.Get()) engine::Object::Destroy(screen);
        _loadingScreenInstance.Reset();
    };
    if (MainThreadExecutor* executor = _mainThreadExecutor.Get()) {
        executor->ExecuteInUpdate(destroy);
    } else {
        destroy();
    }
}

engine::Task<AD_STATUS> FullscreenAdController::LoadBeforeDisplay(Record adData) {
    // Shown even when an ad is ready, since readiness is tested inside the base method.
    ShowLoadingScreen();
    const AD_STATUS result = co_await AdController::LoadBeforeDisplay(adData);
    // Not awaited: the result goes back while the screen's removal runs on its own.
    TasksExtensions::HandleBackgroundException(DestroyLoadingScreen());
    co_return result;
}

engine::Task<AdResponse> FullscreenAdController::DisplayAd(Record adData,
                                                           std::vector<IValidator*> rules) {
    BannerAdController* banner = Service() ? Service()->GetBannerController() : nullptr;
    if (banner) TasksExtensions::HandleBackgroundException(banner->TemporaryHideBanner());
    const AdResponse response = co_await AdController::DisplayAd(adData, std::move(rules));
    // Cleared whatever the outcome; the next load attempt or display reads the provider's flag
    // again.
    IsAdLoaded = false;
    if (banner) TasksExtensions::HandleBackgroundException(banner->ReShowBannerIfNeeded());
    TasksExtensions::HandleBackgroundException(ReloadAfterAdClosed());
    co_return response;
}

engine::Task<void> FullscreenAdController::ReloadAfterAdClosed() {
    co_await engine::DelayRealtime(100ms);
    TasksExtensions::HandleBackgroundException(LoadAd());
}

// ---- Interstitial --------------------------------------------------------------------------

InterstitialAdController::InterstitialAdController(
    AdsService* service, data::timer::GameTimerService* gameTimer, RuleSetController* ruleSet,
    AdsAnalyticsController* analytics, MainThreadExecutor* executor, AbstractAdsProvider* provider)
    : FullscreenAdController(AD_TYPE::INTERSTITIAL, service, gameTimer, ruleSet, analytics,
                             executor, provider, Config().InterstitialLoadConfig()) {}

bool InterstitialAdController::IsProviderAdLoaded() {
    return ProviderInstance->IsInterstitialReady();
}

engine::Task<AdResponse> InterstitialAdController::LoadFromProvider() {
    const AdResponse response = co_await ProviderInstance->LoadInterstitial();
    AdsService::TriggerOnInterstitialLoaded(response);
    co_return response;
}

engine::Task<AdResponse> InterstitialAdController::DisplayAdFromProvider(Record adData) {
    const bool forRewarded = adData->comingFromRewarded;
    if (forRewarded) {
        AdsService::TriggerOnRewardedStarted(adData->location);
    } else {
        AdsService::TriggerOnInterstitialStarted(adData->location);
    }
    AdResponse response = co_await ProviderInstance->DisplayInterstitial();
    if (forRewarded) {
        // Watching the stand-in to its end earns the reward.
        if (response.status == AD_STATUS::SUCCESS) response.status = AD_STATUS::SUCCESS_REWARD;
        AdsService::TriggerOnRewardedClosed(adData->location, response);
    } else {
        AdsService::TriggerOnInterstitialClosed(adData->location, response);
    }
    co_return response;
}

// ---- Rewarded ------------------------------------------------------------------------------

RewardedAdController::RewardedAdController(
    AdsService* service, data::timer::GameTimerService* gameTimer, RuleSetController* ruleSet,
    AdsAnalyticsController* analytics, MainThreadExecutor* executor, AbstractAdsProvider* provider,
    InterstitialAdController* interstitial)
    : FullscreenAdController(AD_TYPE::REWARDED, service, gameTimer, ruleSet, analytics, executor,
                             provider, Config().RewardedLoadConfig()),
      _interstitialAdController(interstitial) {}

RewardedAdController::~RewardedAdController() {
    if (WaitingForRewardScreenScript* screen = _rewardWaitingScreenInstance.Get())
        engine::Object::Destroy(&screen->GetSceneObject());
}

bool RewardedAdController::IsProviderAdLoaded() { return ProviderInstance->IsRewardedReady(); }

bool RewardedAdController::ShouldShowInterstitial() {
    // Asks the provider directly and not through IsAdLoaded, which holds the state of the last
    // check.
    return Config().EnableFallingToInterstitial() && !ProviderInstance->IsRewardedReady();
}

bool RewardedAdController::IsAdReady() {
    // With the fallback on, a ready interstitial makes the rewarded format ready even though its
    // own ad is not.
    return (ShouldShowInterstitial() && _interstitialAdController &&
            _interstitialAdController->IsAdReady()) ||
           IsAdLoaded;
}

engine::Task<AdResponse> RewardedAdController::LoadFromProvider() {
    const AdResponse response = co_await ProviderInstance->LoadRewarded();
    AdsService::TriggerOnRewardedLoaded(response);
    co_return response;
}

engine::Task<AdResponse> RewardedAdController::ShowRewarded(AdData adData,
                                                            std::function<void()> callback,
                                                            std::vector<IValidator*> rules) {
    AdResponse response;
    if (ShouldShowInterstitial() && _interstitialAdController) {
        adData.comingFromRewarded = true;
        adData.forceShouldDisplay = true;
        adData.adType = AD_TYPE::INTERSTITIAL;
        response = co_await _interstitialAdController->SafelyDisplayAd(std::move(adData));
    } else {
        response = co_await SafelyDisplayAd(std::move(adData), std::move(rules));
    }
    // Called for an earned reward alone, and in the update when there is an executor; a video
    // closed early arrives as SUCCESS and does not call it.
    if (response.status == AD_STATUS::SUCCESS_REWARD && callback) {
        if (MainThreadExecutor* executor = _mainThreadExecutor.Get()) {
            executor->ExecuteInUpdate(std::move(callback));
        } else {
            callback();
        }
    }
    co_return response;
}

engine::Task<AdResponse> RewardedAdController::DisplayAdFromProvider(Record adData) {
    TasksExtensions::HandleBackgroundException(ShowRewardWaitingScreen(adData));
    AdsService::TriggerOnRewardedStarted(adData->location);
    engine::CompletionSource<AdResponse> forced;
    // While this is set, the display counts as running: the button completes it, and
    // CreateRewardWaitingScreen makes no screen without it.
    _waitForRewardForceRewardTcs = forced;
    AdResponse response;
    try {
        const engine::Task<AdResponse> display = ProviderInstance->DisplayRewarded();
        const size_t first = co_await engine::WhenAny({display, forced.Task()});
        // Index 1 means the button won over the provider. Its response is SUCCESS_REWARD, so
        // DisplayAd goes on to report SUCCESS and GOT_REWARD_FOR after this event.
        if (first == 1) {
            UpdateAdDataAndSendAdEvent(*adData, STATUS::FORCED_REWARD_FOR);
            response = forced.Task().Result();
        } else {
            response = display.Result();
        }
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "RewardedAdController.DisplayAdFromProvider");
        response = AdResponse(AD_STATUS::FAILURE_RETRYABLE, error.what());
        response.errorCodeName = "INTERNAL ERROR";
    }
    AdsService::TriggerOnRewardedClosed(adData->location, response);
    // When the display ends after 1.2 s, the removal waits; at 2 s create finds the source reset,
    // makes no screen and releases it.
    TasksExtensions::HandleBackgroundException(DestroyRewardWaitingScreen());
    _waitForRewardForceRewardTcs.reset();
    co_return response;
}

engine::Task<void> RewardedAdController::ShowRewardWaitingScreen(Record adData) {
    engine::CompletionSource<bool> created;
    // Set before the delay, so that a removal asked for during those 2 seconds waits for create
    // and no screen appears after it.
    _waitForRewardDisplayTcs = created;
    co_await engine::DelayRealtime(2000ms);
    auto create = [this, adData, created]() mutable {
        CreateRewardWaitingScreen(adData);
        created.TrySetResult(bool(_rewardWaitingScreenInstance));
        _waitForRewardDisplayTcs.reset();
    };
    if (MainThreadExecutor* executor = _mainThreadExecutor.Get()) {
        executor->ExecuteInUpdate(std::move(create));
    } else {
        create();
    }
}

void RewardedAdController::CreateRewardWaitingScreen(Record adData) {
    const std::string& address = Config().RewardWaitingScreenTemplate();
    // The display may be over by now: a screen after its end would wait for nothing.
    if (_rewardWaitingScreenInstance || address.empty() || !_waitForRewardForceRewardTcs) return;
    engine::SceneObject* made = nullptr;
    try {
        made = &engine::Addressables::Instantiate(address);
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "RewardedAdController.CreateRewardWaitingScreen");
        return;
    }
    engine::SceneObject& object = *made;
    engine::SceneObject::DontDestroyOnLoad(object);
    auto* screen = object.GetComponent<WaitingForRewardScreenScript>();
    // Without the script nothing could report the button, so the object is destroyed and not kept.
    if (!screen) {
        engine::Log::Error(
            "the reward-waiting screen " + address + " has no WaitingForRewardScreenScript",
            "AdsService");
        engine::Object::Destroy(&object);
        return;
    }
    _rewardWaitingScreenInstance = screen;
    screen->OnGetRewardClicked().Add(this, &RewardedAdController::OnLoadingScreenGetReward);
    screen->Init(Analytics.Get(), adData);
}

engine::Task<void> RewardedAdController::DestroyRewardWaitingScreen() {
    if (_waitForRewardDisplayTcs) {
        const engine::CompletionSource<bool> pending = *_waitForRewardDisplayTcs;
        co_await pending.Task();
    }
    auto destroy = [this] {
        if (WaitingForRewardScreenScript* screen = _rewardWaitingScreenInstance.Get()) {
            screen->OnGetRewardClicked().Remove(this,
                                                &RewardedAdController::OnLoadingScreenGetReward);
            engine::Object::Destroy(&screen->GetSceneObject());
        }
        _rewardWaitingScreenInstance.Reset();
    };
    if (MainThreadExecutor* executor = _mainThreadExecutor.Get()) {
        executor->ExecuteInUpdate(destroy);
    } else {
        destroy();
    }
}

void RewardedAdController::OnLoadingScreenGetReward() {
    // A click after the display's end finds no source and does nothing.
    if (!_waitForRewardForceRewardTcs) return;
    AdResponse response(AD_STATUS::SUCCESS_REWARD);
    response.placement = "force_get_reward_loading";
    // TrySetResult lets a second click pass without effect and wakes the WhenAny in
    // DisplayAdFromProvider.
    _waitForRewardForceRewardTcs->TrySetResult(response);
}

}  // namespace pellwick::ads
