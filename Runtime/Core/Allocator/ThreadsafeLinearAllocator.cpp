#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr size_t kLinearHeaderSize = 16;
constexpr uint64_t kMarkMask = 0xFFFFFFFull;
constexpr int kMarkShift = 32;
constexpr int kDistanceShift = 9;
constexpr uint64_t kDistanceMask = 0x7FFFFF; // 23 bits
constexpr int kFrameShift = 60;

inline size_t RoundLinearAlignment(size_t alignment)
{
    return alignment <= 16 ? 16 : (alignment + 15) & ~size_t(15);
}

inline uintptr_t AlignDown(uintptr_t value, size_t alignment)
{
    if ((alignment & (alignment - 1)) == 0)
        return value & ~uintptr_t(alignment - 1);
    return value / alignment * alignment;
}

inline uint64_t* HeaderOf(const void* block)
{
    return reinterpret_cast<uint64_t*>(static_cast<char*>(const_cast<void*>(block)) - kLinearHeaderSize);
}

inline uint64_t MarkOf(uint64_t tag)
{
    return (tag >> kMarkShift) & kMarkMask;
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize > 0 ? blockSize : 0), m_MaxBlockCount(maxBlockCount > 0 ? maxBlockCount : 0)
{
    // The system heap aligns to 16 bytes only: take a line more and align the table by hand.
    m_TableMemory = LowLevelAllocator::Malloc(sizeof(Block) * size_t(m_MaxBlockCount) + alignof(Block) - 1);
    if (m_TableMemory == nullptr)
    {
        m_MaxBlockCount = 0;
        return;
    }
    m_Blocks = reinterpret_cast<Block*>((reinterpret_cast<uintptr_t>(m_TableMemory) + alignof(Block) - 1) &
                                        ~uintptr_t(alignof(Block) - 1));
    if (m_MaxBlockCount > 0)
    {
        char* memory = static_cast<char*>(LowLevelAllocator::Malloc(size_t(m_BlockSize)));
        if (memory != nullptr)
        {
            new (&m_Blocks[0]) Block{memory, {0}};
            m_BlockCount.store(1);
            m_CurrentBlock.store(0);
        }
    }
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    AutoLock lock(m_Mutex);
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        LowLevelAllocator::Free(m_Blocks[i].memory);
        m_Blocks[i].~Block();
    }
    LowLevelAllocator::Free(m_TableMemory);
    m_TableMemory = nullptr;
    m_Blocks = nullptr;
    m_BlockCount.store(0);
    m_CurrentBlock.store(-1);
}

BaseAllocator* ThreadsafeLinearAllocator::OverflowAllocator()
{
    return GetMemoryManager().GetAllocator(kMemTempOverflow);
}

void* ThreadsafeLinearAllocator::FinishBlock(char* raw, size_t size, size_t alignment, uint64_t indexOrOverflowBit)
{
    // At least 16 bytes of room stay before the block for its header.
    char* block = reinterpret_cast<char*>(AlignDown(reinterpret_cast<uintptr_t>(raw) + alignment + 15, alignment));
    const uint64_t distance = uint64_t(block - raw);
    const int32_t frame = m_FrameIndex.load();
    uint64_t* header = HeaderOf(block);
    header[0] = size;
    header[1] = indexOrOverflowBit | ((distance & kDistanceMask) << kDistanceShift) | (kLiveMark << kMarkShift) |
                (uint64_t(frame) << kFrameShift);
    CountFrameLive(frame, 1);
    return block;
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t needed, size_t alignment)
{
    m_OverflowCount.fetch_add(1);
    BaseAllocator* overflow = OverflowAllocator();
    char* raw = static_cast<char*>(overflow->Allocate(needed, alignment));
    if (raw == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    void* block = FinishBlock(raw, size, alignment, kOverflowTagBit);
    // A block that could not be recognised again would leak at its release: it is not handed out.
    if (!RecordOverflowBlock(block))
    {
        CountFrameLive(int(GetTag(block) >> kFrameShift), -1);
        overflow->Deallocate(raw);
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    return block;
}

bool ThreadsafeLinearAllocator::RecordOverflowBlock(const void* block)
{
    return m_OverflowBlocks.AddUnder(m_OverflowMutex, block, m_OverflowTrackerBytes);
}

bool ThreadsafeLinearAllocator::ForgetOverflowBlock(const void* p)
{
    AutoLock lock(m_OverflowMutex);
    if (!m_OverflowBlocks.Contains(p))
        return false;
    m_OverflowBlocks.Remove(p, m_OverflowTrackerBytes);
    return true;
}

bool ThreadsafeLinearAllocator::IsOverflowBlock(const void* p) const
{
    if (m_OverflowCount.load() <= 0)
        return false;
    AutoLock lock(m_OverflowMutex);
    return m_OverflowBlocks.Contains(p);
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = RoundLinearAlignment(alignment);
    // The distance from the raw memory to the block must fit its 23 tag bits.
    if (alignment + 15 > kDistanceMask || size > SIZE_MAX - alignment - 15)
        return nullptr;
    const size_t needed = size + alignment + 15;
    if (needed >= size_t(m_BlockSize))
        return AllocateOverflow(size, needed, alignment);

    for (;;)
    {
        const int32_t index = m_CurrentBlock.load();
        if (index < 0)
            return AllocateOverflow(size, needed, alignment);
        Block& block = m_Blocks[index];
        const int32_t offset = Block::Offset(block.state.fetch_add(Block::kOneLive + needed)) + int32_t(needed);
        if (offset <= m_BlockSize)
            return FinishBlock(block.memory + offset - needed, size, alignment, uint64_t(index));

        // Full: give the count back and move on to another block (or to label 3 when none is free).
        block.state.fetch_sub(Block::kOneLive);
        bool overflow = false;
        {
            AutoLock lock(m_Mutex);
            if (m_CurrentBlock.load() == index && !AdvanceLocked(index))
            {
                int32_t expected = index;
                overflow = m_CurrentBlock.compare_exchange_strong(expected, -1);
            }
        }
        if (overflow)
            return AllocateOverflow(size, needed, alignment);
    }
}

void ThreadsafeLinearAllocator::SetCurrentBlock(int32_t index)
{
    int32_t expected = m_CurrentBlock.load();
    while (!m_CurrentBlock.compare_exchange_weak(expected, index))
    {
    }
}

bool ThreadsafeLinearAllocator::AdvanceLocked(int32_t current)
{
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != current && m_Blocks[i].ResetIfEmpty())
        {
            SetCurrentBlock(i);
            return true;
        }
    }
    if (count < m_MaxBlockCount)
    {
        char* memory = static_cast<char*>(LowLevelAllocator::Malloc(size_t(m_BlockSize)));
        if (memory != nullptr)
        {
            new (&m_Blocks[count]) Block{memory, {0}};
            m_BlockCount.store(count + 1);
            SetCurrentBlock(count);
            return true;
        }
    }
    return false;
}

