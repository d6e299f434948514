#pragma once

#include <optional>

namespace engine {

/// Figures of the machine the game runs on. Main thread only for the overrides.
class Device {
public:
    /// Processor cores the system reports (at least 1).
    static int ProcessorCount();
    /// Total memory in MB.
    static float SystemMemoryMB();

    /// Replaces the figures, so that a weaker or stronger machine can be tried; nothing
    /// restores the system's own (tests, the scenario driver).
    static void Override(std::optional<int> processors, std::optional<float> memoryMB);
};

}  // namespace engine
