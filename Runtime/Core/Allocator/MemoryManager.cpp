#include "Runtime/Core/Allocator/MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/QuarnDefaultAllocator.h"
#include "Runtime/Core/Allocator/SmallBlockCache.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
using DefaultAllocator = QuarnDefaultAllocator<LowLevelAllocator>;
using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using ThreadTempAllocator = TLSAllocator<StackAllocator>;

constexpr size_t kFallbackPoolSize = 1024 * 1024;
constexpr int32_t kTempJobBlockSize = 262144;
constexpr int32_t kTempJobMaxBlocks = 64;
/// Padding that every request must leave room for below 2^64.
constexpr size_t kOverflowHeadroom = 65536;
constexpr size_t kReportReserve = 30720;

// The manager and every allocator it creates live in this arena, carved in creation order and never freed,
// so the memory system needs no heap of its own and works from the first static initialiser on.
constexpr size_t kArenaAlignment = 64;
constexpr size_t ArenaSlot(size_t size)
{
    return (size + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
}
constexpr size_t kArenaNeeded = ArenaSlot(sizeof(MemoryManager)) + ArenaSlot(sizeof(FallbackAllocator)) +
                                4 * ArenaSlot(sizeof(DefaultAllocator)) + ArenaSlot(sizeof(ThreadTempAllocator)) +
                                ArenaSlot(sizeof(ThreadsafeLinearAllocator)) +
                                ArenaSlot(sizeof(IphoneNewLabelAllocator));
constexpr size_t kArenaSize = kArenaNeeded > 11008 ? kArenaNeeded : 11008;

alignas(kArenaAlignment) unsigned char s_Arena[kArenaSize];
size_t s_ArenaUsed = 0;

void* ArenaAllocate(size_t size)
{
    const size_t slot = ArenaSlot(size);
    if (slot > kArenaSize - s_ArenaUsed)
        std::abort(); // a fixed set of objects lives here; running past the end is a build error
    void* memory = s_Arena + s_ArenaUsed;
    s_ArenaUsed += slot;
    return memory;
}

template <typename T, typename... Args> T* ArenaNew(Args&&... args)
{
    return new (ArenaAllocate(sizeof(T))) T(static_cast<Args&&>(args)...);
}

/// `allocator` as the general heap it is, or null when it is another kind.
inline DefaultAllocator* AsGeneralHeap(BaseAllocator* allocator, BaseAllocator* const* heaps, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (heaps[i] == allocator)
            return static_cast<DefaultAllocator*>(allocator);
    return nullptr;
}

inline bool IsTempLabel(MemoryLabel label)
{
    return label >= kMemTempLabels && label <= kMemTempOverflow;
}

/// Rounds up to a multiple of 16 (1 to 16 give 16); false when that, or the padded size, overflows.
inline bool NormaliseRequest(size_t size, size_t& alignment)
{
    if (alignment > SIZE_MAX - kOverflowHeadroom)
        return false;
    alignment = alignment <= 16 ? 16 : (alignment + 15) & ~size_t(15);
    return size <= SIZE_MAX - kOverflowHeadroom - alignment;
}

void ReportOverflow()
{
    LogMessageAt("Overflow in memory allocator", __LINE__, kLogModeAllocatorError);
}

/// Set while this thread writes an out-of-memory report, so that a failure inside it does not report again.
thread_local bool t_ReportingOutOfMemory = false;

/// Keeps this object's operator new and delete in every program that allocates.
extern "C" const int g_QuarnNewDeleteLinked;
[[gnu::used]] const int* const s_NewDeleteAnchor = &g_QuarnNewDeleteLinked;

// Builds the manager before any other static initialiser of this library allocates.
[[maybe_unused]] MemoryManager& s_ManagerAtLoad = GetMemoryManager();
} // namespace

MemoryManager* MemoryManagerDetail::g_MemoryManager = nullptr;

MemoryManager& MemoryManagerDetail::CreateMemoryManager()
{
    if (g_MemoryManager == nullptr)
    {
        // The manager is the first object of the arena; its constructor places the fallback right after it.
        void* memory = ArenaAllocate(sizeof(MemoryManager));
        g_MemoryManager = new (memory) MemoryManager();
    }
    return *g_MemoryManager;
}

MemoryManager::MemoryManager()
{
    m_FallbackAllocator = ArenaNew<FallbackAllocator>(kFallbackPoolSize, size_t(0), true, "ALLOC_FALLBACK");
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = m_FallbackAllocator;
    for (int i = 0; i < kCustomSlotCount; ++i)
        m_CustomAllocators[i] = uintptr_t(i + 1);
}

BaseAllocator* MemoryManager::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

