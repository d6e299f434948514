/*
 * Reads memory figures from the /proc text files of Linux. Start maps a name to a kind and takes a
 * first sample, which also decides whether the counter is valid; later samples replace the value
 * only when the read succeeds.
 */
#include "engine/base/memory_counter.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

/// A line "Field:   1234 kB" of a /proc file, as bytes.
std::optional<int64_t> ProcKilobytes(const char* file, std::string_view field) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The field is passed with its colon, so a longer field name with the same beginning does
        // not match.
        if (!line.starts_with(field)) continue;
        std::istringstream numbers(line.substr(field.size()));
        int64_t kilobytes = 0;
        // Extraction skips the blanks and stops before the unit: "16384 kB" gives 16384 * 1024 =
        // 16777216. A file that cannot be opened yields no lines and so no value.
        if (numbers >> kilobytes) return kilobytes * 1024;
    }
    return std::nullopt;
}

std::optional<int64_t> SystemUsed() {
    const auto total = ProcKilobytes("/proc/meminfo", "MemTotal:");
    const auto available = ProcKilobytes("/proc/meminfo", "MemAvailable:");
    if (!total || !available) return std::nullopt;
    return *total - *available;
}

}  // namespace

MemoryCounter MemoryCounter::Start(std::string_view name) {
    MemoryCounter counter;
    counter._name = std::string(name);
    if (name == "Total Reserved Memory") counter._kind = Kind::TotalReserved;
    if (name == "GC Reserved Memory") counter._kind = Kind::HeapReserved;
    if (name == "System Used Memory") counter._kind = Kind::SystemUsed;
    counter.Sample();
    // Must follow the sample: a figure that cannot be read at the start turns the counter invalid
    // for good, since Sample does nothing for None.
    if (!counter._last) counter._kind = Kind::None;
    return counter;
}

void MemoryCounter::Sample() {
    std::optional<int64_t> value;
    switch (_kind) {
        case Kind::None:
            return;
        case Kind::TotalReserved:
            value = ProcKilobytes("/proc/self/status", "VmSize:");
            break;
        case Kind::HeapReserved:
            value = ProcKilobytes("/proc/self/status", "VmData:");
            break;
        case Kind::SystemUsed:
            value = SystemUsed();
            break;
    }
    if (value) _last = value;
}

}  // namespace engine
