// QuarnDefaultAllocator: the general heap over a low-level allocator, with per-block headers, a pointer
// tracker for ownership and a per-thread shelf of released small blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/HeapBlock.h"
#include "Runtime/Core/Allocator/SmallBlockCache.h"
#include "Runtime/Core/Allocator/StripedPointerTracker.h"
#include "Runtime/Core/Allocator/HeapStatistics.h"
#include "Runtime/Core/Logging/Log.h"

/// The general heap: every block is a system allocation with a header; ownership is answered by the
/// lock-free tracker, the statistics by per-thread slots. The used bytes, the count, and so the reserved
/// bytes and the overhead, are exact sums; the peak is as HeapStatistics says. A small block released is
/// kept by the releasing thread for its next request of the same class (SmallBlockCache), outside the
/// tracker and the statistics.
template <class LLAlloc> class QuarnDefaultAllocator : public BaseAllocator
{
public:
    explicit QuarnDefaultAllocator(const char* name)
        : BaseAllocator(name), m_Serial(SmallBlockCache::NewSerial())
    {
    }
    /// The blocks the destroying thread keeps for this heap go back to the system; other threads' go when
    /// they end or when another heap takes their shelf.
    ~QuarnDefaultAllocator() override { SmallBlockCache::ReleaseHeapBlocks(m_Serial); }

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    /// One atomic operation on the tracker answers ownership and releases the block.
    bool DeallocateIfOwned(void* block) override;
    bool Owns(const void* block) const override;
    size_t BlockSize(const void* block) const override { return HeapBlock::Size(block); }

    size_t UsedBytes() const override { return m_Statistics.Used(); }
    size_t ReservedBytes() const override { return m_Statistics.Used() + kBlockOverhead * size_t(m_Statistics.Blocks()); }
    size_t PeakUsedBytes() const override { return m_Statistics.Peak(); }
    size_t OverheadBytes() const override
    {
        return m_Tracker.OverheadSum() + kBlockOverhead * size_t(m_Statistics.Blocks());
    }
    int32_t AllocationCount() const override { return int32_t(m_Statistics.Blocks()); }

    /// Bookkeeping charged per block, whatever its real padding.
    static constexpr size_t kBlockOverhead = 23;

private:
    /// Adds the block to the tracker and the statistics; false (nothing changed) when the tracker is full.
    bool Record(void* block, size_t size)
    {
        if (!m_Tracker.Add(block))
            return false;
        m_Statistics.Count(size);
        return true;
    }
    /// Takes the block out of the tracker and the statistics.
    void Forget(void* block, size_t size)
    {
        m_Tracker.Remove(block);
        m_Statistics.Uncount(size);
    }
    /// System bytes for a block: what its size and alignment need, and for a small block at least what lets
    /// it serve any request of its class once kept; false on overflow.
    static bool SystemBytes(size_t size, size_t alignment, size_t& total)
    {
        if (!HeapBlock::SystemSize(size, alignment, total))
            return false;
        if (size - 1 < SmallBlockCache::kMaxSize && total < SmallBlockCache::LeastSystemSize(size))
            total = SmallBlockCache::LeastSystemSize(size);
        return true;
    }
    /// A block forgotten by the tracker and the statistics goes to the thread's shelf or to the system.
    void Release(void* block, size_t size)
    {
        if (!SmallBlockCache::Keep(m_Serial, &LLAlloc::Free, block, size))
            LLAlloc::Free(HeapBlock::SystemAddress(block));
    }

    StripedPointerTracker m_Tracker;
    HeapStatistics m_Statistics;
    const uint64_t m_Serial; ///< names the heap's blocks on the threads' shelves
};

