#pragma once

#include <cstdint>
#include <deque>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/lazy.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Toggle;
}

namespace game::quality {

/// The player's frame rate: 60 when the device keeps up, else 30. Applies the saved setting to
/// the engine at start. With automatic adjustment on it samples the real frame rate after the
/// start, and once the average of a window is under the configured share of the target it
/// settles on 30 and stops watching. Main thread only.
class QualityManager : public AMonoManager {
public:
    enum class FPSSettingsModes : int32_t { Normal = 30, High = 60 };

    static constexpr const char* FPS_SETTINGS_KEY = "FPSSettings";
    static constexpr const char* LOG_EMITTER = "QualityManager";

    /// The saved setting, 60 when none is saved; setting it saves it.
    static int32_t CurrentFPSSettings();
    static void SetCurrentFPSSettings(int32_t framesPerSecond);
    static constexpr int32_t DefaultFPSSettings() { return int32_t(FPSSettingsModes::High); }

    /// Applies and saves a new setting and watches the frame rate again; nothing at all when the
    /// engine already aims at it.
    void SetFPSSettings(int32_t framesPerSecond);

    /// The last sample, in frames a second.
    int32_t CurrentFPS() const { return _currentFPS; }
    /// The average of the last full window of samples; -1 until there is one.
    int32_t AverageFPS() const { return _averageFPS; }

    bool autoAdjust = true;
    /// A machine is too slow when its average frame rate is under this fraction of the target.
    float fpsThresholdPercentage = 0.65f;
    /// Seconds of real time between two samples.
    float frequency = 0.5f;
    int32_t sampleCount = 10;

protected:
    void OnStart() override;

private:
    REFLECT(QualityManager);

    void StartMonitoring();
    engine::Routine MonitorRoutine();

    int32_t _currentFPS = 0;
    int32_t _averageFPS = -1;
    int64_t _lastFrameCount = 0;
    float _lastTime = 0;
    bool _isMonitoring = false;
    std::deque<int32_t> fpsSamples;
    engine::Routine _monitoring;
};

/// The settings screen's switch between 60 (on) and 30 (off) frames a second.
class FPSToggle : public engine::Behaviour {
public:
    /// The toggle's change handler: 60 when on, 30 when off.
    void SetFPS(bool on);

    engine::Ref<engine::ui::Toggle> toggle;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(FPSToggle);

    engine::Lazy<QualityManager> _qualityManager;
};

}  // namespace game::quality
