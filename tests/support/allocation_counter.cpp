/*
 * Counts a thread's heap allocations through the address sanitizer's hooks, installed once at
 * program start. OnMalloc adds to a thread-local total while the thread has a live counter, and
 * each counter reports the total less its value at construction, so counters can be nested. A
 * counter must be made, read and destroyed on one thread.
 */
#include "allocation_counter.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_COUNTS_ALLOCATIONS 1
#endif
#endif

#ifdef QUORVANE_COUNTS_ALLOCATIONS
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace engine::testing {
namespace {

thread_local size_t allocations = 0;
thread_local int counters = 0;

#ifdef QUORVANE_COUNTS_ALLOCATIONS
// With QUORVANE_ALLOCATION_STACKS set, each counted allocation prints its call stack: where a
// test's unwanted allocations come from.
const bool printsStacks = std::getenv("QUORVANE_ALLOCATION_STACKS") != nullptr;
// Printing a stack may itself allocate and enter OnMalloc again; this stops the recursion, though
// such allocations are still counted.
thread_local bool printing = false;

void OnMalloc(const volatile void*, size_t size) {
    if (counters == 0) return;
    ++allocations;
    if (!printsStacks || printing) return;
    printing = true;
    std::fprintf(stderr, "== allocation of %zu bytes\n", size);
    __sanitizer_print_stack_trace();
    printing = false;
}
void OnFree(const volatile void*) {}

const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#else
const bool installed = false;
#endif

}  // namespace

AllocationCounter::AllocationCounter() : _start(allocations) { ++counters; }

AllocationCounter::~AllocationCounter() { --counters; }

size_t AllocationCounter::Count() const { return allocations - _start; }

bool AllocationCounter::Available() { return installed; }

}  // namespace engine::testing
