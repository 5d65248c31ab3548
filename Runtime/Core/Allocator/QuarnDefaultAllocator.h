// QuarnDefaultAllocator: the general heap over a low-level allocator, with per-block headers and a pointer
// tracker for ownership. Also the heap block header shared with the large allocations of the pooled heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/StripedPointerTracker.h"
#include "Runtime/Core/Allocator/HeapStatistics.h"
#include "Runtime/Core/Logging/Log.h"

/// Heap block header: the 8 bytes before a block hold (size << 1) | padded. A padded block has 0xAA bytes from
/// the system allocation up to a 32-bit padding length just before the header; the system allocation starts at
/// block - 8 - padding.
namespace HeapBlock
{
constexpr size_t kHeaderSize = 8;

/// An alignment as a power of two of at least 8.
inline size_t NormaliseAlignment(size_t alignment)
{
    if (alignment <= 8)
        return 8;
    if ((alignment & (alignment - 1)) != 0)
        alignment = size_t(1) << (64 - __builtin_clzll(alignment));
    return alignment;
}

/// size + (alignment - 1) + header; false when that, or the header's size field, overflows.
inline bool SystemSize(size_t size, size_t alignment, size_t& total)
{
    if (size > (SIZE_MAX >> 1))
        return false;
    return !__builtin_add_overflow(size, alignment - 1 + kHeaderSize, &total);
}

inline void ReportSizeOverflow()
{
    LogMessageWithContext("Size overflow in allocator.", 0, "", __LINE__, kLogModeAllocatorError, 0, 0, 0);
}

/// Where the block goes in a system allocation so that it is aligned and has room for its header.
inline char* Place(void* system, size_t alignment)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(system) + kHeaderSize;
    return reinterpret_cast<char*>((start + alignment - 1) & ~uintptr_t(alignment - 1));
}

/// Writes the padding and header of a block placed by Place.
inline void WriteHeader(void* system, char* block, size_t size)
{
    const size_t padding = size_t(block - kHeaderSize - static_cast<char*>(system));
    uint64_t header = uint64_t(size) << 1;
    if (padding != 0)
    {
        header |= 1;
        // The system heap's 16-byte alignment makes 8 the usual padding: one 4-byte fill, not a call.
        if (padding == 8)
        {
            const uint32_t fill = 0xAAAAAAAAu;
            std::memcpy(system, &fill, sizeof(fill));
        }
        else
            std::memset(system, 0xAA, padding - sizeof(uint32_t));
        const uint32_t length = uint32_t(padding);
        std::memcpy(block - kHeaderSize - sizeof(uint32_t), &length, sizeof(length));
    }
    std::memcpy(block - kHeaderSize, &header, sizeof(header));
}

inline uint64_t Header(const void* block)
{
    uint64_t header;
    std::memcpy(&header, static_cast<const char*>(block) - kHeaderSize, sizeof(header));
    return header;
}

/// The block's size as recorded in its header.
inline size_t Size(const void* block) { return size_t(Header(block) >> 1); }

/// Bytes between the system allocation and the header.
inline size_t Padding(const void* block)
{
    if ((Header(block) & 1) == 0)
        return 0;
    uint32_t length;
    std::memcpy(&length, static_cast<const char*>(block) - kHeaderSize - sizeof(uint32_t), sizeof(length));
    return length;
}

inline void* SystemAddress(const void* block)
{
    return const_cast<char*>(static_cast<const char*>(block)) - kHeaderSize - Padding(block);
}
} // namespace HeapBlock

/// The general heap: every block is a system allocation with a header; ownership is answered by the
/// lock-free tracker, the statistics by per-thread slots. The used bytes, the count, and so the reserved
/// bytes and the overhead, are exact sums; the peak is as HeapStatistics says.
template <class LLAlloc> class QuarnDefaultAllocator : public BaseAllocator
{
public:
    explicit QuarnDefaultAllocator(const char* name) : BaseAllocator(name) {}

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

    StripedPointerTracker m_Tracker;
    HeapStatistics m_Statistics;
};

template <class LLAlloc> void* QuarnDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    const size_t align = HeapBlock::NormaliseAlignment(alignment);
    size_t total;
    if (!HeapBlock::SystemSize(size, align, total))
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
    if (block == nullptr)
        return;
    const size_t size = HeapBlock::Size(block);
    void* system = HeapBlock::SystemAddress(block);
    Forget(block, size);
    LLAlloc::Free(system);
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
    void* system = HeapBlock::SystemAddress(block);
    m_Statistics.Uncount(size);
    LLAlloc::Free(system);
    return true;
}

template <class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);

    const size_t align = HeapBlock::NormaliseAlignment(alignment);
    size_t total;
    if (!HeapBlock::SystemSize(size, align, total))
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
        // Still counted, so that its release balances the statistics.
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
