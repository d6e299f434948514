#pragma once

// The figures the whole-game benches report: a duration in milliseconds, a share of sorted
// samples, and the memory the process holds.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

namespace benchsupport {

inline double Ms(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

/// The sample below which `fraction` of them lie (0.99 for the p99); 0 without samples.
inline double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    return values[at];
}

inline double P99(const std::vector<double>& values) { return Percentile(values, 0.99); }

/// The resident memory of this process, in MiB.
inline double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace benchsupport
