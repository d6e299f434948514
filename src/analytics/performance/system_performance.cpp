#include "analytics/performance/system_performance.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/base/device.h"
#include "services/logging/zem_log.h"

namespace pellwick::analytics::performance {

namespace {

struct CpuTimes {
    uint64_t busy = 0;
    uint64_t total = 0;
};

// The first line of /proc/stat: the jiffies of all processors by kind since boot.
std::optional<CpuTimes> ReadCpuTimes() {
    std::ifstream stat("/proc/stat");
    std::string label;
    if (!(stat >> label) || label != "cpu") return std::nullopt;
    uint64_t values[8] = {};
    for (uint64_t& value : values) {
        if (!(stat >> value)) return std::nullopt;
    }
    CpuTimes times;
    for (uint64_t value : values) times.total += value;
    const uint64_t idle = values[3] + values[4];  // idle and waiting for input or output
    times.busy = times.total - idle;
    return times;
}

std::optional<float> ReadResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        double kilobytes = 0;
        if (fields >> kilobytes) return static_cast<float>(kilobytes / 1024.0);
    }
    return std::nullopt;
}

struct Reading {
    std::optional<float> value;
    std::string error;
};

void Deliver(const Reading& reading, const ISystemPerformanceController::OnValue& onSuccess,
             const ISystemPerformanceController::OnError& onFailure) {
    if (reading.value) {
        if (onSuccess) onSuccess(*reading.value);
    } else if (onFailure) {
        onFailure(reading.error);
    }
}

/// A reading on its way to a worker and back, in room kept for the next one: the worker and the
/// main thread pass only its address, so that asking for a reading allocates nothing once a
/// few have been asked for.
struct PendingReading {
    Reading (*read)() = nullptr;
    ISystemPerformanceController::OnValue onSuccess;
    ISystemPerformanceController::OnError onFailure;
    Reading reading;
};

/// How many readings the room holds from the start. A reading whose worker runs late is taken
/// for lost after a while and asked for again, so on a busy machine several of one kind can be
/// on their way at once.
constexpr size_t KEPT_READINGS = 8;

/// The readings back from their workers, ready for the next (main thread only). It starts with
/// room for several readings of every kind on their way at once, so that asking for one, even
/// while earlier ones are late, allocates nothing.
std::vector<PendingReading*>& FreeReadings() {
    static auto* free = [] {
        auto* made = new std::vector<PendingReading*>();
        made->reserve(KEPT_READINGS);
        for (size_t i = 0; i < KEPT_READINGS; ++i) made->push_back(new PendingReading());
        return made;
    }();
    return *free;
}

void ReadOffTheMainThread(Reading (*read)(), ISystemPerformanceController::OnValue onSuccess,
                          ISystemPerformanceController::OnError onFailure) {
    std::vector<PendingReading*>& free = FreeReadings();
    PendingReading* pending = free.empty() ? new PendingReading() : free.back();
    if (!free.empty()) free.pop_back();
    pending->read = read;
    pending->onSuccess = std::move(onSuccess);
    pending->onFailure = std::move(onFailure);
    engine::Workers::Start(engine::WorkerPool::Network, [pending] {
        pending->reading = pending->read();
        engine::MainThread::Post([pending] {
            // The callbacks leave the room before they run, so that one that asks again
            // finds it free.
            const ISystemPerformanceController::OnValue onSuccess = std::move(pending->onSuccess);
            const ISystemPerformanceController::OnError onFailure = std::move(pending->onFailure);
            const Reading reading = std::move(pending->reading);
            pending->onSuccess = nullptr;
            pending->onFailure = nullptr;
            FreeReadings().push_back(pending);
            Deliver(reading, onSuccess, onFailure);
        });
    });
}

Reading ReadCpuUsage() {
    const std::optional<CpuTimes> before = ReadCpuTimes();
    std::this_thread::sleep_for(
        std::chrono::duration<double>(DeviceSystemPerformanceController::CpuSampleSeconds));
    const std::optional<CpuTimes> after = ReadCpuTimes();
    if (!before || !after) return Reading{std::nullopt, "/proc/stat cannot be read"};
    const uint64_t total = after->total - before->total;
    // No tick passed: the system cannot tell, which is its failure value.
    if (total == 0) return Reading{-1.0f, {}};
    const double busy = static_cast<double>(after->busy - before->busy);
    return Reading{static_cast<float>(busy * 100.0 / static_cast<double>(total)), {}};
}

Reading ReadRamUsage() {
    const std::optional<float> megabytes = ReadResidentMB();
    if (!megabytes) return Reading{std::nullopt, "/proc/self/status has no VmRSS"};
    return Reading{megabytes, {}};
}

std::unique_ptr<ISystemPerformanceController>& Current() {
    static std::unique_ptr<ISystemPerformanceController> controller;
    return controller;
}

}  // namespace

int32_t DeviceSystemPerformanceController::CoreNumber() { return engine::Device::ProcessorCount(); }

float DeviceSystemPerformanceController::TotalRam() { return engine::Device::SystemMemoryMB(); }

void DeviceSystemPerformanceController::GetCpuUsage(OnValue onSuccess, OnError onFailure) {
    ReadOffTheMainThread(&ReadCpuUsage, std::move(onSuccess), std::move(onFailure));
}

void DeviceSystemPerformanceController::GetRamUsage(OnValue onSuccess, OnError onFailure) {
    ReadOffTheMainThread(&ReadRamUsage, std::move(onSuccess), std::move(onFailure));
}

void EditorSystemPerformanceController::GetCpuUsage(OnValue onSuccess, OnError) {
    if (onSuccess) onSuccess(0);
}

void EditorSystemPerformanceController::GetRamUsage(OnValue onSuccess, OnError) {
    if (onSuccess) onSuccess(0);
}

ISystemPerformanceController& SystemPerformance::Controller() {
    auto& controller = Current();
    if (!controller) controller = std::make_unique<DeviceSystemPerformanceController>();
    return *controller;
}

void SystemPerformance::SetController(std::unique_ptr<ISystemPerformanceController> controller) {
    Current() = std::move(controller);
}

CPUUsage::CPUUsage(float value) : cpuUsage(value) {
    if (value == -1) logging::ZemLog::Error("Failed to retrieve cpu usage");
}

CPUUsageRange CPUUsage::UsageRange() const {
    if (cpuUsage < _lowCPUUsage) return CPUUsageRange::LOW;
    if (cpuUsage < _mediumCPUUsage) return CPUUsageRange::MEDIUM;
    return CPUUsageRange::HIGH;
}

}  // namespace pellwick::analytics::performance
