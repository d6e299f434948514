#pragma once

#include <cstddef>

namespace engine::testing {

/// Counts the heap allocations that this thread makes while the counter lives. It counts through
/// the address sanitizer's allocation hooks, so it works in the sanitized build that runs the
/// tests; elsewhere `Available()` is false and the count stays 0.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Allocations since the counter was made.
    size_t Count() const;
    static bool Available();

private:
    size_t _start;
};

}  // namespace engine::testing
