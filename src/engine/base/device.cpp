/*
 * Answers questions about the machine from sysconf, uname and the standard library, unless an
 * override is set. The overrides are plain globals without a lock, read afresh on each call.
 */
#include "engine/base/device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace engine {

namespace {
std::optional<int> overrideProcessors;
std::optional<float> overrideMemory;
std::optional<std::string> overrideSystem;
std::optional<bool> overrideReachable;
}  // namespace

int Device::ProcessorCount() {
    if (overrideProcessors) return *overrideProcessors;
    // The library may answer 0 when it cannot tell the count.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

float Device::SystemMemoryMB() {
    if (overrideMemory) return *overrideMemory;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 on failure; the result is then 0 MB, so callers must allow for a zero.
    if (pages <= 0 || pageSize <= 0) return 0;
    return float(double(pages) * double(pageSize) / (1024.0 * 1024.0));
}

std::string Device::OperatingSystemDescription() {
    if (overrideSystem) return *overrideSystem;
    utsname name{};
    if (uname(&name) != 0) return "Unknown";
    return std::string(name.sysname) + "-" + name.release + " " + name.version;
}

bool Device::InternetReachable() { return overrideReachable.value_or(true); }

// Each call replaces both values, so passing nullopt for one clears an earlier override of it.
void Device::OverrideSystem(std::optional<std::string> osDescription,
                            std::optional<bool> internetReachable) {
    overrideSystem = std::move(osDescription);
    overrideReachable = internetReachable;
}

void Device::Override(std::optional<int> processors, std::optional<float> memoryMB) {
    overrideProcessors = processors;
    overrideMemory = memoryMB;
}

}  // namespace engine
