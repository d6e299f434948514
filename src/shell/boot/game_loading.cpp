/*
 * Carries the game from launch to play in one coroutine begun by Start: it waits for the services,
 * checks the required ones and the installed version, loads the main scene beside the loading one
 * and starts the GameManager. Its progress lives in _currentProgress, which the boot raises, the
 * bar shows and the retry watchdog observes for stalls. A failed required service or too low a
 * version ends the coroutine early. ReloadGame is the way back: it stops the routines, resets the
 * services and has the scenes loaded again.
 */
#include "shell/boot/game_loading.h"

#include "content/fonts/font_atlas_cdn_loader.h"
#include "content/remote/addressable_cdn.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>

#include "analytics/analytics_service.h"
#include "backend/login/player_session.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "shell/boot/force_upgrade_popup.h"
#include "shell/boot/game_loading_settings.h"
#include "shell/boot/services_scene_loading.h"
#include "core/events/event_bus_scriptable.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/app/loop.h"
#include "engine/assets/asset_database.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/text/format.h"
#include "engine/text/terms.h"
#include "engine/text/version.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "race/runtime/race_manager.h"
#include "services/app_id/application_id.h"
#include "services/core/services_initializer.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/reload_manager.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using pellwick::logging::ZemLog;
using pellwick::services::ServiceClass;
using pellwick::services::ServicesLocatorStatus;
using pellwick::services::ServicesManager;
using pellwick::services::ServiceStatus;

// Loading-issue popups shown in this process; from the second on, the popup offers help.
int _errorsRepetition = 0;

// FAILED counts as done too, so the boot's wait ends on a failed run; FailedRequiredServices then
// decides whether the game can go on.
bool LocatorDone() {
    const ServicesLocatorStatus status = ServicesManager::Instance().Status();
    return status == ServicesLocatorStatus::INITIALIZED || status == ServicesLocatorStatus::FAILED;
}

// The analytics hub, looked up until found.
engine::Ref<pellwick::analytics::AnalyticsService> _analyticsService;

// A null answer is not kept, so the next call asks again. Callers must check for null, since steps
// are reported whether or not the hub exists.
pellwick::analytics::AnalyticsService* Analytics() {
    if (!_analyticsService) {
        _analyticsService = engine::Ref<pellwick::analytics::AnalyticsService>(
            ServicesManager::Instance().GetService<pellwick::analytics::AnalyticsService>(true));
    }
    return _analyticsService.Get();
}

/// A service worth resetting: one that has run its start, whatever it answered.
template <class T>
bool TryGetService(T*& service) {
    service = nullptr;
    // The type must be listed before its status is asked for. A service still on its way is
    // refused below, as only SUCCESS and FAILURE mean that its start has run.
    if (!ServicesManager::Instance().ServicesByType().contains(&engine::TypeOf<T>())) return false;
    const ServiceStatus status = ServicesManager::Instance().GetServiceStatus<T>();
    if (status != ServiceStatus::SUCCESS && status != ServiceStatus::FAILURE) {
        service = nullptr;
        return false;
    }
    service = ServicesManager::Instance().GetService<T>();
    return service != nullptr;
}

}  // namespace

// ---- checks ---------------------------------------------------------------------------------

std::optional<std::string> GameLoading::FailedRequiredServices(
    const std::vector<ServiceClass>& required) {
    // Builds a comma-separated list of the names, such as "DataCache,AddressableCDN", for the log
    // and the popup. No value means that each required service that is listed has succeeded.
    std::string failed;
    const ServicesManager& services = ServicesManager::Instance();
    for (const ServiceClass type : required) {
        // A service that the services settings do not list is never started in this build, so
        // it cannot be waited for.
        if (!services.ServicesByType().contains(type)) continue;
        // Anything but SUCCESS counts as failed, a service that has not finished included, so this
        // check belongs after the wait for LocatorDone.
        if (services.GetServiceStatus(type) == ServiceStatus::SUCCESS) continue;
        if (!failed.empty()) failed += ",";
        failed += type->Name();
    }
    if (failed.empty()) return std::nullopt;
    return failed;
}

