#include "engine/app/read_only_pages.h"

#include <sys/mman.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

struct ReadOnlyMapping {
    uintptr_t from = 0, to = 0;
    size_t residentBytes = 0;
    size_t privateBytes = 0;  // pages copied on write: relocated data, a debugger's breakpoint
};

// The read-only private mappings of files, from the kernel's table of this process's mappings.
std::vector<ReadOnlyMapping> ReadMappings() {
    std::vector<ReadOnlyMapping> mappings;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool readOnly = false;
    while (std::getline(smaps, line)) {
        // A mapping's first line: range, permissions, offset, device, inode, then a path.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find(':') > line.find(' ')) {
            unsigned long from = 0, to = 0;
            char permissions[8] = {};
            const bool parsed =
                std::sscanf(line.c_str(), "%lx-%lx %7s", &from, &to, permissions) == 3;
            const std::string kind = permissions;
            readOnly = parsed && (kind == "r-xp" || kind == "r--p") &&
                       line.find(" /") != std::string::npos;
            if (readOnly) mappings.push_back({from, to});
            continue;
        }
        if (!readOnly) continue;
        unsigned long kb = 0;
        if (std::sscanf(line.c_str(), "Rss: %lu kB", &kb) == 1) {
            mappings.back().residentBytes = kb * 1024;
        } else if (std::sscanf(line.c_str(), "Anonymous: %lu kB", &kb) == 1) {
            mappings.back().privateBytes = kb * 1024;
        }
    }
    return mappings;
}

}  // namespace

UnmappedPages ReadOnlyPages::Unmap() {
    UnmappedPages done;
    for (const ReadOnlyMapping& mapping : ReadMappings()) {
        // Unmapping a private copy would bring back the file's pages in its place.
        if (mapping.privateBytes > 0 || mapping.residentBytes == 0) continue;
        if (::madvise(reinterpret_cast<void*>(mapping.from), mapping.to - mapping.from,
                      MADV_DONTNEED) != 0) {
            continue;
        }
        ++done.mappings;
        done.bytes += mapping.residentBytes;
    }
    return done;
}

size_t ReadOnlyPages::ResidentBytes() {
    size_t bytes = 0;
    for (const ReadOnlyMapping& mapping : ReadMappings()) bytes += mapping.residentBytes;
    return bytes;
}

}  // namespace engine
