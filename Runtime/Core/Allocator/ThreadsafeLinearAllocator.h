// ThreadsafeLinearAllocator: the lock-free bump allocator behind label 2, over a few fixed-size blocks, each
// thread bumping in a block of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerTracker.h"
#include "Runtime/Core/Allocator/ThreadStatSlot.h"
#include "Runtime/Core/Threads/Mutex.h"

/// Memory handed between threads and jobs for a frame or two. Requests bump an offset in the calling thread's
/// current block; a block is recycled once its thread has moved on and all of its allocations are gone. What
/// no block can take goes to label 3.
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    /// Tag marks, bits 32-59 of a block's tag.
    static constexpr uint64_t kLiveMark = 0xD06F00D;
    static constexpr uint64_t kReleasedMark = 0xDCDCDCD;
    /// Tag bit 8: the memory came from label 3.
    static constexpr uint64_t kOverflowTagBit = 0x100;

    /// Takes the block table and the first block from the system heap.
    ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    /// Keeps the block when it is big enough and suitably aligned; a failed move keeps the old block.
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    /// A pointer that is not a live block of this allocator is reported and ignored.
    void Deallocate(void* block) override;
    bool Owns(const void* block) const override;
    size_t BlockSize(const void* block) const override;
    size_t UsedBytes() const override;
    size_t ReservedBytes() const override;
    /// Advances the frame index; the final call reports blocks that are still live.
    void Maintain(bool final) override;

    int32_t GetBlockCount() const { return m_BlockCount.load(); }
    /// The calling thread's current block, -1 when none can take its requests.
    int32_t GetCurrentBlockIndex() const;
    int32_t GetOverflowCount() const { return m_OverflowCount.load(); }
    int32_t GetFrameIndex() const { return m_FrameIndex.load(); }
    /// The blocks of frame `frame` (0-2) still live: the sum of every thread's count.
    int32_t GetFrameLiveCount(int frame) const;
    /// The 64-bit tag stored just before a block.
    static uint64_t GetTag(const void* block) { return static_cast<const uint64_t*>(block)[-1]; }

