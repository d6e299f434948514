#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_bus.h"
#include "core/managers/game_manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"
#include "shell/boot/loading_issue_popup.h"
#include "ui/flow/reload_game_event.h"

namespace engine {
class SceneLoad;
class SceneObject;
namespace ui {
class Gauge;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace pellwick::analytics {
class AnalyticsService;
}

namespace game {

namespace events {
class EventBusScriptable;
}
class ForceUpgradePopup;

/// One content download as the loading screen sees it.
struct DownloadStatus {
    int64_t totalBytes = 0;
    int64_t downloadedBytes = 0;
    float percentComplete = 0;  // 0 to 1
    bool isValid = false;
};

/// What the download gauge shows.
struct DownloadGaugeView {
    float fill = 0;          // 0 to 1
    std::string gaugeText;   // "75%"
    std::string sizeText;    // "7.50 MB / 20.00 MB (75%)"
    bool unpacking = false;  // every download has arrived
};

/// The loading scene's controller: it boots the game as one frame routine. It starts the
/// services and shows their progress (or the download gauge), checks the services the game
/// cannot play without and the minimum application version, loads "Main", starts the game
/// manager, waits for the managers, the pending asset loads and the first race, and then hides
/// the loading screen. It also reloads the whole game after a loading failure. Main thread only.
class GameLoading : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "GameLoading";
    static constexpr const char* ONLINE_CHECK_DONE_KEY = "OnlineCheckDone";

    /// The boot's progress as a whole percentage, truncated.
    int CurrentProgressPercentage() const { return static_cast<int>(_currentProgress * 100); }
    float CurrentProgress() const { return _currentProgress; }

    /// Resets the services that can be reset, unloads both game scenes and loads the loading
    /// scene again, whose new controller boots the game again.
    void ReloadGame();
    /// Only the reload of the screens: screen pool, reload notice, download gauge, music.
    void ReloadUI();
    /// Runs the boot routine for the scene named.
    void LoadScene(std::string sceneName);

    /// Addressable loads still under way in the main scene; the boot waits until it is empty.
    std::vector<engine::Ref<engine::Object>> addressableDelayers;

    /// The class names of the services of `required` that have not started well, joined by ",";
    /// none when every one has.
    static std::optional<std::string> FailedRequiredServices(
        const std::vector<pellwick::services::ServiceClass>& required);
    /// Whether `appVersion` is at least `minimum`, both dotted versions. A minimum that does not
    /// read as a version counts as "0.0.0" (and is logged).
    static bool IsVersionHighEnough(std::string_view appVersion, std::string_view minimum);
    /// "1.50 KB", "500.00 B".
    static std::string ByteText(int64_t bytes);
    /// The gauge for these downloads, or none when it stays as it is. `savedBytes` is what the
    /// gauge last showed as downloaded; it is raised to what has arrived.
    static std::optional<DownloadGaugeView> DownloadGauge(
        const std::vector<DownloadStatus>& downloads, int64_t& savedBytes);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(GameLoading);

    engine::Routine BootRoutine(std::string sceneName);
    engine::Routine LoadingHintRoutine();
    engine::Routine RetryWatchdog();

    void SetProgress(float progress);
    void ShowProgress();
    void ShowVersion();
    void ShowHint();
    void ShowDownloadGauge(bool shown);
    void UpdateDownloadGauge();
    void ReportStep(const std::string& stepName);
    void SendForceUpgradeEvent();
    std::string MinimumAppVersion() const;
    void OnManagerInitException(const ManagerInitException& failure);
    void OpenLoadingIssue(uiflow::LoadingIssuePopup::UiStateName state, const std::string& message);
    static bool IsLoadingIssueOpen();
    void OnReloadGameButtonClick(ReloadGameButtonClickEvent event);
    void ResetServices();

    // The screen's parts.
    engine::Ref<engine::ui::Text> loadingText;  // the hint
    engine::Ref<engine::ui::Text> loadingProgressText;
    engine::Ref<engine::ui::Gauge> progressSlider;
    std::vector<std::string> randomTexts;  // terms of the loading hints
    engine::Ref<engine::ui::Text> versionText;
    engine::Ref<engine::SceneObject> downloadingAssets;
    engine::Ref<engine::ui::Image> downloadGaugeImage;
    engine::Ref<engine::ui::Text> downloadGaugeText;
    engine::Ref<engine::ui::Text> downloadSizeText;
    engine::Ref<engine::SceneObject> unpackingText;
    engine::Ref<engine::SceneObject> retryButton;
    engine::Ref<ForceUpgradePopup> forceUpgradePopup;
    std::vector<engine::Ref<engine::SceneObject>> hideAfterLoad;

    std::string mainSceneName = "Main";
    std::string loadingSceneName = "LoadingScene";
    float servicesManagerRatio = 0.5f;
    float loadingMainSceneRatio = 0.75f;
    float startGameManagerRatio = 0.99f;
    float fakeProgressThreshold = 0.01f;
    float retryButtonTreshold = 8;  // seconds of game time without progress
    bool gdprIsDone = false;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;

    float _currentProgress = 0;
    std::vector<pellwick::services::ServiceClass> _requiredServicesToPlay;
    std::shared_ptr<engine::SceneLoad> loadMain;
    int64_t _savedBytes = 0;
    engine::Routine _retryWatchdog;
    float lastChange = 0;
    float lastValue = 0;
    double _stepClock = 0;
    engine::Ref<GameManager> _gameManager;
};

}  // namespace game