BaseAllocator* MemoryManager::GetCustomAllocator(MemoryLabel label) const
{
    if (label < kMemFirstCustomLabel || label - kMemFirstCustomLabel >= kCustomSlotCount)
        return nullptr;
    const uintptr_t entry = m_CustomAllocators[label - kMemFirstCustomLabel];
    return entry > uintptr_t(kCustomSlotCount) ? reinterpret_cast<BaseAllocator*>(entry) : nullptr;
}

void MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_AllocatorCount >= kMaxAllocators)
        std::abort(); // the standard set is fixed and far below the limit
    m_Allocators[m_AllocatorCount++] = allocator;
}

void MemoryManager::InitializeStandardAllocators()
{
    // A new set takes the arena slots again; blocks the retired allocator still owns are left alone.
    if (m_RetiredNewDelete != nullptr)
    {
        m_RetiredNewDelete->~BaseAllocator();
        m_RetiredNewDelete = nullptr;
    }
    m_GeneralHeapsUsed = 0;
    const auto newGeneralHeap = [this](const char* name) {
        DefaultAllocator* heap = ArenaNew<DefaultAllocator>(name);
        m_GeneralHeaps[m_GeneralHeapsUsed++] = heap;
        return heap;
    };
    BaseAllocator* defaultAllocator = newGeneralHeap("ALLOC_DEFAULT");
    AddAllocator(defaultAllocator);
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = defaultAllocator;

    ThreadTempAllocator* threadTemp = ArenaNew<ThreadTempAllocator>("ALLOC_TEMP_THREAD");
    m_ThreadTempAllocator.store(threadTemp, std::memory_order_release);
    m_LabelAllocators[kMemTempAlloc] = threadTemp;

    BaseAllocator* tempJob = ArenaNew<ThreadsafeLinearAllocator>(kTempJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_JOB");
    AddAllocator(tempJob);
    m_LabelAllocators[kMemTempJobAlloc] = tempJob;

    BaseAllocator* newDelete = ArenaNew<IphoneNewLabelAllocator>("IOS new_delete");
    AddAllocator(newDelete);
    m_LabelAllocators[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = newGeneralHeap("ALLOC_GAMEOBJECT");
    AddAllocator(gameObject);
    m_LabelAllocators[kMemBaseObject] = gameObject;

    BaseAllocator* gfx = newGeneralHeap("ALLOC_GFX");
    AddAllocator(gfx);
    for (MemoryLabel label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                              kMemBatchedGeometry, kMemTexture})
        m_LabelAllocators[label] = gfx;

    BaseAllocator* profiler = newGeneralHeap("ALLOC_PROFILER");
    AddAllocator(profiler);
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelAllocators[label] = profiler;

    UpdateLabelHeaps();
    m_SetupDone = true;
    m_Active = true;
}

void MemoryManager::UpdateLabelHeaps()
{
    // The temporary group keeps its own routing (blocks of the bootstrap phase among them).
    for (int label = 0; label < kMemLabelCount; ++label)
        m_LabelHeaps[label] = IsTempLabel(label) ? nullptr : AsGeneralHeap(m_LabelAllocators[label], m_GeneralHeaps, m_GeneralHeapsUsed);
}

void MemoryManager::ReportInvalidLabel(MemoryLabel label)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Memory label %d has no allocator", int(label));
    LogMessageAt(text, __LINE__, kLogModeAllocatorError);
}

