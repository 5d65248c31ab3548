/*
 * Serves short-lived requests by bumping an offset in a fixed-size block and stores a 16-byte
 * header before each result, so that a release can find its way back from the pointer alone. A
 * thread with an exclusive slot bumps plain counters in a block it owns; the remaining threads
 * share one block through its atomic word. When a block is full, the slot moves on under m_Mutex
 * to an empty or newly taken block, and if there is none it is marked starved and its requests go
 * to label 3. A release lowers the live count of its block, and the release that empties a block
 * hands it to a starved slot.
 */
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// The header is two 64-bit words, the requested size and then the tag. From bit 0 up the tag holds
// the block index (8 bits), the overflow bit, the distance back to the raw memory (23 bits), the
// mark (28 bits) and the frame (4 bits). Index 2, distance 16 and frame 1 on a live block give
// 0x1D06F00D00002002.
constexpr size_t kLinearHeaderSize = 16;
constexpr uint64_t kMarkMask = 0xFFFFFFFull;
constexpr int kMarkShift = 32;
constexpr int kDistanceShift = 9;
constexpr uint64_t kDistanceMask = 0x7FFFFF; // 23 bits
constexpr int kFrameShift = 60;

// Results are multiples of 16, so the header words before a block are aligned too: 8 becomes 16,
// 24 becomes 32 and 100 becomes 112.
inline size_t RoundLinearAlignment(size_t alignment)
{
    return alignment <= 16 ? 16 : (alignment + 15) & ~size_t(15);
}

inline uintptr_t AlignDown(uintptr_t value, size_t alignment)
{
    // The mask works for powers of two only; a rounded alignment such as 48 or 112 needs the
    // division below.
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

// Negative sizes and counts become 0. With a block size of 0 every request is at least as large as
// a block and goes to label 3.
ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize > 0 ? blockSize : 0), m_MaxBlockCount(maxBlockCount > 0 ? maxBlockCount : 0)
{
    // The system heap aligns to 16 bytes only: take a line more and align the table by hand.
    m_TableMemory = LowLevelAllocator::Malloc(sizeof(Block) * size_t(m_MaxBlockCount) + alignof(Block) - 1);
    if (m_TableMemory == nullptr)
    {
        // Without a table no block can ever be added, so requests end up in label 3.
        m_MaxBlockCount = 0;
        return;
    }
    // Rounds up to the next 64-byte line: table memory at 0x1010 puts the first entry at 0x1040.
    // The unrounded pointer is kept, because that is the one to free.
    m_Blocks = reinterpret_cast<Block*>((reinterpret_cast<uintptr_t>(m_TableMemory) + alignof(Block) - 1) &
                                        ~uintptr_t(alignof(Block) - 1));
    // The first block waits for the first request, which makes it that thread's current block.
    if (m_MaxBlockCount > 0)
    {
        char* memory = static_cast<char*>(LowLevelAllocator::Malloc(size_t(m_BlockSize)));
        if (memory != nullptr)
        {
            new (&m_Blocks[0]) Block{memory, {-1}, {0}};
            // Entries from m_BlockCount on are raw memory, so the count is raised only after the
            // entry is constructed. If the allocation failed the count stays 0 and AdvanceLocked
            // tries again later.
            m_BlockCount.store(1);
        }
    }
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    AutoLock lock(m_Mutex);
    const int32_t count = m_BlockCount.load();
    // Only entries below the count were constructed and hold memory.
    for (int32_t i = 0; i < count; ++i)
    {
        LowLevelAllocator::Free(m_Blocks[i].memory);
        m_Blocks[i].~Block();
    }
    LowLevelAllocator::Free(m_TableMemory);
    m_TableMemory = nullptr;
    m_Blocks = nullptr;
    m_BlockCount.store(0);
    for (ThreadSlot& slot : m_Slots)
        slot.block.store(-1);
}

BaseAllocator* ThreadsafeLinearAllocator::OverflowAllocator()
{
    return GetMemoryManager().GetAllocator(kMemTempOverflow);
}