int32_t ThreadsafeLinearAllocator::FindLinearBlock(const void* p) const
{
    const char* address = static_cast<const char*>(p);
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        const char* memory = m_Blocks[i].memory;
        if (address >= memory && address < memory + m_BlockSize)
            return i;
    }
    return -1;
}

void ThreadsafeLinearAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    const int32_t linearIndex = FindLinearBlock(block);
    const bool inLinearBlock =
        linearIndex >= 0 && static_cast<char*>(block) >= m_Blocks[linearIndex].memory + kLinearHeaderSize;
    // A pointer that is neither in a block nor a recorded label-3 block of ours carries no header of ours:
    // reading before it could leave its memory. A label-3 block leaves the record here, so a second release
    // of it is reported as well.
    if (!inLinearBlock && !ForgetOverflowBlock(block))
    {
        ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
        return;
    }
    uint64_t* header = HeaderOf(block);
    const uint64_t tag = header[1];
    if (MarkOf(tag) != kLiveMark)
    {
        ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
        return;
    }
    header[1] = (tag & ~(kMarkMask << kMarkShift)) | (kReleasedMark << kMarkShift);
    const int frame = int(tag >> kFrameShift);
    if (frame < 3)
        CountFrameLive(frame, -1);

    if ((tag & kOverflowTagBit) != 0)
    {
        char* raw = static_cast<char*>(block) - ((tag >> kDistanceShift) & kDistanceMask);
        OverflowAllocator()->Deallocate(raw);
        m_OverflowCount.fetch_sub(1);
        return;
    }

    const int32_t index = int32_t(tag & 0xFF);
    if (index >= m_BlockCount.load())
        return;
    if (Block::Live(m_Blocks[index].state.fetch_sub(Block::kOneLive)) == 1 && m_CurrentBlock.load() == -1)
    {
        // Every block was busy; this one has just emptied and takes requests again.
        AutoLock lock(m_Mutex);
        if (m_CurrentBlock.load() == -1 && m_Blocks[index].ResetIfEmpty())
            SetCurrentBlock(index);
    }
}

void* ThreadsafeLinearAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = RoundLinearAlignment(alignment);
    const size_t oldSize = BlockSize(block);
    if (oldSize >= size && reinterpret_cast<uintptr_t>(block) % alignment == 0)
        return block;
    void* result = Allocate(size, alignment);
    if (result == nullptr)
        return nullptr;
    std::memcpy(result, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return result;
}

bool ThreadsafeLinearAllocator::Owns(const void* block) const
{
    return FindLinearBlock(block) >= 0 || IsOverflowBlock(block);
}

size_t ThreadsafeLinearAllocator::BlockSize(const void* block) const
{
    return size_t(HeaderOf(block)[0]);
}

size_t ThreadsafeLinearAllocator::UsedBytes() const
{
    size_t total = 0;
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        const uint64_t word = m_Blocks[i].state.load();
        if (Block::Live(word) > 0)
        {
            const int32_t offset = Block::Offset(word);
            total += size_t(offset < m_BlockSize ? offset : m_BlockSize);
        }
    }
    return total;
}

int32_t ThreadsafeLinearAllocator::GetFrameLiveCount(int frame) const
{
    int32_t total = 0;
    for (const FrameLiveSlot& slot : m_FrameLiveSlots)
        total += slot.count[frame].load(std::memory_order_relaxed);
    return total;
}

size_t ThreadsafeLinearAllocator::ReservedBytes() const
{
    return size_t(m_BlockSize) * size_t(m_BlockCount.load());
}

void ThreadsafeLinearAllocator::Maintain(bool final)
{
    const int32_t frame = m_FrameIndex.load();
    for (FrameLiveSlot& slot : m_FrameLiveSlots)
        slot.count[(frame + 2) % 3].store(0, std::memory_order_relaxed);
    m_FrameIndex.store((frame + 1) % 3);
    if (!final)
        return;
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        if (m_Blocks[i].LiveCount() > 0)
        {
            ErrorString("There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance");
            return;
        }
    }
}