bool GameLoading::IsVersionHighEnough(std::string_view appVersion, std::string_view minimum) {
    // An empty minimum quietly becomes 0.0.0 and lets every version in; a malformed one does the
    // same but is logged. A bad remote setting therefore cannot lock players out. With "1.4.0"
    // installed, a minimum of "1.3.9" passes and "1.5.0" does not.
    std::optional<engine::Version> least = engine::Version::Parse(minimum);
    if (!least) {
        if (!minimum.empty()) {
            ZemLog::Error(LOG_EMITTER, fmt::format("ForceUpgradeMinAppVersion \"{}\" is not a "
                                                   "dotted version; taking 0.0.0",
                                                   minimum));
        }
        least = engine::Version(0, 0, 0);
    }
    const std::optional<engine::Version> installed = engine::Version::Parse(appVersion);
    // An installed version that does not read is the lowest of all: only "0.0.0" lets it in.
    return installed ? *installed >= *least : *least <= engine::Version(0, 0, 0);
}

std::string GameLoading::ByteText(int64_t bytes) {
    static constexpr std::array<const char*, 5> kUnits = {"B", "KB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes);
    size_t unit = 0;
    // Goes up a unit only while at least one whole larger unit fits: 1023 stays "1023.00 B", and
    // 1536 becomes "1.50 KB". The bound on the unit keeps very large sizes in TB instead of
    // running past the table.
    while (unit + 1 < kUnits.size() && static_cast<int64_t>(size / 1024) >= 1) {
        size /= 1024;
        ++unit;
    }
    return engine::Format("{0:0.00} {1}", size, std::string(kUnits[unit]));
}

std::optional<DownloadGaugeView> GameLoading::DownloadGauge(
    const std::vector<DownloadStatus>& downloads, int64_t& savedBytes) {
    // The bytes are summed, but the fill is the plain average of the downloads' shares. With 100
    // of 200 bytes (0.5) and 0 of 600 (0), the texts read 100 B of 800 B while the gauge stands at
    // 25%, not at 12.5%.
    int64_t total = 0;
    int64_t downloaded = 0;
    float shares = 0;
    int count = 0;
    for (const DownloadStatus& download : downloads) {
        if (!download.isValid) continue;
        total += download.totalBytes;
        downloaded += download.downloadedBytes;
        shares += download.percentComplete;
        ++count;
    }
    // With no valid download there is nothing to average; leaving here also prevents a division by
    // zero.
    if (count == 0) return std::nullopt;
    const float average = shares / static_cast<float>(count);
    DownloadGaugeView view;
    view.unpacking = average >= 1;
    // The gauge moves only when more bytes have arrived.
    if (downloaded >= 1 && savedBytes >= downloaded) return std::nullopt;
    // savedBytes belongs to the caller and carries the last shown amount from one call to the
    // next. It is capped at the total, so the size text never reads more than the whole.
    savedBytes = std::min(downloaded, total);
    view.fill = std::clamp(average, 0.0f, 1.0f);
    view.gaugeText = engine::Format("{0:0}%", view.fill * 100);
    view.sizeText = engine::Format("{0} / {1} ({2:0}%)", ByteText(savedBytes), ByteText(total),
                                   view.fill * 100);
    return view;
}

// ---- life -----------------------------------------------------------------------------------

void GameLoading::Awake() {
    if (loadingText) loadingText->GetSceneObject().SetActive(true);
    // These five decide whether the boot may go on after the services have run; the failure of
    // another service does not stop it. They are appended, so the list relies on Awake running
    // once.
    _requiredServicesToPlay.push_back(&engine::TypeOf<pellwick::data::DataCache>());
    _requiredServicesToPlay.push_back(
        &engine::TypeOf<pellwick::data::inventory::PlayerInventoryService>());
    _requiredServicesToPlay.push_back(
        &engine::TypeOf<pellwick::backend::remote_settings::RemoteSettingsService>());
    _requiredServicesToPlay.push_back(&engine::TypeOf<fonts::FontAtlasCDNLoader>());
    _requiredServicesToPlay.push_back(&engine::TypeOf<addressables_cdn::AddressableCDN>());
}

void GameLoading::Start() {
    // The coroutine is under way before the reload listener is added. The listener is what lets a
    // reload button elsewhere reach this screen through the bus.
    LoadScene(mainSceneName);
    if (eventBusScriptable) {
        eventBusScriptable->GetEventBus().AddListener(this, &GameLoading::OnReloadGameButtonClick);
    }
}

void GameLoading::OnDestroy() {
    // Both subscriptions hold a pointer to this object, so they must go before it does. The
    // manager is reached through its Ref because it may already be gone.
    if (eventBusScriptable) {
        eventBusScriptable->GetEventBus().RemoveListener(this,
                                                         &GameLoading::OnReloadGameButtonClick);
    }
    if (GameManager* gameManager = _gameManager.Get())
        gameManager->onManagerInitException.Remove(this, &GameLoading::OnManagerInitException);
}

void GameLoading::LoadScene(std::string sceneName) { BootRoutine(std::move(sceneName)); }

// ---- the boot -------------------------------------------------------------------------------

engine::Routine GameLoading::BootRoutine(std::string sceneName) {
    // Puts the screen back into its first state, since the boot can be started through LoadScene
    // more than once: gauge, hint and retry button hidden, bar at zero.
    ShowDownloadGauge(false);
    if (loadingText) loadingText->GetSceneObject().SetActive(false);
    _currentProgress = 0;
    ShowProgress();
    if (retryButton) retryButton->SetActive(false);
    LoadingHintRoutine();
    // The handle is kept so that the boot can stop the watchdog once the main scene has come up.
    // It must start after the progress is set to 0, because its loop runs only below 1.
    _retryWatchdog = RetryWatchdog();
    ShowVersion();
    // The first reported step, "services_manager", is measured from here.
    _stepClock = engine::Clock::UnscaledTime();
    // The main scene's files are read on a worker while the services start, so that loading
    // it later builds from them instead of parsing them inside one frame.
    engine::SceneManager::ReadAhead(sceneName);

    if (auto* initializer = pellwick::services::ServicesInitializer::Instance()) {
        // Joins the run that the initializer began on its own; a failure is logged by the task.
        initializer->InitializeServices();
    }
    while (!LocatorDone()) {
        // Asked anew each frame: the gauge takes the place of the progress bar only while assets
        // are downloading, and the bar returns when they are done.
        const bool downloading = addressables_cdn::AddressableCDN::IsDownloadingAssets();
        ShowDownloadGauge(downloading);
        if (downloading) UpdateDownloadGauge();
        ShowProgress();
        co_await engine::NextFrame{};
    }
    // Downloads still held when the services are done are released before the boot goes on. The
    // lambda keeps its own copy of the task, so the wait does not depend on a local variable.
    if (auto* content =
            ServicesManager::Instance().GetService<addressables_cdn::AddressableCDN>(true);
        content && content->HasActiveDownloads()) {
        const engine::Task<void> released = content->ReleaseAllActiveDownloads();
        co_await engine::WaitUntil{[released] { return released.IsCompleted(); }};
    }
    co_await engine::NextFrame{};
    ShowDownloadGauge(false);

    // The boot ends here on failure, before the main scene is asked for. The popup is opened in
    // its HiddenErrorVersion state, and starting over is left to ReloadGame.
    if (const auto failed = FailedRequiredServices(_requiredServicesToPlay)) {
        const std::string message =
            "services manager failed, required managers failed : " + *failed;
        ZemLog::Error(LOG_EMITTER, message, this);
        OpenLoadingIssue(uiflow::LoadingIssuePopup::UiStateName::HiddenErrorVersion, message);
        co_return;
    }

    SetProgress(servicesManagerRatio);
    // Written only while the key is missing, so a cache that already has it is not touched on
    // later boots.
    if (auto* dataCache = ServicesManager::Instance().GetService<pellwick::data::DataCache>(true);
        dataCache && !dataCache->HasDataKey(ONLINE_CHECK_DONE_KEY)) {
        dataCache->SetInt(ONLINE_CHECK_DONE_KEY, 1, true, false);
    }
    ReportStep("services_manager");

    // Without an identity the version is empty and does not parse, so it passes only when the
    // minimum comes down to 0.0.0.
    const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
    const std::string appVersion = identity ? identity->Version() : "";
    if (!IsVersionHighEnough(appVersion, MinimumAppVersion())) {
        // Activating the popup's object enables it, and its OnEnable fills in the texts. The event
        // is sent even when no popup is set, and the main scene is not loaded in either case.
        if (forceUpgradePopup) {
            forceUpgradePopup->updateState = ForceUpgradeState::Update;
            forceUpgradePopup->GetSceneObject().SetActive(true);
        }
        SendForceUpgradeEvent();
        co_return;
    }
    ReportStep("version_checked");
    // A load that is still pending is kept, so the scene is not asked for twice; a finished one
    // belongs to an earlier boot and is replaced. Additive mode leaves the loading screen in place
    // while the main scene comes in.
    if (!loadMain || loadMain->IsDone()) {
        loadMain = engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
        if (!loadMain) {
            ZemLog::Error(LOG_EMITTER, "LoadMain async operation is null", this);
            co_return;
        }
    }
    loadMain->SetAllowActivation(true);

    while (_currentProgress < loadingMainSceneRatio && !loadMain->IsDone()) {
        // The bar creeps by a fixed amount each frame and does not read the load's own progress,
        // so its speed here depends on the frame rate.
        _currentProgress += fakeProgressThreshold;
        if (_currentProgress >= loadingMainSceneRatio) {
            loadingMainSceneRatio -= fakeProgressThreshold;
            _currentProgress = loadingMainSceneRatio;
        }
        // The GameManager's presence means that the main scene is up, so the bar jumps to the end
        // of this stretch.
        if (GameManager::Instance()) _currentProgress = loadingMainSceneRatio;
        ShowProgress();
        co_await engine::NextFrame{};
    }

    // The wait that follows is for the GameManager itself and not for the load operation, because
    // the steps after it call the manager at once.
    ReportStep("game_managers");
    while (!GameManager::Instance()) co_await engine::NextFrame{};
    GameManager* gameManager = GameManager::Instance();
    _gameManager = engine::Ref<GameManager>(gameManager);
    SetProgress(loadingMainSceneRatio);
    engine::Log::Info(fmt::format("main scene loaded at {}%", CurrentProgressPercentage()),
                      LOG_EMITTER);

    // From here on, failures are reported by the manager's own event, so a long manager start must
    // not bring up the retry button. Stopping the routine does not hide a button already shown,
    // hence the next line.
    _retryWatchdog.Stop();
    if (retryButton) retryButton->SetActive(false);
    // Must come before OnStart, or a manager failing during that call would go unheard.
    gameManager->onManagerInitException.Add(this, &GameLoading::OnManagerInitException);
    gameManager->OnStart();

    while (_currentProgress < startGameManagerRatio) {
        // Maps the managers' progression onto the stretch between the two ratios. With ratios of
        // 0.5 and 0.9, a progression of 0.5 gives 0.5 + 0.4 * 0.5 = 0.7.
        _currentProgress = loadingMainSceneRatio + (startGameManagerRatio - loadingMainSceneRatio) *
                                                       GameManager::GLOBAL_PROGRESSION_START;
        // Kept just below the ratio, because reaching it ends the loop. A full progression with a
        // ratio of 0.9 shows 0.899 until IS_STARTED is set, and only that lets the boot pass.
        if (_currentProgress >= startGameManagerRatio)
            _currentProgress = startGameManagerRatio - 0.001f;
        ShowProgress();
        if (GameManager::IS_STARTED) _currentProgress = startGameManagerRatio;
        co_await engine::NextFrame{};
    }

    // The last hundredth is held back for the delayers and the first race, so the bar does not
    // read 100% while the game still waits.
    SetProgress(0.99f);
    engine::Log::Info(fmt::format("managers started at {}%", CurrentProgressPercentage()),
                      LOG_EMITTER);
    // Checked again because frames have passed since the reference was taken. The listener goes
    // first: a failure reported from AfterStart on no longer opens the loading-issue popup.
    if (_gameManager) {
        _gameManager->onManagerInitException.Remove(this, &GameLoading::OnManagerInitException);
        _gameManager->AfterStart();
    }

    // Each entry holds the boot back while its object exists. Entries whose object is gone are
    // dropped at every check, and an empty list passes at once.
    co_await engine::WaitUntil{[this] {
        std::erase_if(addressableDelayers, [](const auto& delayer) { return !delayer; });
        return addressableDelayers.empty();
    }};
    // A player without trophies may have the first race set up during the loading; a main
    // scene without a race manager has no such race to wait for.
    const bool racing = _gameManager && _gameManager->GetManager<RaceManager>() != nullptr;
    co_await engine::WaitUntil{
        [racing] { return !racing || !RaceManager::WaitForRaceInitialization; }};

    SetProgress(1);
    // Done only after the bar has reached 1, so the loading visuals stay until nothing is left to
    // wait for. Entries may be empty.
    for (const engine::Ref<engine::SceneObject>& object : hideAfterLoad) {
        if (object) object->SetActive(false);
    }
    // What the loading parsed, built and dropped on its way is free heap the game will not
    // fill again soon.
    engine::Loop::ReturnFreeMemory();
    ReportStep("end");
}

engine::Routine GameLoading::LoadingHintRoutine() {
    co_await engine::NextFrame{};
    // The hint is written in the player's language once that language's font is in place.
    co_await engine::WaitUntil{[] {
        // This routine runs beside the boot and may get here before the services exist. UNKNOWN
        // also ends the wait, leaving the decision to the next one; a loader that failed keeps the
        // hint hidden.
        auto& services = ServicesManager::Instance();
        // Statuses can be asked only once the services are made.
        if (services.Status() < ServicesLocatorStatus::INSTANTIATED) return false;
        const auto status = services.GetServiceStatus<fonts::FontAtlasCDNLoader>();
        return status == ServiceStatus::SUCCESS || status == ServiceStatus::UNKNOWN;
    }};
    // A build that does not list the font loader passes straight away, and the font is asked about
    // only when the loader is listed.
    co_await engine::WaitUntil{[] {
        return !ServicesManager::Instance().ServicesByType().contains(
                   &engine::TypeOf<fonts::FontAtlasCDNLoader>()) ||
               fonts::FontAtlasCDNLoader::IsCurrentFontAlreadyLoaded();
    }};
    if (!randomTexts.empty()) ShowHint();
}

void GameLoading::ShowHint() {
    // The empty list is ruled out before the draw, since there would be no entry for the index to
    // point at.
    if (!loadingText || randomTexts.empty()) return;
    loadingText->GetSceneObject().SetActive(true);
    const auto pick =
        static_cast<size_t>(engine::Random::Range(0, static_cast<int>(randomTexts.size())));
    // The entries are terms, not finished texts, so the same list serves every language.
    loadingText->SetText(uiflow::Localize::Translate(randomTexts[pick]));
}

engine::Routine GameLoading::RetryWatchdog() {
    // Counting starts at the routine's start, so a boot stuck on its very first value is noticed
    // too.
    lastChange = static_cast<float>(engine::Clock::Time());
    while (_currentProgress < 1) {
        // Nothing is shown or hidden until gdprIsDone is set, so a player still busy with that
        // step is not offered a retry.
        if (gdprIsDone) {
            const float now = static_cast<float>(engine::Clock::Time());
            // Any change of progress restarts the count and hides the button again. With a
            // threshold of 10, progress unchanged since 5 brings the button up at 15, and the next
            // movement takes it away.
            if (_currentProgress != lastValue) {
                lastValue = _currentProgress;
                lastChange = now;
                if (retryButton) retryButton->SetActive(false);
            } else if (now - lastChange >= retryButtonTreshold) {
                // The loading-issue popup brings its own Retry: the screen's stays hidden behind
                // it.
                const bool issueOpen = IsLoadingIssueOpen();
                if (retryButton) retryButton->SetActive(!issueOpen);
            }
        }
        co_await engine::NextFrame{};
    }
}

// ---- showing --------------------------------------------------------------------------------

void GameLoading::SetProgress(float progress) {
    // For jumps to a known point. The loops of the boot write _currentProgress themselves and call
    // ShowProgress once per frame.
    _currentProgress = progress;
    ShowProgress();
}

void GameLoading::ShowProgress() {
    if (progressSlider) progressSlider->SetValue(_currentProgress);
    if (loadingProgressText)
        loadingProgressText->SetText(std::to_string(CurrentProgressPercentage()) + "%");
}

void GameLoading::ShowVersion() {
    if (!versionText) return;
    const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
    if (!identity) return;
    // Reads like "1.4.0 (57)": the version, then the build number.
    versionText->SetText(fmt::format("{} ({})", identity->Version(), identity->BuildNumber()));
}

void GameLoading::ShowDownloadGauge(bool shown) {
    if (downloadingAssets) downloadingAssets->SetActive(shown);
    // The unpacking text is only ever hidden here; UpdateDownloadGauge turns it on. Without this
    // it would still be showing when the next download begins.
    if (!shown && unpackingText) unpackingText->SetActive(false);
    // The bar and the gauge take turns: one is hidden exactly when the other is shown.
    if (progressSlider) progressSlider->GetSceneObject().SetActive(!shown);
}

void GameLoading::UpdateDownloadGauge() {
    std::vector<DownloadStatus> downloads;
    if (auto* content =
            ServicesManager::Instance().GetService<addressables_cdn::AddressableCDN>(true)) {
        for (const engine::Ref<engine::ContentDownload>& handle :
             content->GetActiveDownloadHandles()) {
            // A handle can be empty once its download has been let go. It is skipped, so it does
            // not weigh on the average.
            if (!handle) continue;
            downloads.push_back(
                {handle->TotalBytes(), handle->DownloadedBytes(), handle->PercentComplete(), true});
        }
    }
    // _savedBytes lasts between frames, which is how DownloadGauge tells that nothing new has
    // arrived. No view means that the widgets keep what they show.
    const auto view = DownloadGauge(downloads, _savedBytes);
    if (!view) return;
    if (view->unpacking && unpackingText) unpackingText->SetActive(true);
    if (downloadGaugeImage) downloadGaugeImage->SetFillAmount(view->fill);
    if (downloadGaugeText) downloadGaugeText->SetText(view->gaugeText);
    if (downloadSizeText) downloadSizeText->SetText(view->sizeText);
}

std::string GameLoading::MinimumAppVersion() const {
    using pellwick::backend::remote_settings::RemoteSettingsService;
    auto& services = ServicesManager::Instance();
    // Without the service there is no minimum; a run without it is not a failure of it.
    if (!services.ServicesByType().contains(&engine::TypeOf<RemoteSettingsService>())) return "";
    // An empty result means no minimum. A failed service gives the same, so trouble with the
    // settings does not force an upgrade.
    if (services.GetServiceStatus<RemoteSettingsService>() != ServiceStatus::SUCCESS) return "";
    // Reading the section can throw when its content does not fit the type. Uncaught, that would
    // break off the boot coroutine, so it is logged and treated as no minimum.
    try {
        return services.GetService<RemoteSettingsService>()
            ->GetConfig<GameLoadingRemoteSettings>()
            .GameLoadingSettings.ForceUpgradeMinAppVersion;
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER,
                      std::string("the remote settings section GameLoadingSettings is malformed, "
                                  "taking no minimum version: ") +
                          error.what(),
                      this);
        return "";
    }
}