// The caller must have reserved size + alignment + 15 bytes at `raw`. The block lands 16 to
// alignment + 15 bytes after `raw`, so its end stays within that reservation. With alignment 16,
// raw 0x1004 gives 0x1023, aligned down to 0x1020: the distance is 28 and the header starts at
// 0x1010.
[[gnu::always_inline]] inline void* ThreadsafeLinearAllocator::FinishBlock(int slot, char* raw, size_t size, size_t alignment,
                                             uint64_t indexOrOverflowBit)
{
    // At least 16 bytes of room stay before the block for its header.
    char* block = reinterpret_cast<char*>(AlignDown(reinterpret_cast<uintptr_t>(raw) + alignment + 15, alignment));
    const uint64_t distance = uint64_t(block - raw);
    // The frame is read once, so the tag and the counter name the same frame even if Maintain
    // advances the index meanwhile.
    const int32_t frame = m_FrameIndex.load();
    uint64_t* header = HeaderOf(block);
    header[0] = size;
    header[1] = indexOrOverflowBit | ((distance & kDistanceMask) << kDistanceShift) | (kLiveMark << kMarkShift) |
                (uint64_t(frame) << kFrameShift);
    CountFrameLive(slot, frame, 1);
    return block;
}

// The count goes up before the block is recorded and comes down only after the record is gone, so
// it is positive while any block is recorded. IsOverflowBlock relies on this to skip its lock.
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
    const int slot = ThreadStatSlot::Current();
    void* block = FinishBlock(slot, raw, size, alignment, kOverflowTagBit);
    // A block that could not be recognised again would leak at its release: it is not handed out.
    if (!RecordOverflowBlock(block))
    {
        // The frame is taken from the tag, since m_FrameIndex may have moved on since FinishBlock
        // counted the block.
        CountFrameLive(slot, int(GetTag(block) >> kFrameShift), -1);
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

// Lookup and removal share one lock, so when two threads release the same pointer only one of them
// gets true.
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
    // The worst case for header and alignment: 100 bytes aligned to 16 need 131.
    const size_t needed = size + alignment + 15;
    // Past this test `needed` is below m_BlockSize, so it fits an int32_t and an empty block has
    // room for it.
    if (needed >= size_t(m_BlockSize))
        return AllocateOverflow(size, needed, alignment);
    const int slot = ThreadStatSlot::Current();
    if (slot == ThreadStatSlot::kShared)
        return AllocateShared(size, needed, alignment);
    // The common case, inline: room in the thread's own block.
    if (void* block = BumpOwned(slot, size, needed, alignment))
        return block;
    return AllocateOwned(slot, size, needed, alignment);
}