template <class LLAlloc> void* QuarnDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    // A kept block is 16-byte aligned and holds any request of its class.
    if (alignment <= 16 && size - 1 < SmallBlockCache::kMaxSize)
    {
        if (char* kept = static_cast<char*>(SmallBlockCache::Take(m_Serial, size)))
        {
            const uint64_t header = (uint64_t(size) << 1) | (HeapBlock::Header(kept) & 1);
            std::memcpy(kept - HeapBlock::kHeaderSize, &header, sizeof(header));
            if (Record(kept, size))
                return kept;
            LLAlloc::Free(HeapBlock::SystemAddress(kept));
            return nullptr;
        }
    }

    const size_t align = HeapBlock::NormaliseAlignment(alignment);
    size_t total;
    if (!SystemBytes(size, align, total))
    {
        HeapBlock::ReportSizeOverflow();
        return nullptr;
    }
    void* system = LLAlloc::Malloc(total);
    if (system == nullptr)
        return nullptr;
    char* block = HeapBlock::Place(system, align);
    HeapBlock::WriteHeader(system, block, size);

    // A block the tracker cannot hold could never be recognised again, so it is not handed out.
    if (!Record(block, size))
    {
        LLAlloc::Free(system);
        return nullptr;
    }
    return block;
}

template <class LLAlloc> void QuarnDefaultAllocator<LLAlloc>::Deallocate(void* block)
{
    // A block the tracker does not hold (released already, or never this heap's) is left alone: freeing it
    // again could hand a kept block's memory to the system while a shelf still holds it.
    if (block != nullptr && !DeallocateIfOwned(block))
        ErrorString("Invalid memory pointer was detected in QuarnDefaultAllocator::Deallocate!");
}

template <class LLAlloc> bool QuarnDefaultAllocator<LLAlloc>::DeallocateIfOwned(void* block)
{
    if (block == nullptr)
        return false;
    // The header is read only once the tracker has vouched for the block; the bit is cleared by the same
    // operation, so of two releases of one block only one goes on.
    if (!m_Tracker.Remove(block))
        return false;
    const size_t size = HeapBlock::Size(block);
    m_Statistics.Uncount(size);
    Release(block, size);
    return true;
}

template <class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);

    const size_t align = HeapBlock::NormaliseAlignment(alignment);
    size_t total;
    if (!SystemBytes(size, align, total))
    {
        HeapBlock::ReportSizeOverflow();
        return nullptr;
    }
    const size_t oldSize = HeapBlock::Size(block);
    char* oldSystem = static_cast<char*>(HeapBlock::SystemAddress(block));
    const size_t oldOffset = size_t(static_cast<char*>(block) - oldSystem);
    const size_t keep = oldSize < size ? oldSize : size;

    // Shrinking a block that sat far into its allocation would cut its payload off: move it instead.
    if (oldOffset + keep > total)
    {
        void* system = LLAlloc::Malloc(total);
        if (system == nullptr)
            return nullptr;
        char* moved = HeapBlock::Place(system, align);
        HeapBlock::WriteHeader(system, moved, size);
        std::memcpy(moved, block, keep);
        if (!Record(moved, size))
        {
            LLAlloc::Free(system);
            return nullptr;
        }
        Forget(block, oldSize);
        LLAlloc::Free(oldSystem);
        return moved;
    }

    // The block leaves the tracker before the system may release its address to another thread.
    Forget(block, oldSize);
    char* system = static_cast<char*>(LLAlloc::Realloc(oldSystem, total));
    const bool failed = system == nullptr;
    char* result;
    if (failed)
    {
        // The old block stays allocated and is recorded again.
        result = static_cast<char*>(block);
        size = oldSize;
    }
    else
    {
        result = HeapBlock::Place(system, align);
        if (result != system + oldOffset)
            std::memmove(result, system + oldOffset, keep);
        HeapBlock::WriteHeader(system, result, size);
    }
    if (!Record(result, size))
    {
        // Still counted: the memory stays live, but the heap no longer recognises it, so its release is
        // refused and it is reported as the leak it is.
        ErrorString("A reallocated block could not be recorded by its allocator.");
        m_Statistics.Count(size);
    }
    return failed ? nullptr : result;
}

template <class LLAlloc> bool QuarnDefaultAllocator<LLAlloc>::Owns(const void* block) const
{
    if (block == nullptr)
        return false;
    return m_Tracker.Contains(block);
}
