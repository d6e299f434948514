#include "engine/async/block_pool.h"

#include <array>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define QUORVANE_POOL_POISONS 1
#endif
#endif

namespace engine::detail {
namespace {

constexpr std::size_t kGrain = 32;
constexpr std::size_t kClasses = 64;  // blocks of up to 2 KiB
constexpr uint32_t kKeptPerClass = 512;

struct FreeBlock {
    FreeBlock* next;
};

// While a block waits in a list, everything past its link is poisoned, so that a stale use of
// what it held is still caught by the address sanitizer.
void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef QUORVANE_POOL_POISONS
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(FreeBlock),
                              size - sizeof(FreeBlock));
#endif
}

void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef QUORVANE_POOL_POISONS
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
}

// Set once a thread's lists are gone: what it lets go after that goes back to the heap.
thread_local bool listsGone = false;

struct Lists {
    std::array<FreeBlock*, kClasses> heads{};
    std::array<uint32_t, kClasses> counts{};

    ~Lists() {
        for (std::size_t index = 0; index < kClasses; ++index) {
            const std::size_t size = (index + 1) * kGrain;
            while (FreeBlock* block = heads[index]) {
                Unpoison(block, size);
                heads[index] = block->next;
                ::operator delete(block, size);
            }
        }
        listsGone = true;
    }
};

thread_local Lists lists;

// The class of a block of `size` bytes, or kClasses for one too large to keep.
std::size_t ClassOf(std::size_t size) {
    if (size == 0) return 0;
    const std::size_t index = (size + kGrain - 1) / kGrain - 1;
    return index < kClasses ? index : kClasses;
}

}  // namespace

void* PoolAllocate(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == kClasses) return ::operator new(size);
    // A small block always has its class's size, wherever it comes from, since it goes back
    // by that size.
    const std::size_t rounded = (index + 1) * kGrain;
    if (listsGone) return ::operator new(rounded);
    if (FreeBlock* block = lists.heads[index]) {
        lists.heads[index] = block->next;
        --lists.counts[index];
        Unpoison(block, rounded);
        return block;
    }
    return ::operator new(rounded);
}

void PoolFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t index = ClassOf(size);
    if (index == kClasses) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t rounded = (index + 1) * kGrain;
    if (listsGone || lists.counts[index] >= kKeptPerClass) {
        ::operator delete(block, rounded);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = lists.heads[index];
    lists.heads[index] = free;
    ++lists.counts[index];
    Poison(block, rounded);
}

}  // namespace engine::detail