// Needs no read-modify-write because only the owning thread changes offset and handed while the
// slot has a block.
[[gnu::always_inline]] inline void* ThreadsafeLinearAllocator::BumpOwned(int slot, size_t size, size_t needed,
                                                                         size_t alignment)
{
    ThreadSlot& own = m_Slots[slot];
    // Another thread's release may have given this slot its block. Acquire makes the offset and
    // handed values that TakeBlockLocked reset before publishing the index visible here.
    const int32_t index = own.block.load(std::memory_order_acquire);
    if (index < 0)
        return nullptr;
    // The new offset is stored only if it fits: in a block of 1000 at offset 900, a request of 131
    // reaches 1031 and fails, and the offset stays at 900 for a smaller request.
    const int32_t offset = own.offset.load(std::memory_order_relaxed) + int32_t(needed);
    if (offset > m_BlockSize)
        return nullptr;
    own.offset.store(offset, std::memory_order_relaxed);
    own.handed.store(own.handed.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return FinishBlock(slot, m_Blocks[index].memory + offset - needed, size, alignment, uint64_t(index));
}

// The slow path of an exclusive slot: it retries the bump after each change of block. A thread's
// first request also comes here, with index -1 and starved still false.
void* ThreadsafeLinearAllocator::AllocateOwned(int slot, size_t size, size_t needed, size_t alignment)
{
    ThreadSlot& own = m_Slots[slot];
    for (;;)
    {
        if (void* block = BumpOwned(slot, size, needed, alignment))
            return block;
        const int32_t index = own.block.load(std::memory_order_acquire);
        // A starved slot goes to label 3 without taking the mutex, until a release gives it a
        // block and clears the flag.
        if (index < 0 && own.starved.load())
            return AllocateOverflow(size, needed, alignment);

        bool advanced;
        {
            AutoLock lock(m_Mutex);
            // A release may have handed the slot a block since it was read.
            advanced = own.block.load() != index || AdvanceLocked(slot, index);
        }
        if (!advanced)
            return AllocateOverflow(size, needed, alignment);
    }
}

void* ThreadsafeLinearAllocator::AllocateShared(size_t size, size_t needed, size_t alignment)
{
    ThreadSlot& shared = m_Slots[ThreadStatSlot::kShared];
    for (;;)
    {
        const int32_t index = shared.block.load();
        if (index >= 0)
        {
            Block& block = m_Blocks[index];
            // The live count and the space are taken in one step, so the block cannot be reset
            // between them. fetch_add returns the old word, hence the added `needed` to get the
            // end of this request.
            const int32_t offset = Block::Offset(block.state.fetch_add(Block::kOneLive + needed)) + int32_t(needed);
            if (offset <= m_BlockSize)
                return FinishBlock(ThreadStatSlot::kShared, block.memory + offset - needed, size, alignment,
                                   uint64_t(index));
            // Full: give the count back and move on to another block (or to label 3 when none is free).
            block.state.fetch_sub(Block::kOneLive);
        }
        else if (shared.starved.load())
            return AllocateOverflow(size, needed, alignment);

        bool advanced;
        {
            AutoLock lock(m_Mutex);
            // Several threads can find the shared block full at once; the first to lock replaces
            // it, and the others see a changed index and just retry.
            advanced = shared.block.load() != index || AdvanceLocked(ThreadStatSlot::kShared, index);
        }
        if (!advanced)
            return AllocateOverflow(size, needed, alignment);
    }
}

// The weak exchange can fail spuriously, and each failure reloads `expected`, so the loop ends
// with `index` stored whatever was there before.
void ThreadsafeLinearAllocator::SetSlotBlock(int slot, int32_t index)
{
    std::atomic<int32_t>& block = m_Slots[slot].block;
    int32_t expected = block.load();
    while (!block.compare_exchange_weak(expected, index))
    {
    }
}

// The claim comes first, then the slot's counters are reset, and the index is published last,
// because the owning thread may start bumping as soon as it sees the index. A thread that reads
// starved as false before the index is set waits on the mutex and finds the block there.
bool ThreadsafeLinearAllocator::TakeBlockLocked(int slot, int32_t index)
{
    Block& block = m_Blocks[index];
    ThreadSlot& target = m_Slots[slot];
    if (slot == ThreadStatSlot::kShared)
    {
        // Another slot's block is never empty; the shared slot's own current one is skipped by the caller.
        if (!block.ResetIfEmpty())
            return false;
    }
    else
    {
        // The shared slot's current block may be empty but still takes its requests.
        if (index == m_Slots[ThreadStatSlot::kShared].block.load() || !block.ClaimIfEmpty(m_BlockSize))
            return false;
        block.owner.store(slot);
        target.offset.store(0, std::memory_order_relaxed);
        target.handed.store(0, std::memory_order_relaxed);
    }
    if (target.starved.exchange(false))
        m_StarvedCount.fetch_sub(1);
    SetSlotBlock(slot, index);
    return true;
}

// `current` is the block the caller found full, or -1. It is left out of the search, which goes
// through the existing blocks before taking a new one from the system heap.
bool ThreadsafeLinearAllocator::AdvanceLocked(int slot, int32_t current)
{
    if (current >= 0 && slot != ThreadStatSlot::kShared)
    {
        // The owned block goes back to the shared count: its unhanded live counts are given back, so the
        // last release of what it handed out (perhaps right here) empties it.
        Block& old = m_Blocks[current];
        const int32_t handed = m_Slots[slot].handed.load(std::memory_order_relaxed);
        old.owner.store(-1);
        // Turns the claim into a true count. Say the owner handed out 5 and released 2 itself, so
        // handed is 3, and another thread released 1, so the word says kOwnedLive - 1: subtracting
        // kOwnedLive - 3 leaves 2 live blocks.
        const uint64_t word = old.state.fetch_sub(uint64_t(Block::kOwnedLive - handed) * Block::kOneLive);
        // Emptied here rather than by a release: a starved slot takes it as a release would give it.
        if (Block::Live(word) == Block::kOwnedLive - handed && m_StarvedCount.load() > 0)
            for (int i = 0; i < ThreadStatSlot::kCount; ++i)
                if (m_Slots[i].starved.load() && TakeBlockLocked(i, current))
                    break;
    }
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
        if (i != current && TakeBlockLocked(slot, i))
            return true;
    if (count < m_MaxBlockCount)
    {
        char* memory = static_cast<char*>(LowLevelAllocator::Malloc(size_t(m_BlockSize)));
        if (memory != nullptr)
        {
            new (&m_Blocks[count]) Block{memory, {-1}, {0}};
            // Raised after construction, because FindLinearBlock reads the entries below the count
            // without the mutex.
            m_BlockCount.store(count + 1);
            if (TakeBlockLocked(slot, count))
                return true;
        }
    }
    SetSlotBlock(slot, -1);
    // The exchange tells whether the flag was already set, so m_StarvedCount counts a slot once
    // however often it fails.
    if (!m_Slots[slot].starved.exchange(true))
        m_StarvedCount.fetch_add(1);
    return false;
}

int32_t ThreadsafeLinearAllocator::GetCurrentBlockIndex() const
{
    return m_Slots[ThreadStatSlot::Current()].block.load();
}

// Works without a lock because a published block keeps its memory until the destructor.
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

// First proves that the header may be read, then checks the mark, then undoes the frame count and
// the block's live count. The thread may differ from the one that allocated, so the frame count is
// lowered on the releasing thread's slot.
void ThreadsafeLinearAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // Most releases are of the releasing thread's own current block: that one is looked at first.
    const int slot = ThreadStatSlot::Current();
    const int32_t own = m_Slots[slot].block.load(std::memory_order_relaxed);
    const char* address = static_cast<const char*>(block);
    const int32_t linearIndex =
        own >= 0 && address >= m_Blocks[own].memory && address < m_Blocks[own].memory + m_BlockSize
            ? own
            : FindLinearBlock(block);
    // An address in the first 16 bytes of a linear block was never handed out, since FinishBlock
    // leaves room for the header before each block.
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
    // Only the mark changes, so a second release that still finds this header is reported instead
    // of lowering the counts twice.
    header[1] = (tag & ~(kMarkMask << kMarkShift)) | (kReleasedMark << kMarkShift);
    const int frame = int(tag >> kFrameShift);
    // The frame field has four bits but there are three counters; larger values are not used as an
    // index.
    if (frame < 3)
        CountFrameLive(slot, frame, -1);

    if ((tag & kOverflowTagBit) != 0)
    {
        // The overflow allocator knows the raw address, not the aligned one, so the stored
        // distance is taken off again.
        char* raw = static_cast<char*>(block) - ((tag >> kDistanceShift) & kDistanceMask);
        OverflowAllocator()->Deallocate(raw);
        m_OverflowCount.fetch_sub(1);
        return;
    }

    const int32_t index = int32_t(tag & 0xFF);
    if (index >= m_BlockCount.load())
        return;
    // The shared slot never becomes an owner, so threads on it go on to the atomic count below.
    if (m_Blocks[index].owner.load(std::memory_order_relaxed) == slot)
    {
        // The thread's own current block: only it changes that count (and the owner, away from itself).
        std::atomic<int32_t>& handed = m_Slots[slot].handed;
        handed.store(handed.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        return;
    }
    // The old value 1 means this release emptied the block. A block owned by another slot stays
    // near kOwnedLive, so it is not taken for empty here.
    if (Block::Live(m_Blocks[index].state.fetch_sub(Block::kOneLive)) == 1 && m_StarvedCount.load() > 0)
    {
        // Every block was busy for some thread; this one has just emptied and takes its requests again (the
        // releasing thread's own first).
        AutoLock lock(m_Mutex);
        int starved = m_Slots[slot].starved.load() ? slot : -1;
        for (int i = 0; starved < 0 && i < ThreadStatSlot::kCount; ++i)
            if (m_Slots[i].starved.load())
                starved = i;
        // The block may have been taken between the decrement and the lock; TakeBlockLocked tests
        // it again and then leaves the slot starved.
        if (starved >= 0)
            TakeBlockLocked(starved, index);
    }
}

void* ThreadsafeLinearAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = RoundLinearAlignment(alignment);
    const size_t oldSize = BlockSize(block);
    // The header keeps the old size after shrinking in place, so a block cut from 100 to 40 bytes
    // can grow back to 100 without moving. Size 0 also keeps a suitably aligned block.
    if (oldSize >= size && reinterpret_cast<uintptr_t>(block) % alignment == 0)
        return block;
    void* result = Allocate(size, alignment);
    if (result == nullptr)
        return nullptr;
    std::memcpy(result, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return result;
}

// Any address inside a linear block counts as owned, but a label-3 block is matched only by the
// exact pointer handed out.
bool ThreadsafeLinearAllocator::Owns(const void* block) const
{
    return FindLinearBlock(block) >= 0 || IsOverflowBlock(block);
}

// Reads the header unchecked, so `block` must be a non-null pointer this allocator handed out. The
// result is the requested size, without header or padding.
size_t ThreadsafeLinearAllocator::BlockSize(const void* block) const
{
    return size_t(HeaderOf(block)[0]);
}

// Counts the bumped space of blocks with live allocations, including headers, padding and parts
// already released; label-3 memory is left out.
size_t ThreadsafeLinearAllocator::UsedBytes() const
{
    size_t total = 0;
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        if (LiveCountOf(i) <= 0)
            continue;
        const int32_t owner = m_Blocks[i].owner.load();
        // The word of an owned block holds a full offset from the claim, so the real one comes
        // from the owner's slot. The shared offset can run past the end when requests fail, hence
        // the cap below.
        const int32_t offset =
            owner >= 0 ? m_Slots[owner].offset.load(std::memory_order_relaxed) : Block::Offset(m_Blocks[i].state.load());
        total += size_t(offset < m_BlockSize ? offset : m_BlockSize);
    }
    return total;
}