void* MemoryManager::AllocateThroughTable(size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                          const char* file, int line)
{
    if (size == 0)
        size = 1;
    if (!NormaliseRequest(size, alignment))
    {
        ReportOverflow();
        return nullptr;
    }

    // Most requests go to a general heap (only set while the manager is active): its own call, inlined
    // here, skips the table.
    if (DefaultAllocator* heap = GeneralHeapOf(label))
    {
        void* block = heap->DefaultAllocator::Allocate(size, alignment);
        if (block == nullptr && (options & kAllocateOptionMayFail) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return block;
    }

    if (!m_Active)
    {
        if (IsTempLabel(label))
            m_BootstrapTempCount.fetch_add(1, std::memory_order_relaxed);
        return m_FallbackAllocator->Allocate(size, alignment);
    }

    if (label == kMemTempAlloc)
    {
        // Straight to the thread's stack allocator. Null only when this thread has none (or its overflow
        // failed): then it is served as label 2.
        if (StackAllocator* stack = ThreadTempAllocator::GetCurrentAllocator())
            if (void* block = stack->Allocate(size, alignment))
                return block;
        label = kMemTempJobAlloc;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr)
    {
        ReportInvalidLabel(label);
        return nullptr;
    }
    void* block = allocator->Allocate(size, alignment);
    if (block == nullptr && (options & kAllocateOptionMayFail) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return block;
}

bool MemoryManager::IsBootstrapBlock(const void* ptr) const
{
    return m_BootstrapTempCount.load(std::memory_order_relaxed) > 0 && m_FallbackAllocator->Owns(ptr);
}

void MemoryManager::DeallocateThroughTable(void* ptr, MemoryLabel label)
{
    // A general heap's labels never come here (see Deallocate).
    if (ptr == nullptr)
        return;

    if (!m_Active)
    {
        if (IsTempLabel(label))
            m_BootstrapTempCount.fetch_sub(1, std::memory_order_relaxed);
        ReleaseThroughOwner(ptr);
        return;
    }

    if (!IsTempLabel(label))
    {
        BaseAllocator* allocator = GetAllocator(label);
        if (allocator == nullptr)
        {
            ReleaseThroughOwner(ptr);
            return;
        }
        const bool released = allocator->DeallocateIfOwned(ptr);
        if (!released)
            ReleaseThroughOwner(ptr);
        return;
    }

    // Temporary memory taken before set-up belongs to the fallback; its header means nothing to the
    // temporary allocators.
    if (IsBootstrapBlock(ptr))
    {
        m_BootstrapTempCount.fetch_sub(1, std::memory_order_relaxed);
        m_FallbackAllocator->Deallocate(ptr);
        return;
    }

    if (label == kMemTempAlloc)
    {
        if (StackAllocator* stack = ThreadTempAllocator::GetCurrentAllocator())
        {
            stack->Deallocate(ptr);
            return;
        }
        label = kMemTempJobAlloc;
    }
    m_LabelAllocators[label]->Deallocate(ptr);
}

void* MemoryManager::MoveToLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                 const char* file, int line)
{
    BaseAllocator* owner = FindOwningAllocator(ptr);
    if (owner == nullptr)
    {
        // Neither its size nor its release is known for memory no allocator recorded: it is left alone.
        ReportUnownedReallocation(label);
        return nullptr;
    }
    void* block = Allocate(size, alignment, label, options, file, line);
    if (block == nullptr)
        return nullptr; // the old block stays valid
    const size_t oldSize = owner->BlockSize(ptr);
    std::memcpy(block, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return block;
}

void MemoryManager::ReportUnownedReallocation(MemoryLabel label)
{
    char text[160];
    std::snprintf(text, sizeof(text),
                  "Reallocation under memory label %d of a pointer that no allocator owns; the pointer is left alone",
                  int(label));
    LogMessageAt(text, __LINE__, kLogModeAllocatorError);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    ++tThreadAllocationRequests;
    if (!NormaliseRequest(size, alignment))
    {
        ReportOverflow();
        return nullptr;
    }

    if (!m_Active)
        return m_FallbackAllocator->Reallocate(ptr, size, alignment);

    if (IsTempLabel(label))
    {
        if (IsBootstrapBlock(ptr))
        {
            void* block = MoveToLabel(ptr, size, alignment, label, options, file, line);
            if (block != nullptr)
                m_BootstrapTempCount.fetch_sub(1, std::memory_order_relaxed);
            return block;
        }
        if (label == kMemTempAlloc)
        {
            if (StackAllocator* stack = ThreadTempAllocator::GetCurrentAllocator())
                return stack->Reallocate(ptr, size, alignment);
            label = kMemTempJobAlloc;
        }
        return m_LabelAllocators[label]->Reallocate(ptr, size, alignment);
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr)
    {
        ReportInvalidLabel(label);
        return nullptr;
    }
    if (allocator->Owns(ptr))
    {
        void* block = allocator->Reallocate(ptr, size, alignment);
        if (block == nullptr && (options & kAllocateOptionMayFail) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return block;
    }
    return MoveToLabel(ptr, size, alignment, label, options, file, line);
}

namespace
{
void ReportUnownedRelease()
{
    LogMessageAt("Release of a pointer that no allocator owns (released twice, or never handed out); the pointer is "
                 "left alone",
                 __LINE__, kLogModeAllocatorError);
}
} // namespace

// With no owner the block is left alone, reported while the manager is active: it was released twice or never
// handed out, and its address is not one the system heap gave (a heap block's header sits before it).
void MemoryManager::ReleaseThroughOwner(void* ptr)
{
    if (BaseAllocator* owner = FindOwningAllocator(ptr))
        owner->Deallocate(ptr);
    else if (m_Active)
        ReportUnownedRelease();
    else if (m_RetiredNewDelete != nullptr && m_RetiredNewDelete->Owns(ptr))
        m_RetiredNewDelete->Deallocate(ptr);
    // Not active: the block may belong to an allocator that is gone; it is left alone.
}


BaseAllocator* MemoryManager::FindOwningAllocator(const void* ptr) const
{
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsUsableOnThisThread() && allocator->Owns(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Owns(ptr))
        return m_FallbackAllocator;
    {
        AutoLock lock(m_CustomAllocatorMutex);
        for (uintptr_t entry : m_CustomAllocators)
        {
            if (entry <= uintptr_t(kCustomSlotCount))
                continue;
            BaseAllocator* allocator = reinterpret_cast<BaseAllocator*>(entry);
            if (allocator->Owns(ptr))
                return allocator;
        }
    }
    ThreadTempAllocator* threadTemp = GetThreadTempAllocator();
    if (threadTemp != nullptr && threadTemp->Owns(ptr))
        return threadTemp;
    return nullptr;
}

void MemoryManager::AttachCurrentThread(size_t stackSize)
{
    size_t size = kDefaultThreadStackSize;
    if (IsMainThread() && !m_SetupDone)
    {
        InitializeStandardAllocators();
        size = kMainThreadStackSize;
    }
    if (stackSize != 0)
        size = stackSize;
    // Before set-up or after shutdown there is no thread temporary allocator to attach to; a thread that
    // is already attached keeps its stack allocator.
    ThreadTempAllocator* threadTemp = GetThreadTempAllocator();
    if (threadTemp == nullptr || ThreadTempAllocator::GetCurrentAllocator() != nullptr)
        return;

    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* stack = new (memory) StackAllocator(size, "ALLOC_TEMP_THREAD");
    threadTemp->OnThreadAttach(stack);
}

void MemoryManager::DetachCurrentThread()
{
    // The small blocks the thread kept for reuse go back to the system with it.
    SmallBlockCache::ReleaseThreadBlocks();
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->OnThreadDetach();
    if (ThreadTempAllocator* threadTemp = GetThreadTempAllocator())
        threadTemp->OnThreadDetach();
    if (!IsMainThread() || !m_Active)
        return;

    // Shutdown: back to the fallback allocator for the rest of the process. The allocators' memory stays
    // in the arena.
    m_ThreadTempAllocator.store(nullptr, std::memory_order_release);
    m_Active = false;
    // The direct routes go first: nothing may reach a heap once its destruction begins.
    for (auto& heap : m_LabelHeaps)
        heap = nullptr;
    BaseAllocator* newDelete = m_LabelAllocators[kMemNewDelete];
    for (int i = m_AllocatorCount - 1; i >= 0; --i)
    {
        if (m_Allocators[i] == newDelete)
            m_RetiredNewDelete = newDelete;
        else
            m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_AllocatorCount = 0;
    m_GeneralHeapsUsed = 0;
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = m_FallbackAllocator;
    UpdateLabelHeaps();
}

void MemoryManager::MaintainAllocators(bool final)
{
    if (ThreadTempAllocator* threadTemp = GetThreadTempAllocator())
        threadTemp->Maintain(final);
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->Maintain(final);
}

void MemoryManager::MaintainThreadTempAllocator()
{
    if (StackAllocator* stack = ThreadTempAllocator::GetCurrentAllocator())
        stack->Maintain(false);
}

bool MemoryManager::ResizeThreadTempAllocator(size_t size)
{
    StackAllocator* stack = ThreadTempAllocator::GetCurrentAllocator();
    return stack != nullptr && stack->ResizeRegion(size);
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line,
                                      const char* file) const
{
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;

    const char* kHeading = "Could not allocate memory: System out of memory!\n";
    try
    {
        TempString text;
        text.reserve(kReportReserve);
        char piece[512];
        text += kHeading;
        std::snprintf(piece, sizeof(piece), "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
                      int(alignment), GetMemoryLabelName(label));
        text += piece;
        std::snprintf(piece, sizeof(piece), "Allocation happend at: Line:%d in %s\n", line,
                      file != nullptr ? file : "");
        text += piece;
        text += "Memory overview\n\n";
        for (int i = 0; i < m_AllocatorCount; ++i)
        {
            const BaseAllocator* allocator = m_Allocators[i];
            std::snprintf(piece, sizeof(piece), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                          allocator->GetName(), allocator->UsedBytes(), allocator->PeakUsedBytes(),
                          allocator->ReservedBytes());
            text += piece;
        }
        ConsolePrintf("%s", text.c_str());
        LogMessageAt(text.c_str(), __LINE__, kLogModeOutOfMemory);
    }
    catch (...)
    {
        // Not even the report's text could be had: the heading alone still says what happened.
        ConsolePrintf("%s", kHeading);
        LogMessageAt(kHeading, __LINE__, kLogModeOutOfMemory);
    }
    t_ReportingOutOfMemory = false;
}