// ---- reports --------------------------------------------------------------------------------

void GameLoading::ReportStep(const std::string& stepName) {
    // Unscaled time is used so that a changed time scale does not distort the durations. Each one
    // runs from the previous report, or from the start of the boot for the first.
    const double now = engine::Clock::UnscaledTime();
    const auto duration = static_cast<float>(now - _stepClock);
    engine::Log::Info(fmt::format("loading step {} at {}%", stepName, CurrentProgressPercentage()),
                      LOG_EMITTER);
    if (auto* hub = Analytics()) {
        pellwick::analytics::AnalyticsParameters parameters;
        parameters["type"] = std::string("initial");
        parameters["step_name"] = stepName;
        parameters["step_duration"] = duration;
        hub->SendEvent("loading_step", 1, &parameters);
    }
    // Read afresh instead of reusing the earlier value, so the time spent logging and sending is
    // not charged to the next step.
    _stepClock = engine::Clock::UnscaledTime();
}

void GameLoading::SendForceUpgradeEvent() {
    engine::Log::Info("the installed version is below the minimum: upgrade asked", LOG_EMITTER);
    // The log line above is written in any case; only the event needs the hub.
    auto* hub = Analytics();
    if (!hub) return;
    const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
    pellwick::analytics::AnalyticsParameters parameters;
    parameters["popup_name"] = std::string("ForceUpgradePopup");
    // The desktop game is not installed through a store, so no installer is named.
    parameters["installer_name"] = std::string();
    parameters["app_version"] = identity ? identity->Version() : std::string();
    parameters["upgrade_reason"] = std::string("MinVersion");
    hub->SendEvent("show_popup", 1, &parameters);
}

