/*
 * Bumps blocks up one region, each behind a header that links to the block before it, so a release
 * marks the header and unwinds m_Top past marked blocks. Requests that do not fit go to another
 * heap, and the peak of bytes held there tells Maintain how much larger the next region must be.
 * Release, resize and size queries first sort a block by address: in the region, or the overflow
 * heap's. The region is replaced only while nothing is live, because callers hold raw pointers
 * into it. No lock guards this state, so calls on one object must not overlap.
 */
#include "Runtime/Core/Allocator/StackAllocator.h"

#include <cstring>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr size_t kHeaderSize = 16;
/// The header stores (size << 1) in 32 bits, so a region block holds less than 2 GiB.
constexpr size_t kMaxRegionBlockSize = 0x7FFFFFFF;
constexpr size_t kDoublingLimit = 2 * 1024 * 1024;
constexpr size_t kGrowthStep = 1024 * 1024;

/// Rounds up to a multiple of `alignment`; power-of-two alignments take the mask path.
inline uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    if ((alignment & (alignment - 1)) == 0)
        return (value + alignment - 1) & ~uintptr_t(alignment - 1);
    // Serves alignments such as 48: 100 becomes 147 / 48 * 48 = 144.
    return (value + alignment - 1) / alignment * alignment;
}

/// Every block and header in the region is at least 16-byte aligned.
inline size_t RoundAlignment(size_t alignment)
{
    // 0 and 8 become 16, 24 becomes 32, and 100 becomes 112, which is no power of two and so takes
    // AlignUp's division path.
    return alignment <= 16 ? 16 : (alignment + 15) & ~size_t(15);
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name) : BaseAllocator(name)
{
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    // Without a region the size stays 0: InRegion then matches nothing and every request overflows
    // until Maintain obtains a region.
    m_BlockSize = m_Block != nullptr ? blockSize : 0;
    m_ReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

BaseAllocator* StackAllocator::OverflowAllocator()
{
    return GetMemoryManager().GetAllocator(kMemTempJobAlloc);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = RoundAlignment(alignment);
    if (m_Block != nullptr && size <= kMaxRegionBlockSize)
    {
        const uintptr_t aligned = AlignUp(reinterpret_cast<uintptr_t>(FreePosition()), alignment);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        // Aligning can step past the end, and the unsigned subtraction below would then wrap to a
        // huge free size.
        if (aligned < end)
        {
            // The header sits directly before the block, so its room is padded to keep the block
            // aligned: at alignment 64 the room is 64 bytes and the header fills the last 16. A
            // 20-byte request at alignment 16 needs 48 bytes in all.
            const size_t headerRoom = AlignUp(kHeaderSize, alignment);
            const size_t needed = AlignUp(size + headerRoom, alignment);
            if (end - aligned >= needed)
            {
                char* block = reinterpret_cast<char*>(aligned + headerRoom);
                Header* header = HeaderOf(block);
                header->previousTop = m_Top;
                header->sizeAndReleased = static_cast<uint32_t>(size << 1);
                header->unused = 0;
                m_Top = block;
                m_UsedBytes += size;
                m_OverheadBytes += kHeaderSize;
                m_AllocationCount += 1;
                UpdatePeak();
                return block;
            }
        }
    }

    // Does not fit: the job allocator takes it, and the region learns how much it lacked.
    BaseAllocator* overflow = OverflowAllocator();
    void* result = overflow->Allocate(size, alignment);
    if (result != nullptr)
    {
        // Counts what the overflow heap reports for the block, not the requested size, because
        // Deallocate subtracts the reported figure too.
        m_OverflowBytes += overflow->BlockSize(result);
        if (m_OverflowBytes > m_PeakOverflowBytes)
            m_PeakOverflowBytes = m_OverflowBytes;
    }
    return result;
}

void StackAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    char* p = static_cast<char*>(block);
    if (p == m_Top)
    {
        ReleaseInRegion(p);
        return;
    }
    if (!InRegion(p))
    {
        BaseAllocator* overflow = OverflowAllocator();
        const size_t size = overflow->BlockSize(p);
        // Stops at 0 instead of wrapping, since a huge count would keep IsEmpty false and hold
        // Maintain back.
        m_OverflowBytes = m_OverflowBytes >= size ? m_OverflowBytes - size : 0;
        overflow->Deallocate(p);
        return;
    }
    // Below the top: marked now, reclaimed once everything above it is gone. A block above the top or
    // one already marked is no longer live; releasing it again would corrupt the statistics.
    if (m_Top == nullptr || p > m_Top || IsReleased(p))
        return;
    // With A, B and C stacked, releasing B only marks it; releasing C then unwinds m_Top past
    // both, to A.
    ReleaseInRegion(p);
}

