#pragma once

#include <cstddef>

namespace engine {

/// What `ReadOnlyPages::Unmap` let go.
struct UnmappedPages {
    size_t mappings = 0;  // read-only file mappings advised
    size_t bytes = 0;     // of their pages that were resident
};

/// The resident pages of the process's read-only file mappings: the program's and its
/// libraries' code and constant data. Start-up runs every library's static constructors, which
/// are spread over all of its code, and a loading runs much of the game's code once (the
/// software GL's compiler library alone leaves about 20 MB mapped that nothing runs again); the
/// kernel keeps those pages mapped, and counted against the game, until memory runs short.
class ReadOnlyPages {
public:
    /// Unmaps the resident pages of every read-only private file mapping that holds no private
    /// copy (relocated data, a debugger's breakpoint): they stay in the system's page cache, and
    /// what is run or read again maps back in at its next use (a minor fault, no disk read while
    /// the cache holds it). Any thread: it takes a few milliseconds, and the threads running
    /// meanwhile fault back in what they use. Nothing on a system without `/proc/self/smaps`.
    static UnmappedPages Unmap();
    /// The resident bytes of those mappings, for tests and benches.
    static size_t ResidentBytes();
};

}  // namespace engine