// ---- failures and the reload ----------------------------------------------------------------

void GameLoading::OnManagerInitException(const ManagerInitException& failure) {
    // Unsubscribes first, so only the first failure of a run is reported even if more managers
    // fail after it.
    if (GameManager* gameManager = _gameManager.Get())
        gameManager->onManagerInitException.Remove(this, &GameLoading::OnManagerInitException);
    std::string details = "unknown failure";
    // Rethrowing is the way to read the message out of a stored exception. An empty pointer, or
    // something not derived from std::exception, leaves "unknown failure" in place.
    try {
        if (failure.second) std::rethrow_exception(failure.second);
    } catch (const std::exception& error) {
        details = error.what();
    } catch (...) {
    }
    const std::string text = fmt::format("{} failed to initialize:\n{}", failure.first, details);
    ZemLog::Error(LOG_EMITTER, "[OnManagerInitException] " + text, this);
    OpenLoadingIssue(uiflow::LoadingIssuePopup::UiStateName::ErrorVersion, text);
}

bool GameLoading::IsLoadingIssueOpen() {
    // The order matters: whether a screen is open is asked only once the flow has its configs,
    // which may not be so early in the boot.
    return uiflow::UIFlowManager::ConfigsSet() &&
           uiflow::UIFlowManager::IsOpened(uiflow::UIIds::PopupLoadingIssue);
}

