#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/app/frame_timing.h"
#include "engine/async/routine.h"
#include "engine/base/memory_counter.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/render/color_gradient.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}

namespace pellwick::ingame::editor::utility {

/// The overlay's frame-rate read-out, refreshed twice a second of real time and coloured by
/// how smooth the game runs; it turns itself off where the overlay is unavailable.
class FPSCounter : public engine::Behaviour {
public:
    static constexpr int NUM_FRAME_TIMINGS = 2;
    static engine::render::Color GetTextColor(int rate);
    /// Asks for the latest frame timings; the first two requests only warm up.
    void DetermineResolution();
    /// Frames over real seconds, rounded half to even.
    static int Rate(int64_t frames, double seconds);
    /// The last frame times obtained, in milliseconds (0 before the first).
    double GpuFrameTime() const { return _gpuFrameTime; }
    double CpuFrameTime() const { return _cpuFrameTime; }

    float frequency = 0.5f;
    engine::Ref<engine::ui::Text> text;
    bool showFrameTiming = false;

protected:
    void OnEnable() override;

private:
    REFLECT(FPSCounter);
    engine::Routine FPSCount();

    int64_t _lastFrameCount = 0;
    double _lastTime = 0;
    engine::FrameTiming _frameTimings[3];
    uint32_t _frameCount = 0;
    double _gpuFrameTime = 0;
    double _cpuFrameTime = 0;
};

/// Three memory figures in megabytes, refreshed every frame and coloured along a gradient by
/// the system memory in use. A figure the machine does not report is left out.
class MemoryConsumption : public engine::Behaviour {
public:
    enum class SizeUnits : int32_t { Byte, KB, MB, GB, TB, PB, EB, ZB, YB };
    static constexpr double moConvertor = 1048576.0;
    /// "1.50MB": the count in that unit with two decimals, then the unit's name.
    static std::string ToSize(int64_t value, SizeUnits unit);
    /// The gradient position of a system use between the two bounds.
    static float GradientPosition(double usedBytes, float minMegabytes, float maxMegabytes);
    const std::string& StatsText() const { return statsText; }

    engine::Ref<engine::ui::Text> _text;
    float _minMemory = 512;
    float _maxMemory = 4096;
    engine::render::ColorGradient colorGradient;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(MemoryConsumption);
    engine::Routine UpdateMemoryUsage();

    std::string statsText;
    engine::MemoryCounter totalReservedMemoryRecorder;
    engine::MemoryCounter gcReservedMemoryRecorder;
    engine::MemoryCounter systemUsedMemoryRecorder;
};

/// The overlay's switches of its read-outs and open button, listed under "Utility".
class UtilityFunctions : public engine::Behaviour {
public:
    /// Running a method from its row closes the overlay.
    static bool closeAfterInvokingMethod;
    void Apply();

    engine::Ref<engine::SceneObject> console;
    engine::Ref<engine::SceneObject> fpsCounter;
    engine::Ref<MemoryConsumption> memoryConsumption;
    bool showConsole = false;
    bool showFPS = false;
    bool showFrameTiming = false;
    bool showMemory = false;

protected:
    void Awake() override;

private:
    REFLECT(UtilityFunctions);
};

}  // namespace pellwick::ingame::editor::utility
