#pragma once

// Counts the heap allocations that each thread makes through operator new and, while a thread
// asks for it, keeps the call stack of each of its allocations, so that a bench can say where
// the allocations of its measured frames come from. It replaces the program's operator new:
// include it in one source file of a bench program, and only there.

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "frame_name.h"

namespace benchsupport {

/// This thread's allocations through operator new since it began.
inline thread_local uint64_t threadAllocations = 0;
/// While true, each allocation of this thread keeps its call stack.
inline thread_local bool keepsAllocationStacks = false;

namespace allocation_stacks {

// A stack is told by its return addresses, kept in fixed room so that keeping one allocates
// nothing. Only the thread that asked keeps stacks, so the table needs no lock.
constexpr int kDepth = 24;
struct Stack {
    std::array<void*, kDepth> frames{};
    int depth = 0;
    uint64_t count = 0;
};
constexpr size_t kRoom = size_t(1) << 14;
inline std::array<Stack, kRoom> stacks;
inline thread_local bool inWalk = false;

inline void Keep() {
    if (inWalk) return;
    inWalk = true;
    std::array<void*, kDepth + 2> frames{};
    const int depth = ::backtrace(frames.data(), int(frames.size()));
    // The first two frames are this function and the allocator.
    const int kept = std::max(depth - 2, 1);
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < kept; ++i)
        hash = (hash ^ uint64_t(uintptr_t(frames[size_t(i) + 2]))) * 1099511628211ull;
    for (size_t probe = 0; probe < kRoom; ++probe) {
        Stack& slot = stacks[(hash + probe) % kRoom];
        if (slot.depth == 0) {
            slot.depth = kept;
            std::copy_n(frames.begin() + 2, kept, slot.frames.begin());
        } else if (slot.depth != kept ||
                   !std::equal(slot.frames.begin(), slot.frames.begin() + kept,
                               frames.begin() + 2)) {
            continue;
        }
        ++slot.count;
        break;
    }
    inWalk = false;
}

inline void* Allocate(std::size_t size) {
    ++threadAllocations;
    if (keepsAllocationStacks) Keep();
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    ++threadAllocations;
    if (keepsAllocationStacks) Keep();
    const auto align = static_cast<std::size_t>(alignment);
    if (void* block = std::aligned_alloc(align, (size + align - 1) / align * align)) return block;
    throw std::bad_alloc();
}

}  // namespace allocation_stacks

/// Prints the call stacks kept since the last print, most allocations first (at most `most` of
/// them), with their count over `frames` frames, and forgets them.
inline void PrintAllocationStacks(const std::string& stretch, double frames, size_t most = 40) {
    using allocation_stacks::Stack;
    const bool kept = keepsAllocationStacks;
    keepsAllocationStacks = false;
    std::vector<Stack*> found;
    uint64_t total = 0;
    for (Stack& slot : allocation_stacks::stacks)
        if (slot.count > 0) {
            found.push_back(&slot);
            total += slot.count;
        }
    std::sort(found.begin(), found.end(),
              [](const Stack* a, const Stack* b) { return a->count > b->count; });
    std::printf("\n== %llu allocations %s over %.0f frames, by call stack\n",
                static_cast<unsigned long long>(total), stretch.c_str(), frames);
    for (size_t i = 0; i < found.size() && i < most; ++i) {
        std::printf("-- %llu\n", static_cast<unsigned long long>(found[i]->count));
        for (int f = 0; f < found[i]->depth; ++f)
            std::printf("     %s\n", FrameName(found[i]->frames[size_t(f)]).c_str());
    }
    std::fill(allocation_stacks::stacks.begin(), allocation_stacks::stacks.end(), Stack{});
    keepsAllocationStacks = kept;
}

}  // namespace benchsupport

void* operator new(std::size_t size) { return benchsupport::allocation_stacks::Allocate(size); }
void* operator new[](std::size_t size) { return benchsupport::allocation_stacks::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return benchsupport::allocation_stacks::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return benchsupport::allocation_stacks::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return benchsupport::allocation_stacks::AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