void GameLoading::OpenLoadingIssue(uiflow::LoadingIssuePopup::UiStateName state,
                                   const std::string& message) {
    // One popup at a time: a failure arriving while it is open is dropped and not counted, though
    // its caller has already logged it.
    if (IsLoadingIssueOpen()) return;
    ++_errorsRepetition;
    // The counter lives as long as the process and is not reset by a reload. The first popup
    // passes false here, the second and later ones true.
    uiflow::LoadingIssuePopup::OpenParam param{state, message, _errorsRepetition > 1};
    // The services failed while the server refuses the player: that is what the player hears,
    // not a connection problem.
    param.signInRefused = state == uiflow::LoadingIssuePopup::UiStateName::HiddenErrorVersion &&
                          pellwick::backend::login::PlayerSession::SignInRefused();
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupLoadingIssue,
                                       uiflow::Payload::Of(std::move(param)),
                                       uiflow::OpenType::DEFAULT);
}

void GameLoading::OnReloadGameButtonClick(ReloadGameButtonClickEvent) { ReloadGame(); }

// Clears only the interface and the music; services and scenes are left alone. ReloadGame calls it
// as its first large step, and it is registered to be called alone as well.
void GameLoading::ReloadUI() {
    // The flow forgets its open screens here; the scenes loaded again register their sets and
    // make their screens anew through their flow initializers.
    ReloadManager::Reload();
    ShowDownloadGauge(false);
    if (GameManager* gameManager = _gameManager.Get()) {
        if (auto* sound = gameManager->GetManager<uiflow::SoundManager>()) sound->StopMusic(0);
    }
}