int32_t ThreadsafeLinearAllocator::LiveCountOf(int32_t index) const
{
    const Block& block = m_Blocks[index];
    const int32_t owner = block.owner.load();
    const int32_t live = Block::Live(block.state.load());
    if (owner < 0)
        return live;
    // With kOwnedLive - 1 in the word and 3 handed, the result is 2.
    return live - Block::kOwnedLive + m_Slots[owner].handed.load(std::memory_order_relaxed);
}

// The sum relies on unsigned wrap-around: if one slot counts 5 allocations and another 3 releases,
// the second holds 2^32 - 3 and the total is 2. `frame` must be 0 to 2.
int32_t ThreadsafeLinearAllocator::GetFrameLiveCount(int frame) const
{
    uint32_t total = 0;
    for (const ThreadSlot& slot : m_Slots)
        total += slot.count[frame].load(std::memory_order_relaxed) - slot.cleared[frame].load(std::memory_order_relaxed);
    return int32_t(total);
}

size_t ThreadsafeLinearAllocator::ReservedBytes() const
{
    // Widened before multiplying, so the product is not limited to 32 bits. Blocks are kept until
    // destruction, so this does not shrink before then.
    return size_t(m_BlockSize) * size_t(m_BlockCount.load());
}

// Clears the counter of the previous frame, then advances: at frame 0 it clears 2 and moves to 1.
// A frame's count thus lasts through the frame after it, and its index is reused with a cleared
// counter. Only the counters are cleared; no memory is released.
void ThreadsafeLinearAllocator::Maintain(bool final)
{
    const int32_t frame = m_FrameIndex.load();
    const int cleared = (frame + 2) % 3;
    for (ThreadSlot& slot : m_Slots)
        slot.cleared[cleared].store(slot.count[cleared].load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_FrameIndex.store((frame + 1) % 3);
    if (!final)
        return;
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        if (LiveCountOf(i) > 0)
        {
            ErrorString("There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance");
            // One report is enough, so the search ends at the first block with live allocations.
            return;
        }
    }
}
