/*
 * Applies the saved frame rate to the engine at start and, while automatic adjustment is on and
 * the setting is not 30, runs a coroutine that measures the real rate and drops to 30 when the
 * average is too low. The setting lives in the data cache and is read back from there whenever it
 * is needed. FPSToggle passes the player's choice to SetFPSSettings, the same path the coroutine
 * takes for its own drop. _isMonitoring keeps a second coroutine from starting beside a running
 * one.
 */
#include "core/settings/quality_manager.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "engine/ui/widgets/button.h"
#include "services/core/services_manager.h"

namespace game::quality {
namespace {

// Throws instead of returning null, so reading or saving the setting before the data cache exists
// ends in std::runtime_error.
pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[QualityManager] the data cache has not started");
}

bool GameStarted() {
    GameManager* gameManager = GameManager::Instance();
    return gameManager && gameManager->IsStarted();
}

}  // namespace

int32_t QualityManager::CurrentFPSSettings() {
    return Progress().GetInt(FPS_SETTINGS_KEY, DefaultFPSSettings());
}

void QualityManager::SetCurrentFPSSettings(int32_t framesPerSecond) {
    Progress().SetInt(FPS_SETTINGS_KEY, framesPerSecond, true);
}

void QualityManager::OnStart() {
    engine::Clock::SetTargetFrameRate(CurrentFPSSettings());
    SetIsStarted(true);
    StartMonitoring();
}

void QualityManager::SetFPSSettings(int32_t framesPerSecond) {
    if (framesPerSecond == engine::Clock::TargetFrameRate()) return;
    engine::Clock::SetTargetFrameRate(framesPerSecond);
    // Saved before StartMonitoring, which reads the setting back to decide whether there is
    // anything to watch.
    SetCurrentFPSSettings(framesPerSecond);
    engine::Log::Info("[SetFPSSettings] " + std::to_string(framesPerSecond) + " frames a second",
                      LOG_EMITTER);
    StartMonitoring();
}

void QualityManager::StartMonitoring() {
    if (!autoAdjust || _isMonitoring) return;
    if (CurrentFPSSettings() == int32_t(FPSSettingsModes::Normal)) return;
    _monitoring = MonitorRoutine();
}

engine::Routine QualityManager::MonitorRoutine() {
    _isMonitoring = true;
    fpsSamples.clear();
    _averageFPS = -1;
    // Fixed for the whole run of the routine: 0.65 of a target of 60 is 39, so an average of 38
    // triggers the drop and 39 does not.
    const auto threshold =
        static_cast<int32_t>(std::floor(fpsThresholdPercentage * float(CurrentFPSSettings())));
    while (true) {
        // Both baselines are retaken on each pass, so time spent before the game has started,
        // skipped by the continue below, does not leak into the first sample.
        _lastFrameCount = engine::Clock::FrameCount();
        _lastTime = static_cast<float>(engine::Clock::UnscaledTime());
        co_await engine::WaitRealtime(std::chrono::duration<double>(frequency));
        if (!GameStarted()) continue;
        const float frames = float(engine::Clock::FrameCount() - _lastFrameCount);
        const float seconds = static_cast<float>(engine::Clock::UnscaledTime()) - _lastTime;
        _currentFPS = static_cast<int32_t>(engine::RoundHalfToEven(frames / seconds));
        fpsSamples.push_back(_currentFPS);
        while (int32_t(fpsSamples.size()) > sampleCount) fpsSamples.pop_front();
        // With 10 samples 0.5 seconds apart the first average comes about 5 seconds after the game
        // has started; from then on the window slides by one sample.
        if (int32_t(fpsSamples.size()) != sampleCount) continue;
        float sum = 0;
        for (const int32_t sample : fpsSamples) sum += float(sample);
        _averageFPS = static_cast<int32_t>(sum / float(sampleCount));
        if (_averageFPS < threshold) {
            engine::Log::Info("[MonitorRoutine] " + std::to_string(_averageFPS) +
                                  " frames a second on average: down to 30",
                              LOG_EMITTER);
            // Cleared first so that a later switch back to 60 can start a new routine. The nested
            // StartMonitoring returns at its check for 30, so it does not assign over _monitoring
            // while this routine is still running.
            _isMonitoring = false;
            SetFPSSettings(int32_t(FPSSettingsModes::Normal));
            co_return;
        }
    }
}

void FPSToggle::Start() {
    _qualityManager = ManagerLookup<QualityManager>();
    // Shows the saved setting without raising the change event, so filling in the switch does not
    // count as a choice by the player.
    toggle->SetIsOnWithoutNotify(QualityManager::CurrentFPSSettings() ==
                                 int32_t(QualityManager::FPSSettingsModes::High));
    toggle->onValueChanged.Add(this, &FPSToggle::SetFPS);
}

void FPSToggle::OnDestroy() {
    if (toggle) toggle->onValueChanged.Remove(this, &FPSToggle::SetFPS);
}

void FPSToggle::SetFPS(bool on) {
    _qualityManager->SetFPSSettings(on ? int32_t(QualityManager::FPSSettingsModes::High)
                                       : int32_t(QualityManager::FPSSettingsModes::Normal));
}

REGISTER_TYPE(QualityManager::FPSSettingsModes) {
    type.FullName("Game.Quality.QualityManager.FPSSettingsModes");
    type.Value("Normal", QualityManager::FPSSettingsModes::Normal);
    type.Value("High", QualityManager::FPSSettingsModes::High);
}

REGISTER_TYPE(QualityManager, AMonoManager) {
    type.FullName("Game.Quality.QualityManager");
    type.Field("autoAdjust", &QualityManager::autoAdjust);
    type.Field("fpsThresholdPercentage", &QualityManager::fpsThresholdPercentage);
    type.Field("frequency", &QualityManager::frequency);
    type.Field("sampleCount", &QualityManager::sampleCount);
}

REGISTER_TYPE(FPSToggle, engine::Behaviour) {
    type.FullName("Game.Quality.FPSToggle");
    type.Field("toggle", &FPSToggle::toggle);
    type.Method("SetFPS", &FPSToggle::SetFPS);
}

}  // namespace game::quality