private:
    /// Every thread's request writes the counters of the current block and of the current frame; each such
    /// group gets a cache line of its own so that those writes do not keep invalidating the lines the
    /// other threads only read (the table's memory pointers, the current index, the sizes).
    static constexpr size_t kCacheLine = 64;

    /// The used offset (low 32 bits) and the live count (high 32 bits) share one atomic word: a request takes
    /// both in one step and a block is reset only while the word says it has no live block, so a request that
    /// read an old current index can never get room in a block that is being reset under it.
    ///
    /// A thread with an exclusive statistics slot owns its current block: it claims the block with a word of
    /// `kOwnedLive` live blocks and a full offset (so no other request gets room in it), bumps an offset of its
    /// own without atomic read-modify-writes, counts its own releases there too, and gives back the live counts
    /// still unaccounted for when it moves on. Other threads' releases lower the word's live count as for any
    /// block. The threads without one share one current
    /// block through the word.
    struct Block
    {
        char* memory;
        /// The exclusive slot owning the block, or -1.
        std::atomic<int32_t> owner;
        alignas(kCacheLine) std::atomic<uint64_t> state;

        static constexpr uint64_t kOneLive = uint64_t(1) << 32;
        static constexpr int32_t kOwnedLive = int32_t(1) << 30;
        static int32_t Offset(uint64_t word) { return int32_t(uint32_t(word)); }
        static int32_t Live(uint64_t word) { return int32_t(word >> 32); }
        /// Offset and live count back to 0, only while no block is live; false otherwise.
        bool ResetIfEmpty()
        {
            uint64_t word = state.load();
            while (Live(word) == 0)
                if (state.compare_exchange_weak(word, 0))
                    return true;
            return false;
        }
        /// Takes an empty block for one thread (see above); false while it has live blocks.
        bool ClaimIfEmpty(int32_t blockSize)
        {
            uint64_t word = state.load();
            const uint64_t claimed = uint64_t(kOwnedLive) * kOneLive | uint32_t(blockSize);
            while (Live(word) == 0)
                if (state.compare_exchange_weak(word, claimed))
                    return true;
            return false;
        }
    };

    /// Per statistics slot: the thread's current block and, for an owned block, its bump offset and the number
    /// of blocks handed out less those the owner released itself (written by the owning thread only, or under
    /// the mutex while the slot has no block), and the live counters of the three frames. An exclusive slot's counters only ever grow (by
    /// plain stores of its own thread, in unsigned arithmetic); a frame's counter is cleared by remembering its
    /// value in `cleared`, so only sums of differences are meaningful.
    struct alignas(kCacheLine) ThreadSlot
    {
        std::atomic<int32_t> block{-1};
        std::atomic<int32_t> offset{0};
        std::atomic<int32_t> handed{0};
        /// Set when advancing failed: requests go to label 3 until a release hands the slot an emptied block.
        std::atomic<bool> starved{false};
        std::atomic<uint32_t> count[3] = {};
        std::atomic<uint32_t> cleared[3] = {};
    };

    /// Writes the header of a block carved from `raw` and counts it in the current frame.
    void* FinishBlock(int slot, char* raw, size_t size, size_t alignment, uint64_t indexOrOverflowBit);
    void* AllocateOverflow(size_t size, size_t needed, size_t alignment);
    /// Room in the current block `slot` owns, or null when it has none or the block is full.
    void* BumpOwned(int slot, size_t size, size_t needed, size_t alignment);
    /// The request of a thread that owns its blocks; `slot` is its exclusive slot.
    void* AllocateOwned(int slot, size_t size, size_t needed, size_t alignment);
    /// The request of a thread sharing the shared slot's current block.
    void* AllocateShared(size_t size, size_t needed, size_t alignment);
    /// Gives `slot` another current block (mutex held), moving its owned block on; when none can be had the
    /// slot is starved and false is returned.
    bool AdvanceLocked(int slot, int32_t current);
    /// Makes block `index` the current block of `slot` when it is empty (mutex held).
    bool TakeBlockLocked(int slot, int32_t index);
    /// The live blocks of block `index`, its owner's share left out.
    int32_t LiveCountOf(int32_t index) const;
    void SetSlotBlock(int slot, int32_t index);
    /// Index of the linear block holding `p`, or -1.
    int32_t FindLinearBlock(const void* p) const;
    /// Records a block placed in label-3 memory; false when the tracker cannot hold it.
    bool RecordOverflowBlock(const void* block);
    /// Forgets a recorded label-3 block; false when `p` is not one.
    bool ForgetOverflowBlock(const void* p);
    /// Whether `p` is a recorded label-3 block of this allocator (its header can be read).
    bool IsOverflowBlock(const void* p) const;
    static BaseAllocator* OverflowAllocator();

    // Read by every request, written rarely.
    Block* m_Blocks = nullptr;
    std::atomic<int32_t> m_BlockCount{0};
    int32_t m_BlockSize;
    int32_t m_MaxBlockCount;
    std::atomic<int32_t> m_FrameIndex{0};
    /// The slots that are starved; a release that empties a block looks for one only while this is positive.
    std::atomic<int32_t> m_StarvedCount{0};
    /// The system-heap memory the cache-line aligned table lives in.
    void* m_TableMemory = nullptr;
    // Written by requests that overflow and by advancing respectively.
    alignas(kCacheLine) std::atomic<int32_t> m_OverflowCount{0};
    alignas(kCacheLine) mutable Mutex m_Mutex;
    /// The blocks placed in label-3 memory, whatever their alignment put them at; guarded by the mutex
    /// below, which nothing else takes.
    PointerTracker m_OverflowBlocks;
    size_t m_OverflowTrackerBytes = 0;
    mutable Mutex m_OverflowMutex;
    /// A release counts on the releasing thread's slot, so only sums are meaningful.
    void CountFrameLive(int slot, int frame, int32_t change)
    {
        std::atomic<uint32_t>& count = m_Slots[slot].count[frame];
        if (slot == ThreadStatSlot::kShared)
            count.fetch_add(uint32_t(change), std::memory_order_relaxed);
        else
            count.store(count.load(std::memory_order_relaxed) + uint32_t(change), std::memory_order_relaxed);
    }
    ThreadSlot m_Slots[ThreadStatSlot::kCount];
};
