// Node pools of the graphics layer's lists and sets: one "mempoolalloc" PoolAllocator per block size,
// made on first use and shared by every container whose nodes have that size.
#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"

class PoolAllocator;

/// The pool of `blockSize`-byte blocks (32768-byte bubbles, label "PoolAlloc", alignment 16); null
/// (logged) when it could not be made. The pools are runtime statics, destroyed with the others.
PoolAllocator* GetMemoryPoolForBlockSize(size_t blockSize);
/// A block from the pool of that size; null when none could be had.
void* AllocateFromMemoryPool(size_t blockSize);
/// Returns a block to the pool of its size.
void FreeToMemoryPool(void* block, size_t blockSize);

/// Standard-container allocator taking single nodes from the shared pool of their size; arrays of more
/// than one element go to the heap under "PoolAlloc".
template <typename T> class memory_pool_allocator
{
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    template <typename U> struct rebind
    {
        using other = memory_pool_allocator<U>;
    };

    memory_pool_allocator() noexcept = default;
    template <typename U> memory_pool_allocator(const memory_pool_allocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        void* memory = count == 1 ? AllocateFromMemoryPool(sizeof(T))
                                  : AllocateLabelled(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16,
                                                     kMemPoolAlloc, kAllocateOptionNone, "", __LINE__);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    void deallocate(T* pointer, size_t count) noexcept
    {
        if (count == 1)
            FreeToMemoryPool(pointer, sizeof(T));
        else
            FreeLabelled(pointer, kMemPoolAlloc);
    }

    template <typename U> bool operator==(const memory_pool_allocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const memory_pool_allocator<U>&) const noexcept { return false; }
};
