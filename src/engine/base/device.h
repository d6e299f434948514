#pragma once

#include <optional>
#include <string>

namespace engine {

/// Figures of the machine the game runs on. Main thread only for the overrides.
class Device {
public:
    /// Processor cores the system reports (at least 1).
    static int ProcessorCount();
    /// Total memory in MB.
    static float SystemMemoryMB();

    /// The system's description: its name, a '-', its release and its version ("Linux-6.1.0 #1
    /// SMP ..."), as a mobile system reports "Android OS 13 / API-33 (...)".
    static std::string OperatingSystemDescription();
    /// Whether the system has a network route out; a desktop always has one unless told
    /// otherwise.
    static bool InternetReachable();

    /// Replaces the figures, so that a weaker or stronger machine can be tried; nothing
    /// restores the system's own (tests, the scenario driver).
    static void Override(std::optional<int> processors, std::optional<float> memoryMB);
    static void OverrideSystem(std::optional<std::string> osDescription,
                               std::optional<bool> internetReachable);
};

}  // namespace engine