void GameLoading::ReloadGame() {
    // Closed while the flow still knows the popup is open; ReloadUI makes it forget its open
    // screens.
    if (IsLoadingIssueOpen()) uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupLoadingIssue);
    ReloadUI();
    _currentProgress = 0;
    // The old boot, hint and watchdog must end before the services are reset, or a boot still
    // waiting would carry on from the new run beside the one that follows.
    StopRoutines();
    ResetServices();
    ServicesSceneLoading* servicesScene = ServicesSceneLoading::Instance();
    if (!servicesScene) {
        ZemLog::Error(LOG_EMITTER, "no services scene to reload the game from", this);
        return;
    }
    // The load operation is handed over together with both scene names, so the services scene can
    // deal with a main scene that is loaded or still loading.
    servicesScene->ReloadScenes(loadMain, mainSceneName, loadingSceneName);
}

void GameLoading::ResetServices() {
    // A run that failed is reset too: otherwise nothing starts again and every retry fails
    // the same way.
    const ServicesLocatorStatus status = ServicesManager::Instance().Status();
    // A run still in progress is left to finish, as only a finished one can be reset.
    if (status != ServicesLocatorStatus::INITIALIZED && status != ServicesLocatorStatus::FAILED)
        return;
    auto* initializer = pellwick::services::ServicesInitializer::Instance();
    if (!initializer) return;
    std::vector<ServiceClass> toReset;
    using pellwick::backend::remote_settings::RemoteSettingsService;
    if (RemoteSettingsService* remoteSettings = nullptr; TryGetService(remoteSettings)) {
        // The refresh is asked for before the reset, and only from a service whose start has run.
        remoteSettings->ForceRefresh();
        toReset.push_back(&engine::TypeOf<RemoteSettingsService>());
    }
    using pellwick::data::inventory::PlayerInventoryService;
    if (PlayerInventoryService* inventory = nullptr; TryGetService(inventory))
        toReset.push_back(&engine::TypeOf<PlayerInventoryService>());
    if (pellwick::data::DataCache* dataCache = nullptr; TryGetService(dataCache))
        toReset.push_back(&engine::TypeOf<pellwick::data::DataCache>());
    // Unlike the three above, the font loader is reset whatever its status, as long as it is
    // listed.
    if (ServicesManager::Instance().ServicesByType().contains(
            &engine::TypeOf<fonts::FontAtlasCDNLoader>()))
        toReset.push_back(&engine::TypeOf<fonts::FontAtlasCDNLoader>());
    initializer->ResetServices(toReset, pellwick::services::RESET_MODE::ALSO_FAILED, true);
}