bool StackAllocator::DeallocateIfOwned(void* block)
{
    Deallocate(block);
    return true;
}

void* StackAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = RoundAlignment(alignment);
    char* p = static_cast<char*>(block);

    if (!InRegion(p))
    {
        BaseAllocator* overflow = OverflowAllocator();
        // Read before the call, after which p may no longer be valid. The block stays with the
        // overflow heap even when the region has room again.
        const size_t oldSize = overflow->BlockSize(p);
        void* result = overflow->Reallocate(p, size, alignment);
        if (result != nullptr)
        {
            m_OverflowBytes = (m_OverflowBytes >= oldSize ? m_OverflowBytes - oldSize : 0) + overflow->BlockSize(result);
            if (m_OverflowBytes > m_PeakOverflowBytes)
                m_PeakOverflowBytes = m_OverflowBytes;
        }
        return result;
    }

    const size_t oldSize = SizeOf(p);
    // Only the top block may grow in place, since any other has a neighbour above it. A block that
    // misses the requested alignment has to move.
    if (size <= kMaxRegionBlockSize && (oldSize >= size || p == m_Top) &&
        reinterpret_cast<uintptr_t>(p) % alignment == 0)
    {
        const uintptr_t alignedFree = AlignUp(reinterpret_cast<uintptr_t>(FreePosition()), alignment);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        const size_t freeBytes = alignedFree < end ? end - alignedFree : 0;
        // The comparison is strict: with 100 bytes held and 50 free, a request for 149 stays in
        // place and one for 150 moves.
        if (oldSize + freeBytes > size)
        {
            Header* header = HeaderOf(p);
            header->sizeAndReleased = static_cast<uint32_t>(size << 1) | (header->sizeAndReleased & 1u);
            m_UsedBytes = m_UsedBytes - oldSize + size;
            UpdatePeak();
            return p;
        }
    }

    // Moved: the old block stays valid when the new one cannot be had.
    void* result = Allocate(size, alignment);
    if (result == nullptr)
        return nullptr;
    std::memcpy(result, p, oldSize < size ? oldSize : size);
    Deallocate(p);
    return result;
}

bool StackAllocator::Owns(const void* block) const
{
    if (block == m_Top)
        return true;
    if (m_Top != nullptr && InRegion(block))
        return true;
    return OverflowAllocator()->Owns(block);
}

size_t StackAllocator::BlockSize(const void* block) const
{
    if (!InRegion(block))
        return OverflowAllocator()->BlockSize(block);
    return SizeOf(block);
}

size_t StackAllocator::GrownRegionSize(size_t needed)
{
    // 3000 gives 4096, exactly 2 MiB stays 2 MiB, and 2.5 MiB gives 3 MiB.
    if (needed <= kDoublingLimit)
    {
        size_t size = 1;
        while (size < needed)
            size *= 2;
        return size;
    }
    if (needed > SIZE_MAX - kGrowthStep)
        return SIZE_MAX;
    return (needed + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
}

void StackAllocator::Maintain(bool)
{
    if (!IsEmpty() || m_PeakOverflowBytes == 0)
        return;
    // A 1 MiB region with a 300 KiB overflow peak needs 1324 KiB and so grows to 2 MiB.
    const size_t needed =
        m_PeakOverflowBytes > SIZE_MAX - m_BlockSize ? SIZE_MAX : m_PeakOverflowBytes + m_BlockSize;
    // A refused resize keeps the peak, so the next call on an empty allocator tries again.
    if (ResizeRegion(GrownRegionSize(needed)))
    {
        m_OverflowBytes = 0;
        m_PeakOverflowBytes = 0;
    }
}

bool StackAllocator::ResizeRegion(size_t size)
{
    if (!IsEmpty())
    {
        ErrorString("The temporary stack allocator cannot change its size while it holds live blocks.");
        return false;
    }
    if (size == 0)
    {
        ErrorString("The temporary stack allocator cannot be given an empty region.");
        return false;
    }
    // Nothing is live, so the old contents need not move: a fresh region replaces it, and the old one
    // stays in place when the system refuses.
    char* region = static_cast<char*>(LowLevelAllocator::Malloc(size));
    if (region == nullptr)
        return false;
    LowLevelAllocator::Free(m_Block);
    m_Block = region;
    m_BlockSize = size;
    m_ReservedBytes = size;
    return true;
}
