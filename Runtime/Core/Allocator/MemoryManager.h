// MemoryManager: the process-wide router from memory labels to allocators, living in a static arena.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Allocator/QuarnDefaultAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class StackAllocator;
template <typename T> class TLSAllocator;
template <class LLAlloc> class DynamicHeapAllocator;

/// The allocation requests (new blocks and moves) the calling thread has made of the manager and of its
/// temporary stack allocator, so that a test can show that a steady path allocates nothing.
inline constinit thread_local uint64_t tThreadAllocationRequests = 0;

/// Maps every label to one allocator and gives each thread its temporary stack allocator. Until the main
/// thread attaches, and again after it detaches, everything is served by the fallback allocator.
class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr int kCustomSlotCount = 512;
    static constexpr size_t kDefaultThreadStackSize = 64 * 1024;
    static constexpr size_t kMainThreadStackSize = 1024 * 1024;

    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    /// Null on failure: quietly with option bit 0, else after the out-of-memory report.
    void* Allocate(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
    {
        // Most requests are for a general heap (only set while the manager is active) at the usual alignment:
        // its own call, made here, skips the table. A refusal goes the long way, which reports it.
        using GeneralHeap = QuarnDefaultAllocator<LowLevelAllocator>;
        ++tThreadAllocationRequests;
        if (GeneralHeap* heap = GeneralHeapOf(label); heap != nullptr && alignment <= 16 && size - 1 < kDirectSizeLimit)
            if (void* block = heap->GeneralHeap::Allocate(size, 16))
                return block;
        return AllocateThroughTable(size, alignment, label, options, file, line);
    }
    /// Null pointer: Allocate; size 0: release and null. A failed move keeps the old block. A pointer that no
    /// allocator owns is reported and left alone (null).
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file,
                     int line);
    /// Releases a block; a label that does not own it falls back to the owner lookup. Null is ignored.
    void Deallocate(void* ptr, MemoryLabel label)
    {
        using GeneralHeap = QuarnDefaultAllocator<LowLevelAllocator>;
        if (GeneralHeap* heap = GeneralHeapOf(label); heap != nullptr && ptr != nullptr)
        {
            if (!heap->GeneralHeap::DeallocateIfOwned(ptr))
                ReleaseThroughOwner(ptr);
            return;
        }
        DeallocateThroughTable(ptr, label);
    }

    /// Gives the calling thread its stack allocator (`stackSize`, 0 for the default); the main thread's
    /// first call creates the standard allocators and activates the label table.
    void AttachCurrentThread(size_t stackSize);
    /// Releases the calling thread's stack allocator; on the main thread also shuts the manager down.
    void DetachCurrentThread();
    /// Frame maintenance of the calling thread's stack allocator, then of every listed allocator.
    void MaintainAllocators(bool final);
    /// Frame maintenance of the calling thread's stack allocator alone.
    void MaintainThreadTempAllocator();
    /// Gives the calling thread's (empty) stack allocator a region of `size` bytes. False when refused.
    bool ResizeThreadTempAllocator(size_t size);
    /// The allocator that owns `ptr`, or null.
    BaseAllocator* FindOwningAllocator(const void* ptr) const;

    /// Called by the batch-deletion thread around each batch; nothing to do.
    static void BatchDeleteWillBegin() {}
    static void BatchDeleteDidEnd() {}

    /// Prints and logs the out-of-memory text with the per-allocator overview.
    void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file) const;

    /// The allocator behind a label (custom labels: their slot), or null for an unknown label.
    BaseAllocator* GetAllocator(MemoryLabel label) const
    {
        if (static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount))
            return m_LabelAllocators[label];
        return GetCustomAllocator(label);
    }
    BaseAllocator* GetFallbackAllocator() const;
    TLSAllocator<StackAllocator>* GetThreadTempAllocator() const
    {
        return m_ThreadTempAllocator.load(std::memory_order_acquire);
    }
    int32_t GetBootstrapTempCount() const { return m_BootstrapTempCount.load(std::memory_order_relaxed); }
    bool IsActive() const { return m_Active; }
    bool IsSetupDone() const { return m_SetupDone; }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }

private:
    /// Requests below this size cannot overflow with any padding: they may skip the overflow checks.
    static constexpr size_t kDirectSizeLimit = size_t(1) << 48;
    void* AllocateThroughTable(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file,
                               int line);
    void DeallocateThroughTable(void* ptr, MemoryLabel label);
    void InitializeStandardAllocators();
    void AddAllocator(BaseAllocator* allocator);
    BaseAllocator* GetCustomAllocator(MemoryLabel label) const;
    /// Owner lookup: the owner releases it; with none, the system heap while active, else it is left alone.
    void ReleaseThroughOwner(void* ptr);
    /// Moves a block that the label's allocator does not own into a new block of that label.
    void* MoveToLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                      const char* file, int line);
    /// Whether a temporary-label block may still come from the fallback allocator of the bootstrap phase.
    bool IsBootstrapBlock(const void* ptr) const;
    static void ReportInvalidLabel(MemoryLabel label);
    static void ReportUnownedReallocation(MemoryLabel label);

    int32_t m_AllocatorCount = 0;
    bool m_SetupDone = false;
    bool m_Active = false;
    /// Read once per use: a thread that attaches while the main thread shuts down may see it cleared.
    std::atomic<TLSAllocator<StackAllocator>*> m_ThreadTempAllocator{nullptr};
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    /// The new/delete allocator kept after shutdown: blocks of global new (system libraries' statics among
    /// them) are still released when they are deleted at process exit.
    BaseAllocator* m_RetiredNewDelete = nullptr;
    std::atomic<int32_t> m_BootstrapTempCount{0};
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    mutable Mutex m_CustomAllocatorMutex;
    /// A registered allocator's address, or (free) the index of the next free slot: any value <= 512.
    uintptr_t m_CustomAllocators[kCustomSlotCount];
    BaseAllocator* m_LabelAllocators[kMemLabelCount];
    /// The general heaps of the standard set: calls to them are made directly, not through their table.
    static constexpr int kGeneralHeapCount = 4;
    BaseAllocator* m_GeneralHeaps[kGeneralHeapCount] = {};
    int32_t m_GeneralHeapsUsed = 0;
    /// Per label: its allocator as the general heap it is, or null; spares the search of the heaps above
    /// on every call.
    QuarnDefaultAllocator<LowLevelAllocator>* m_LabelHeaps[kMemLabelCount] = {};
    /// Fills m_LabelHeaps from m_LabelAllocators.
    void UpdateLabelHeaps();
    QuarnDefaultAllocator<LowLevelAllocator>* GeneralHeapOf(MemoryLabel label) const
    {
        return static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount) ? m_LabelHeaps[label] : nullptr;
    }
};

namespace MemoryManagerDetail
{
extern MemoryManager* g_MemoryManager;
MemoryManager& CreateMemoryManager();
} // namespace MemoryManagerDetail

/// The process-wide manager, built in its arena on first use (at the latest by a static initialiser).
inline MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = MemoryManagerDetail::g_MemoryManager;
    if (__builtin_expect(manager == nullptr, 0))
        return MemoryManagerDetail::CreateMemoryManager();
    return *manager;
}
