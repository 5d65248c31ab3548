// DynamicHeapAllocator: pools of TLSF heaps for small requests, system allocations with a header for large ones.
// The pool holding a block is found through a table of the 64 KiB granules the pools span and a large block
// through a table of the large blocks, so a release or an ownership test costs the same however many there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "Runtime/Core/Allocator/AddressTable.h"
#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/HeapBlock.h"
#include "Runtime/Core/Allocator/TLSF.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Mutex.h"

/// Serves requests from TLSF pools of `poolSize` bytes (two lists split by `splitSize`), falling back to
/// individual system allocations for requests too large for a pool.
template <class LLAlloc> class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool useLocking, const char* name)
        : BaseAllocator(name), m_SplitSize(splitSize), m_UseLocking(useLocking), m_PoolSize(poolSize)
    {
    }
    /// Returns every pool to the system; large allocations are left alone.
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override { Release(block); }
    bool DeallocateIfOwned(void* block) override { return Release(block); }
    bool Owns(const void* block) const override;
    size_t BlockSize(const void* block) const override;
    /// Checks every pool's heap; false when one is inconsistent.
    bool Validate() override;


private:
    struct PoolList;
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        tlsf_t tlsf;
        void* memory;
        uint32_t size;
        uint32_t allocationCount;
        PoolList* list;
    };
    struct PoolList
    {
        PoolElement* first = nullptr;
        PoolElement* last = nullptr;
    };
    struct LargeAllocation
    {
        void* systemMemory;
        void* block;
        size_t systemSize;
        size_t size;
    };

    /// Takes the mutex only when asked to.
    class ConditionalLock
    {
    public:
        ConditionalLock(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
        {
            if (m_Mutex != nullptr)
                m_Mutex->Lock();
        }
        ~ConditionalLock()
        {
            if (m_Mutex != nullptr)
                m_Mutex->Unlock();
        }
        ConditionalLock(const ConditionalLock&) = delete;
        ConditionalLock& operator=(const ConditionalLock&) = delete;

    private:
        Mutex* m_Mutex;
    };

    /// Releases a block; true when it was ours (or null).
    bool Release(void* block);
    PoolElement* FindPool(const void* block, PoolList** list) const;
    LargeAllocation* FindLarge(const void* block) const;
    PoolElement* CreatePool(PoolList& list, size_t size);
    void* AllocateLarge(size_t size, size_t alignment);
    static void Unlink(PoolList& list, PoolElement* pool);
    /// Enters or removes the granules a pool spans.
    bool AddGranules(PoolElement* pool);
    void RemoveGranules(PoolElement* pool);
    static constexpr int kGranuleShift = 16;
    static uintptr_t FirstGranule(const PoolElement* pool) { return uintptr_t(pool->memory) >> kGranuleShift; }
    static uintptr_t LastGranule(const PoolElement* pool)
    {
        return (uintptr_t(pool->memory) + pool->size - 1) >> kGranuleShift;
    }
    static void PushFront(PoolList& list, PoolElement* pool);

    size_t m_SplitSize;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    /// Granule -> each pool that spans it; large block -> its record.
    AddressTable<LLAlloc> m_PoolGranules;
    AddressTable<LLAlloc> m_LargeBlocks;
};

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::AddGranules(PoolElement* pool)
{
    if (!m_PoolGranules.Reserve(size_t(LastGranule(pool) - FirstGranule(pool) + 1)))
        return false;
    for (uintptr_t g = FirstGranule(pool); g <= LastGranule(pool); ++g)
        m_PoolGranules.Insert(g, pool);
    return true;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::RemoveGranules(PoolElement* pool)
{
    for (uintptr_t g = FirstGranule(pool); g <= LastGranule(pool); ++g)
        m_PoolGranules.Erase(g, pool);
}

template <class LLAlloc> DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    AutoLock lock(m_Mutex);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolElement* pool = list->first; pool != nullptr;)
        {
            PoolElement* next = pool->next;
            tlsf_destroy(pool->tlsf);
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
            pool = next;
        }
        list->first = list->last = nullptr;
    }
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::Unlink(PoolList& list, PoolElement* pool)
{
    (pool->prev != nullptr ? pool->prev->next : list.first) = pool->next;
    (pool->next != nullptr ? pool->next->prev : list.last) = pool->prev;
    pool->prev = pool->next = nullptr;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::PushFront(PoolList& list, PoolElement* pool)
{
    pool->prev = nullptr;
    pool->next = list.first;
    (list.first != nullptr ? list.first->prev : list.last) = pool;
    list.first = pool;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::CreatePool(PoolList& list,
                                                                                               size_t size)
{
    // A pool record keeps its size in 32 bits.
    size_t bytes = m_PoolSize < size_t(UINT32_MAX & ~7u) ? m_PoolSize : size_t(UINT32_MAX & ~7u);
    void* memory = nullptr;
    while (bytes >= kTLSFMinimumMemory)
    {
        memory = LLAlloc::Malloc(bytes);
        if (memory != nullptr)
            break;
        bytes /= 2;
        if (bytes <= 2 * size)
            break;
    }
    if (memory == nullptr)
        return nullptr;
    PoolElement* pool = static_cast<PoolElement*>(LLAlloc::Malloc(sizeof(PoolElement)));
    tlsf_t tlsf = pool != nullptr ? tlsf_create(memory, bytes) : nullptr;
    if (tlsf != nullptr)
    {
        pool->tlsf = tlsf;
        pool->memory = memory;
        pool->size = uint32_t(bytes);
        pool->allocationCount = 0;
        pool->list = &list;
    }
    if (tlsf == nullptr || !AddGranules(pool))
    {
        if (tlsf != nullptr)
            tlsf_destroy(tlsf);
        LLAlloc::Free(pool);
        LLAlloc::Free(memory);
        return nullptr;
    }
    m_ReservedBytes += bytes;
    PushFront(list, pool);
    return pool;
}

template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::AllocateLarge(size_t size, size_t alignment)
{
    // Called without the lock: the retries sleep and print, and neither may hold up (or re-enter) the heap.
    size_t total;
    if (!HeapBlock::SystemSize(size, alignment, total))
    {
        HeapBlock::ReportSizeOverflow();
        return nullptr;
    }
    void* system = nullptr;
    for (int attempt = 1;; ++attempt)
    {
        system = LLAlloc::Malloc(total);
        if (system != nullptr)
            break;
        if (attempt == 5)
        {
            ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                          static_cast<unsigned long long>(size));
            return nullptr;
        }
        ConsolePrintf("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation "
                      "%llu.\n",
                      attempt, static_cast<unsigned long long>(size));
        const long nanoseconds = attempt * 50000000L;
        timespec wait = {nanoseconds / 1000000000L, nanoseconds % 1000000000L};
        nanosleep(&wait, nullptr);
    }
    LargeAllocation* record = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
    if (record == nullptr)
    {
        LLAlloc::Free(system);
        return nullptr;
    }
    char* block = HeapBlock::Place(system, alignment);
    HeapBlock::WriteHeader(system, block, size);
    record->systemMemory = system;
    record->block = block;
    record->systemSize = total;
    record->size = size;

    ConditionalLock lock(m_Mutex, m_UseLocking);
    if (!m_LargeBlocks.Insert(uintptr_t(block), record))
    {
        LLAlloc::Free(record);
        LLAlloc::Free(system);
        return nullptr;
    }
    m_ReservedBytes += size;
    m_UsedBytes += size;
    m_OverheadBytes += total - size;
    m_AllocationCount += 1;
    UpdatePeak();
    return block;
}

template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    const size_t align = HeapBlock::NormaliseAlignment(alignment);
    if (size > SIZE_MAX - (align - 1))
    {
        HeapBlock::ReportSizeOverflow();
        return nullptr;
    }
    size = (size + align - 1) & ~(align - 1);
    // Round up to the heap's size class, so that the request fits any block of the class it maps to.
    if (size > 32)
    {
        const size_t round = (size_t(1) << (63 - __builtin_clzll(size) - 5)) - 1;
        if (size > SIZE_MAX - round)
        {
            HeapBlock::ReportSizeOverflow();
            return nullptr;
        }
        size = (size + round) & ~round;
    }

    {
        ConditionalLock lock(m_Mutex, m_UseLocking);
        PoolList& list = size < m_SplitSize ? m_SmallPools : m_LargePools;
        PoolElement* pool = nullptr;
        void* block = nullptr;
        if (size < m_PoolSize && list.first != nullptr)
        {
            block = tlsf_memalign(list.first->tlsf, align, size);
            if (block != nullptr)
                pool = list.first;
        }
        if (block == nullptr && size < m_PoolSize / 4)
        {
            for (PoolElement* candidate = list.last; candidate != nullptr; candidate = candidate->prev)
            {
                block = tlsf_memalign(candidate->tlsf, align, size);
                if (block != nullptr)
                {
                    pool = candidate;
                    Unlink(list, pool);
                    PushFront(list, pool);
                    break;
                }
            }
            if (block == nullptr && 2 * size < m_PoolSize)
            {
                pool = CreatePool(list, size);
                if (pool != nullptr)
                    block = tlsf_memalign(pool->tlsf, align, size);
            }
        }

        if (block != nullptr)
        {
            pool->allocationCount += 1;
            m_UsedBytes += tlsf_block_size(block);
            UpdatePeak();
            m_AllocationCount += 1;
            return block;
        }
        // A fresh pool that could not serve the request is empty: give it back.
        if (pool != nullptr && pool->allocationCount == 0)
        {
            Unlink(list, pool);
            RemoveGranules(pool);
            m_ReservedBytes -= pool->size;
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
    }
    return AllocateLarge(size, align);
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::FindPool(const void* block,
                                                                                             PoolList** list) const
{
    const char* p = static_cast<const char*>(block);
    void* found = m_PoolGranules.Find(uintptr_t(p) >> kGranuleShift, [p](void* value) {
        const PoolElement* pool = static_cast<const PoolElement*>(value);
        const char* memory = static_cast<const char*>(pool->memory);
        return p >= memory && p < memory + pool->size;
    });
    PoolElement* pool = static_cast<PoolElement*>(found);
    if (pool != nullptr && list != nullptr)
        *list = pool->list;
    return pool;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeAllocation* DynamicHeapAllocator<LLAlloc>::FindLarge(
    const void* block) const
{
    return static_cast<LargeAllocation*>(m_LargeBlocks.Find(uintptr_t(block), [](void*) { return true; }));
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::Release(void* block)
{
    if (block == nullptr)
        return true;
    ConditionalLock lock(m_Mutex, m_UseLocking);
    PoolList* list = nullptr;
    if (PoolElement* pool = FindPool(block, &list))
    {
        m_UsedBytes -= tlsf_block_size(block);
        m_AllocationCount -= 1;
        pool->allocationCount -= 1;
        tlsf_free(pool->tlsf, block);
        if (pool->allocationCount == 0)
        {
            Unlink(*list, pool);
            RemoveGranules(pool);
            tlsf_destroy(pool->tlsf);
            LLAlloc::Free(pool->memory);
            m_ReservedBytes -= pool->size;
            LLAlloc::Free(pool);
        }
        return true;
    }
    LargeAllocation* record = FindLarge(block);
    if (record == nullptr)
        return false;
    m_UsedBytes -= record->size;
    m_OverheadBytes -= record->systemSize - record->size;
    m_ReservedBytes -= record->size;
    m_AllocationCount -= 1;
    m_LargeBlocks.Erase(uintptr_t(block), record);
    LLAlloc::Free(record->systemMemory);
    LLAlloc::Free(record);
    return true;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Release(block);
        return nullptr;
    }
    size_t oldSize;
    {
        ConditionalLock lock(m_Mutex, m_UseLocking);
        if (PoolElement* pool = FindPool(block, nullptr))
        {
            const size_t align = HeapBlock::NormaliseAlignment(alignment);
            oldSize = tlsf_block_size(block);
            if (size <= SIZE_MAX - (align - 1))
            {
                void* resized = tlsf_realloc(pool->tlsf, block, align, (size + align - 1) & ~(align - 1));
                if (resized != nullptr)
                {
                    m_UsedBytes += tlsf_block_size(resized);
                    m_UsedBytes -= oldSize;
                    UpdatePeak();
                    return resized;
                }
            }
        }
        else if (const LargeAllocation* record = FindLarge(block))
            oldSize = record->size;
        else
            return nullptr;
    }

    // The old block is released only once its contents have somewhere to go. It is the caller's, so it stays
    // put while the lock is not held.
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, block, oldSize < size ? oldSize : size);
    Release(block);
    return moved;
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::Owns(const void* block) const
{
    ConditionalLock lock(m_Mutex, m_UseLocking || !IsMainThread());
    return FindPool(block, nullptr) != nullptr || FindLarge(block) != nullptr;
}

template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::BlockSize(const void* block) const
{
    ConditionalLock lock(m_Mutex, m_UseLocking || !IsMainThread());
    if (FindPool(block, nullptr) != nullptr)
        return tlsf_block_size(block);
    return HeapBlock::Size(block);
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::Validate()
{
    ConditionalLock lock(m_Mutex, m_UseLocking);
    bool valid = true;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolElement* pool = list->first; pool != nullptr; pool = pool->next)
        {
            if (tlsf_check(pool->tlsf) != 0)
                valid = false;
            size_t blocks = 0;
            tlsf_walk_pool(
                pool->tlsf, [](void*, size_t, int, void* user) { ++*static_cast<size_t*>(user); }, &blocks);
        }
    }
    return valid;
}
