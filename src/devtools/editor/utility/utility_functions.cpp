/*
 * Measures frame rate and memory use for two on-screen read-outs, with a set of switches to turn
 * them on and off. Each read-out starts an endless routine when enabled: the frame counter
 * compares frames drawn with real time passed, and the memory one samples its counters every
 * frame. UtilityFunctions fills its switches from the overlay's settings in Awake, and Apply
 * pushes them to the read-outs and the open button.
 */
#include "devtools/editor/utility/utility_functions.h"

#include <cmath>

#include <fmt/format.h>

#include "devtools/editor/expose_attributes.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/service/safe_area/safe_area_container.h"

namespace pellwick::ingame::editor::utility {

bool UtilityFunctions::closeAfterInvokingMethod = false;

engine::render::Color FPSCounter::GetTextColor(int rate) {
    if (rate < 30) return {1, 0, 0, 1};
    if (rate < 50) return {1, 0.92156863f, 0.015686275f, 1};
    return {0, 1, 0, 1};
}

// The caller must pass a time above zero. Ties go to the even number: 45 frames in 2 seconds is
// 22.5 and gives 22, while 47 frames is 23.5 and gives 24.
int FPSCounter::Rate(int64_t frames, double seconds) {
    const float rate = float(frames) / float(seconds);
    return int(engine::RoundHalfToEven(rate));
}

void FPSCounter::OnEnable() {
    // Returning here also keeps the routine from starting, so nothing is measured where the
    // overlay is unavailable.
    if (!InGameEditor::IsAvailable()) {
        GetSceneObject().SetActive(false);
        return;
    }
    if (safe_area::DeviceNotchChecker::HasNotch()) {
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&GetTransform()))
            rect->SetAnchoredPosition({0, -120});
    }
    FPSCount();
}

engine::Routine FPSCounter::FPSCount() {
    while (true) {
        _lastFrameCount = engine::Clock::FrameCount();
        _lastTime = engine::Clock::UnscaledTime();
        co_await engine::WaitRealtime(std::chrono::duration<double>(frequency));
        // Uses the time that really passed, since the wait can end later than `frequency` asks: 31
        // frames in 0.52 seconds reads 60, where dividing by 0.5 would give 62.
        const double elapsed = engine::Clock::UnscaledTime() - _lastTime;
        // Keeps Rate from dividing by zero; the wait above has already been awaited on this pass.
        if (elapsed <= 0) continue;
        const int rate = Rate(engine::Clock::FrameCount() - _lastFrameCount, elapsed);
        std::string shown = std::to_string(rate);
        if (showFrameTiming) {
            DetermineResolution();
            shown =
                fmt::format("{} GPU: {} CPU: {}", rate, engine::FormatDouble(_gpuFrameTime, "F2"),
                            engine::FormatDouble(_cpuFrameTime, "F2"));
        }
        if (engine::ui::Text* label = text.Get()) {
            label->SetText(shown);
            label->SetColor(GetTextColor(rate));
        }
    }
}

// FPSCount calls this once per refresh, not per frame, so at the default half second the first
// figures come with the third refresh after timing is switched on.
void FPSCounter::DetermineResolution() {
    ++_frameCount;
    if (_frameCount < 3) return;
    engine::FrameTimingManager::CaptureFrameTimings();
    const int timings =
        engine::FrameTimingManager::GetLatestTimings(NUM_FRAME_TIMINGS, _frameTimings);
    if (timings < NUM_FRAME_TIMINGS) {
        engine::Log::Info(
            fmt::format("Skipping frame {}, didn't get enough frame timings.", _frameCount));
        return;
    }
    _gpuFrameTime = _frameTimings[0].gpuFrameTime;
    _cpuFrameTime = _frameTimings[0].cpuFrameTime;
}

