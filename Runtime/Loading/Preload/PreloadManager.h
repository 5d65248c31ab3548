// PreloadManager: the process's queue of preload operations and its loading thread "QuarnPreload", which
// performs them one at a time, highest priority first; the main thread completes them in the order they were
// performed, within a per-frame time budget.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Platform/Shell/Semaphore.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class PreloadManagerOperation;

/// Flag bits of PreloadManager::IntegrateNextOperation.
enum PreloadIntegrationFlags : uint32_t
{
    /// Complete regardless of scene activation and never start the thread (stop).
    kPreloadIntegrateForced = 1,
    /// Complete regardless of scene activation (draining).
    kPreloadIntegrateIgnoreActivation = 2,
};

/// Queueing and every completion happen on the main thread; QueueOperation may also come from another thread
/// (a finished download queues its bundle).
class PreloadManager
{
public:
    /// Stack of the loading thread.
    static constexpr size_t kThreadStackSize = 131072;
    /// Temporary-allocator block of the loading thread.
    static constexpr size_t kThreadTempAllocatorSize = 0x40000;

    PreloadManager();
    /// Stops first.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    /// Takes a reference for the queue, appends the operation and wakes the loading thread.
    void QueueOperation(PreloadManagerOperation* operation);
    /// The per-frame step: drains everything when an operation forces it, else completes operations until the
    /// budget of the loading thread's priority is spent (at least one step).
    void UpdateWithBudget();
    /// Steps until both lists are empty, the loading thread raised to the highest priority meanwhile.
    void CompleteAllOperations();
    /// One main-thread step; true when an operation was completed.
    bool IntegrateNextOperation(uint32_t flags, int32_t budgetMs);
    bool HasPendingOperations();
    /// Ends the loading thread after completing what it performs; queued operations never performed are
    /// discarded (clean-up callbacks only) and lose the queue's reference.
    void Stop();

    /// The per-frame budget (ms) for a loading-thread priority.
    static int32_t GetBudgetForPriority(int32_t priority);
    Thread& GetThread() { return m_Thread; }
    /// Steps run by CompleteAllOperations so far (each followed by its 10 + 1 ms sleeps).
    uint64_t GetDrainStepCount() const { return m_DrainSteps; }

private:
    static void* ThreadLoop(void* manager);
    void PerformNextOperation();
    PreloadManagerOperation* TakeHighestPriorityOperation();

    Thread m_Thread;
    Semaphore m_WakeSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_Lock;
    dynamic_array<PreloadManagerOperation*> m_Queue{kMemDynamicArray};
    dynamic_array<PreloadManagerOperation*> m_Processing{kMemDynamicArray};
    ScriptingDomainPtr m_ScriptingDomain = nullptr;
    uint64_t m_DrainSteps = 0;
};

/// The process's manager, created on first call.
PreloadManager* GetPreloadManager();
/// The manager when it exists, else null.
PreloadManager* GetPreloadManagerPtr();
/// Stop on the manager; nothing when there is none.
void StopPreloadManager();
/// Stops, destroys and frees the manager (engine clean-up).
void ReleasePreloadManager();