REGISTER_TYPE(GameLoading, engine::Behaviour) {
    type.FullName("Game.GameLoading");
    // The widgets marked Optional are null-checked wherever they are used, so a loading screen may
    // leave some out. A new use of one needs the same check.
    type.Field("loadingText", &GameLoading::loadingText, engine::Optional);
    type.Field("loadingProgressText", &GameLoading::loadingProgressText, engine::Optional);
    type.Field("progressSlider", &GameLoading::progressSlider, engine::Optional);
    type.Field("randomTexts", &GameLoading::randomTexts);
    type.Field("versionText", &GameLoading::versionText, engine::Optional);
    type.Field("downloadingAssets", &GameLoading::downloadingAssets, engine::Optional);
    type.Field("downloadGaugeImage", &GameLoading::downloadGaugeImage, engine::Optional);
    type.Field("downloadGaugeText", &GameLoading::downloadGaugeText, engine::Optional);
    type.Field("downloadSizeText", &GameLoading::downloadSizeText, engine::Optional);
    type.Field("unpackingText", &GameLoading::unpackingText, engine::Optional);
    type.Field("retryButton", &GameLoading::retryButton, engine::Optional);
    type.Field("forceUpgradePopup", &GameLoading::forceUpgradePopup, engine::Optional);
    type.Field("hideAfterLoad", &GameLoading::hideAfterLoad, engine::Optional);
    type.Field("mainSceneName", &GameLoading::mainSceneName);
    type.Field("loadingSceneName", &GameLoading::loadingSceneName);
    // The three ratios are points on one scale from 0 to 1 and are meant to rise in this order.
    // The boot's loops run only while progress is below their ratio, so a stretch whose end is not
    // above its start is skipped.
    type.Field("servicesManagerRatio", &GameLoading::servicesManagerRatio);
    type.Field("loadingMainSceneRatio", &GameLoading::loadingMainSceneRatio);
    type.Field("startGameManagerRatio", &GameLoading::startGameManagerRatio);
    type.Field("fakeProgressThreshold", &GameLoading::fakeProgressThreshold);
    type.Field("retryButtonTreshold", &GameLoading::retryButtonTreshold);
    type.Field("gdprIsDone", &GameLoading::gdprIsDone);
    type.Field("eventBusScriptable", &GameLoading::eventBusScriptable, engine::Optional);
    type.Method("ReloadGame", &GameLoading::ReloadGame);
    type.Method("ReloadUI", &GameLoading::ReloadUI);
}

}  // namespace game
