// ThreadsafeLinearAllocator: the lock-free bump allocator behind label 2, over a few fixed-size blocks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerTracker.h"
#include "Runtime/Core/Allocator/ThreadStatSlot.h"
#include "Runtime/Core/Threads/Mutex.h"

/// Memory handed between threads and jobs for a frame or two. Requests bump an offset in the current block;
/// a block is recycled once all of its allocations are gone. What no block can take goes to label 3.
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
    int32_t GetCurrentBlockIndex() const { return m_CurrentBlock.load(); }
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
    struct Block
    {
        char* memory;
        alignas(kCacheLine) std::atomic<uint64_t> state;

        static constexpr uint64_t kOneLive = uint64_t(1) << 32;
        static int32_t Offset(uint64_t word) { return int32_t(uint32_t(word)); }
        static int32_t Live(uint64_t word) { return int32_t(word >> 32); }
        int32_t LiveCount() const { return Live(state.load()); }
        int32_t UsedOffset() const { return Offset(state.load()); }
        /// Offset and live count back to 0, only while no block is live; false otherwise.
        bool ResetIfEmpty()
        {
            uint64_t word = state.load();
            while (Live(word) == 0)
                if (state.compare_exchange_weak(word, 0))
                    return true;
            return false;
        }
    };

    /// Writes the header of a block carved from `raw` and counts it in the current frame.
    void* FinishBlock(char* raw, size_t size, size_t alignment, uint64_t indexOrOverflowBit);
    void* AllocateOverflow(size_t size, size_t needed, size_t alignment);
    /// Makes another block current (mutex held); false when all blocks are busy and no more can be taken.
    bool AdvanceLocked(int32_t current);
    void SetCurrentBlock(int32_t index);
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
    std::atomic<int32_t> m_CurrentBlock{-1};
    std::atomic<int32_t> m_BlockCount{0};
    int32_t m_BlockSize;
    int32_t m_MaxBlockCount;
    std::atomic<int32_t> m_FrameIndex{0};
    /// The system-heap memory the cache-line aligned table lives in.
    void* m_TableMemory = nullptr;
    // Written by requests that overflow, by advancing, and by every request of the frame respectively.
    alignas(kCacheLine) std::atomic<int32_t> m_OverflowCount{0};
    alignas(kCacheLine) mutable Mutex m_Mutex;
    /// The blocks placed in label-3 memory, whatever their alignment put them at; guarded by the mutex
    /// below, which nothing else takes.
    PointerTracker m_OverflowBlocks;
    size_t m_OverflowTrackerBytes = 0;
    mutable Mutex m_OverflowMutex;
    /// The live blocks of each frame, counted per thread slot (a release counts on the releasing thread's slot,
    /// so only sums are meaningful): each thread changes only a line of its own.
    struct alignas(kCacheLine) FrameLiveSlot
    {
        std::atomic<int32_t> count[3] = {};
    };
    void CountFrameLive(int frame, int32_t change)
    {
        m_FrameLiveSlots[ThreadStatSlot::Current()].count[frame].fetch_add(change, std::memory_order_relaxed);
    }
    FrameLiveSlot m_FrameLiveSlots[ThreadStatSlot::kCount];
};
