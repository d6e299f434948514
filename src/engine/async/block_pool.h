#pragma once

#include <cstddef>
#include <new>

namespace engine::detail {

/// Small blocks kept for reuse, for what every wait makes and ends: coroutine frames, task
/// states and the lists of their waiters. A thread takes blocks from its own lists and gives
/// them back to the lists of the thread that lets them go, so no lock is taken; each size class
/// keeps a bounded number, and a larger block comes from the heap as usual.
void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size) noexcept;

/// A standard allocator over the pool, for `std::allocate_shared` and containers.
template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(PoolAllocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { PoolFree(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::detail
