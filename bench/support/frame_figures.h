#pragma once

// The figures the whole-game benches report: a duration in milliseconds, a share of sorted
// samples, and the memory the process holds.

#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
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

/// Where the resident memory of this process lies, in MiB, from /proc/self/smaps: the heap the
/// allocator hands out, the rest of the anonymous memory (free heap, large blocks, driver
/// buffers, stacks), and the mapped files, with the largest of them by name.
struct ResidentParts {
    double heapInUseMb = 0;  // blocks malloc has handed out and not had back
    double anonymousMb = 0;  // [heap], anonymous maps and stacks, in use or not
    double filesMb = 0;      // mapped libraries, the program and other files
    std::map<std::string, double> byFile;
};

inline ResidentParts MeasureResidentParts() {
    constexpr double kMb = 1024.0 * 1024.0;
    ResidentParts parts;
    const struct mallinfo2 heap = ::mallinfo2();
    parts.heapInUseMb = double(heap.uordblks + heap.hblkhd) / kMb;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::string mapping;
    while (std::getline(smaps, line)) {
        // A mapping's first line: range, permissions, offset, device, inode, then a path.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find(':') > line.find(' ')) {
            const size_t path = line.find_first_of("/[", line.find(' '));
            mapping = path == std::string::npos ? "" : line.substr(path);
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        const double mb = std::stod(line.substr(4)) / 1024.0;
        if (mapping.empty() || mapping[0] == '[') {
            parts.anonymousMb += mb;
        } else {
            parts.filesMb += mb;
            parts.byFile[mapping.substr(mapping.rfind('/') + 1)] += mb;
        }
    }
    return parts;
}

}  // namespace benchsupport