std::string MemoryConsumption::ToSize(int64_t value, SizeUnits unit) {
    // The unit's number is both the power of 1024 and the index into the names, so the enum and
    // the list must keep the same order. 1572864 bytes in MB is divided by 1024 squared, giving
    // 1.5; the decimal mark follows the current culture.
    const double scaled = double(value) / std::pow(1024.0, int(unit));
    static const char* const names[] = {"Byte", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    return engine::FormatDouble(scaled, "0.00", engine::CurrentCulture()) + names[int(unit)];
}

// With the default bounds of 512 and 4096, a use of 2304 MB lies (2304 - 512) / 3584 = 0.5 along
// the gradient. Use outside the bounds takes the nearer end, and equal bounds give 0 instead of
// dividing by zero.
float MemoryConsumption::GradientPosition(double usedBytes, float minMegabytes,
                                          float maxMegabytes) {
    const double low = minMegabytes * moConvertor;
    const double high = maxMegabytes * moConvertor;
    if (low == high) return 0;
    return float(std::clamp((usedBytes - low) / (high - low), 0.0, 1.0));
}

void MemoryConsumption::OnEnable() {
    totalReservedMemoryRecorder = engine::MemoryCounter::Start("Total Reserved Memory");
    gcReservedMemoryRecorder = engine::MemoryCounter::Start("GC Reserved Memory");
    systemUsedMemoryRecorder = engine::MemoryCounter::Start("System Used Memory");
    if (_text) _text->SetEnabled(true);
    // Ends a loop that is still running, so that one routine at a time writes the label.
    StopRoutines();
    UpdateMemoryUsage();
}

void MemoryConsumption::OnDisable() {
    totalReservedMemoryRecorder = {};
    gcReservedMemoryRecorder = {};
    systemUsedMemoryRecorder = {};
    if (_text) _text->SetEnabled(false);
    StopRoutines();
}

engine::Routine MemoryConsumption::UpdateMemoryUsage() {
    // Keeps the last system figure, so the colour holds when that counter is not valid.
    double lastUsed = 0;
    while (true) {
        std::string built;
        built.reserve(500);
        const std::pair<engine::MemoryCounter*, const char*> lines[] = {
            {&totalReservedMemoryRecorder, "TotRM "},
            {&gcReservedMemoryRecorder, "GCRM "},
            {&systemUsedMemoryRecorder, "SysUM "},
        };
        // The system counter must stay among these lines: the colour below reads its last value
        // without sampling it again.
        for (const auto& [counter, label] : lines) {
            if (!counter->Valid()) continue;
            counter->Sample();
            built += label + ToSize(*counter->LastValue(), SizeUnits::MB) + "\n";
        }
        if (systemUsedMemoryRecorder.Valid())
            lastUsed = double(*systemUsedMemoryRecorder.LastValue());
        if (engine::ui::Text* label = _text.Get()) {
            label->SetColor(
                colorGradient.Evaluate(GradientPosition(lastUsed, _minMemory, _maxMemory)));
            statsText = built;
            label->SetText(statsText);
        }
        co_await engine::NextFrame{};
    }
}

void UtilityFunctions::Awake() {
    // The switch board lives in the overlay, which itself survives scene loads.
    const InGameEditor& settings = InGameEditor::Instance();
    // The button's setting is stored as a negative, so it is inverted here and again in Apply.
    // showFrameTiming is not read from the settings and keeps its own value.
    showConsole = !settings.openEditorButtonVariables.isInvisible;
    showFPS = settings.showFPSCounter.enabled;
    showMemory = settings.showMemory.enabled;
}

// Targets that are not set are skipped. The counter reads its frame-timing flag at each refresh,
// so a change takes effect without restarting it.
void UtilityFunctions::Apply() {
    if (console) console->SetActive(showConsole);
    if (fpsCounter) {
        fpsCounter->SetActive(showFPS);
        if (auto* counter = fpsCounter->GetComponent<FPSCounter>())
            counter->showFrameTiming = showFrameTiming;
    }
    if (memoryConsumption) {
        // The read-out's object may have been switched off by the settings at start-up: an
        // enabled read-out on it would show nothing.
        if (showMemory) memoryConsumption->GetSceneObject().SetActive(true);
        memoryConsumption->SetEnabled(showMemory);
    }
    InGameEditor& settings = InGameEditor::Instance();
    settings.openEditorButtonVariables.isInvisible = !showConsole;
    if (IInGameEditorWindow* window = settings.EditorCanvas())
        window->SetupButton(settings.openEditorButtonVariables);
}

REGISTER_TYPE(FPSCounter, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.Utility.FPSCounter")
        .Field("frequency", &FPSCounter::frequency)
        .Field("text", &FPSCounter::text, engine::Optional)
        .Field("showFrameTiming", &FPSCounter::showFrameTiming);
}

REGISTER_TYPE(MemoryConsumption, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.Utility.MemoryConsumption")
        .Field("_text", &MemoryConsumption::_text, engine::Optional)
        .Field("_minMemory", &MemoryConsumption::_minMemory)
        .Field("_maxMemory", &MemoryConsumption::_maxMemory)
        .Field("colorGradient", &MemoryConsumption::colorGradient);
}

REGISTER_TYPE(UtilityFunctions, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.Utility.UtilityFunctions")
        .Field("console", &UtilityFunctions::console, engine::Optional)
        .Field("fpsCounter", &UtilityFunctions::fpsCounter, engine::Optional)
        .Field("memoryConsumption", &UtilityFunctions::memoryConsumption, engine::Optional)
        .Field("showConsole", &UtilityFunctions::showConsole)
        .Field("showFPS", &UtilityFunctions::showFPS)
        .Field("showFrameTiming", &UtilityFunctions::showFrameTiming)
        .Field("showMemory", &UtilityFunctions::showMemory)
        .Method("Apply", &UtilityFunctions::Apply);
}

// Editing one of these switches changes the field alone, which is why Apply is exposed beside
// them. closeAfterInvokingMethod is static and Apply does not touch it.
EXPOSE_MEMBERS(UtilityFunctions) {
    const ExposeSettings utility{.GroupName = "Utility"};
    expose.Class()
        .StaticField("closeAfterInvokingMethod", &UtilityFunctions::closeAfterInvokingMethod,
                     ExposeFieldAttribute(utility))
        .Field("showConsole", ExposeFieldAttribute(utility))
        .Field("showFPS", ExposeFieldAttribute(utility))
        .Field("showFrameTiming", ExposeFieldAttribute(utility))
        .Field("showMemory", ExposeFieldAttribute(utility))
        .Method("Apply", &UtilityFunctions::Apply, {}, ExposeMethodAttribute(utility));
}

}  // namespace pellwick::ingame::editor::utility
