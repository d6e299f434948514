#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pellwick::analytics::performance {

/// Where the device's performance figures come from: the machine itself, or fixed development
/// values. Figures are read on the main thread; a reading's action is called later, on the main
/// thread.
class ISystemPerformanceController {
public:
    using OnValue = std::function<void(float)>;
    using OnError = std::function<void(const std::string&)>;

    virtual ~ISystemPerformanceController() = default;
    /// Processor cores.
    virtual int32_t CoreNumber() = 0;
    /// Device memory in MB.
    virtual float TotalRam() = 0;
    /// The processor load in percent, or -1 when the system cannot tell.
    virtual void GetCpuUsage(OnValue onSuccess, OnError onFailure) = 0;
    /// The memory this process uses, in MB.
    virtual void GetRamUsage(OnValue onSuccess, OnError onFailure) = 0;
};

/// The native figures of the bridge's package, named as the phone build names them.
struct Constants {
    static constexpr std::string_view PACKAGE_NAME = "com.pellwick.performancechecker";
    static constexpr std::string_view BRIDGE_CLASS_NAME =
        "com.pellwick.performancechecker.PerformanceUsageBridge";
};

/// The machine's own figures: cores and memory as the engine reports them (which a scenario may
/// override), the processor load sampled over a short interval and the memory in use read off
/// the main thread.
class DeviceSystemPerformanceController : public ISystemPerformanceController {
public:
    int32_t CoreNumber() override;
    float TotalRam() override;
    void GetCpuUsage(OnValue onSuccess, OnError onFailure) override;
    void GetRamUsage(OnValue onSuccess, OnError onFailure) override;

    /// The interval the processor load is measured over, in seconds.
    static constexpr double CpuSampleSeconds = 0.1;
};

/// Fixed figures for development: one core, no memory, every reading 0 at once.
class EditorSystemPerformanceController : public ISystemPerformanceController {
public:
    int32_t CoreNumber() override { return 1; }
    float TotalRam() override { return 0; }
    void GetCpuUsage(OnValue onSuccess, OnError onFailure) override;
    void GetRamUsage(OnValue onSuccess, OnError onFailure) override;
};

/// The process-wide performance figures.
class SystemPerformance {
public:
    /// The controller of the process, the machine's own unless one was set. Main thread.
    static ISystemPerformanceController& Controller();
    /// Replaces the controller (development runs, tests); null restores the machine's own.
    static void SetController(std::unique_ptr<ISystemPerformanceController> controller);
};

/// How heavy a processor load is.
enum class CPUUsageRange { LOW = 0, MEDIUM = 1, HIGH = 2 };

/// One processor reading. -1 is the platform's failure value: it is logged and ranks LOW.
class CPUUsage {
public:
    explicit CPUUsage(float cpuUsage);
    float Value() const { return cpuUsage; }
    CPUUsageRange UsageRange() const;

private:
    float cpuUsage;
    static constexpr float _lowCPUUsage = 15;
    static constexpr float _mediumCPUUsage = 25;
};

}  // namespace pellwick::analytics::performance
