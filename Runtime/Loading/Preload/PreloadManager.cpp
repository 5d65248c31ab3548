// PreloadManager: the loading thread's loop, the main-thread steps, the per-frame budget, draining and stop.
#include "Runtime/Loading/Preload/PreloadManager.h"

#include <chrono>
#include <climits>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/Preload/PreloadManagerOperation.h"

namespace
{
/// Processor argument of the loading thread.
constexpr int32_t kThreadProcessor = 1;
/// Asynchronous upload settings used when no quality settings answer.
constexpr int32_t kDefaultUploadTimeSliceMs = 2;
constexpr int32_t kDefaultUploadBufferSize = 4;

Mutex gCreationLock;
PreloadManager* gPreloadManager = nullptr;

// The steady clock never jumps when the wall-clock time is changed, so the difference of two
// readings is a true duration; a single reading has no meaning as a date.
uint64_t NowNanoseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

/// Removes the entry at `index`, keeping the order of the others.
void RemoveAt(dynamic_array<PreloadManagerOperation*>& list, size_t index)
{
    // Testing `i + 1 < size` instead of `i < size - 1` avoids unsigned wrap-around on an empty
    // list. With [A, B, C, D] and index 1 the loop leaves [A, C, D, D], and the pop drops the
    // duplicate. `index` must be below the size, because the pop is unconditional.
    for (size_t i = index; i + 1 < list.size(); ++i)
        list[i] = list[i + 1];
    list.pop_back();
}
} // namespace

// The thread is only configured here; the first unforced IntegrateNextOperation that finds queued
// work starts it. The priority set here also chooses the frame budget, 4 ms until somebody changes
// it.
PreloadManager::PreloadManager()
{
    m_Thread.SetName("QuarnPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::QueueOperation(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    AutoLock lock(m_Lock);
    if (!m_Queue.push_back(operation))
    {
        ErrorString("PreloadManager: out of memory queueing an operation");
        return;
    }
    // The reference is taken with the lock still held, so the loading thread cannot take the
    // operation out of the queue before the queue owns its reference. When the append fails, no
    // reference is taken and no signal is sent.
    operation->Retain();
    m_WakeSemaphore.Signal();
}

bool PreloadManager::HasPendingOperations()
{
    AutoLock lock(m_Lock);
    return !m_Queue.empty() || !m_Processing.empty();
}

int32_t PreloadManager::GetBudgetForPriority(int32_t priority)
{
    switch (priority)
    {
    case kLowestPriority: return 2;
    case kBelowNormalPriority: return 4;
    case kNormalPriority: return 10;
    case kHighPriority: return 4;
    case kHighestPriority: return 50;
    default: return 4;
    }
}

void* PreloadManager::ThreadLoop(void* self)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(self);
    GetMemoryManager().ResizeThreadTempAllocator(kThreadTempAllocatorSize);
    const LoadingServices& services = GetLoadingServices();
    ScriptingDomainPtr domain = nullptr;
    {
        // The domain is handed over through the member: IntegrateNextOperation stores it before it
        // starts the thread, and this thread takes it once and clears it.
        AutoLock lock(manager.m_Lock);
        domain = manager.m_ScriptingDomain;
        manager.m_ScriptingDomain = nullptr;
    }
    ScriptingThreadPtr scriptingThread = nullptr;
    if (domain != nullptr && services.attachLoadingThread != nullptr)
        scriptingThread = services.attachLoadingThread(domain);
    for (;;)
    {
        manager.m_WakeSemaphore.WaitForSignal();
        GetEngineEventCallbacks().loadingThreadWake.Invoke();
        // Quit is tested before any work, so a wake-up sent by Stop performs nothing and the
        // operations still queued are left for Stop to discard.
        if (manager.m_Thread.IsQuitSignaled())
            break;
        manager.PerformNextOperation();
        GetMemoryManager().MaintainThreadTempAllocator();
    }
    if (scriptingThread != nullptr && services.detachLoadingThread != nullptr)
        services.detachLoadingThread(scriptingThread);
    return nullptr;
}

PreloadManagerOperation* PreloadManager::TakeHighestPriorityOperation()
{
    AutoLock lock(m_Lock);
    if (m_Queue.empty())
        return nullptr;
    size_t best = 0;
    // The strict comparison keeps the earliest queued operation among equals: priorities 0, 5, 5
    // select index 1.
    for (size_t i = 1; i < m_Queue.size(); ++i)
        if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
            best = i;
    PreloadManagerOperation* operation = m_Queue[best];
    // The operation joins the processing list before it leaves the queue, both under one lock, so
    // HasPendingOperations cannot see it in neither list. The queue's reference moves along with
    // it.
    if (!m_Processing.push_back(operation))
    {
        ErrorString("PreloadManager: out of memory taking an operation");
        return nullptr;
    }
    RemoveAt(m_Queue, best);
    return operation;
}

void PreloadManager::PerformNextOperation()
{
    PreloadManagerOperation* operation = TakeHighestPriorityOperation();
    if (operation == nullptr)
        return;
    operation->Perform();
    // The answer is read before the state changes because the operation may be gone afterwards.
    // The main thread asks again after completion, so an override must give the same answer both
    // times, or the wait and the signal no longer pair up.
    const bool mayContinue = operation->LoadingThreadMayContinue();
    // From here on the main thread may complete and release the operation.
    operation->SetState(PreloadManagerOperation::kPerformed);
    if (!mayContinue)
        m_IntegrationSemaphore.WaitForSignal();
}

bool PreloadManager::IntegrateNextOperation(uint32_t flags, int32_t budgetMs)
{
    const LoadingServices& services = GetLoadingServices();
    if ((flags & kPreloadIntegrateForced) == 0)
    {
        bool start = false;
        {
            AutoLock lock(m_Lock);
            // The thread is started lazily, and the domain is stored before Run so that ThreadLoop
            // finds it. A forced step skips this block, which keeps Stop from reviving the thread.
            start = !m_Thread.IsRunning() && !m_Queue.empty();
            if (start)
                m_ScriptingDomain = services.getScriptingDomain != nullptr ? services.getScriptingDomain() : nullptr;
        }
        if (start && !m_Thread.Run(&ThreadLoop, this, kThreadStackSize, kThreadProcessor))
            ErrorString("PreloadManager: the loading thread could not be started");
    }

    if (services.processAsyncUploads != nullptr)
    {
        int32_t timeSlice = kDefaultUploadTimeSliceMs;
        int32_t bufferSize = kDefaultUploadBufferSize;
        if (services.getAsyncUploadSettings != nullptr)
            services.getAsyncUploadSettings(timeSlice, bufferSize);
        services.processAsyncUploads(timeSlice, bufferSize);
    }
    if (services.hasPendingProceduralWork != nullptr && services.updateProceduralMaterials != nullptr &&
        services.hasPendingProceduralWork())
        services.updateProceduralMaterials((flags & kPreloadIntegrateForced) != 0);

    PreloadManagerOperation* operation = nullptr;
    {
        AutoLock lock(m_Lock);
        if (m_Processing.empty())
            return false;
        operation = m_Processing[0];
    }
    // Only this thread removes entries of the processing list, so the head stays valid outside the lock.
    const int32_t state = operation->GetState();
    // The state was read before this call, so an operation that becomes performed during
    // CanIntegrate is completed by a later step. Only the head is examined: while it is not ready,
    // it holds back everything behind it.
    if (!operation->CanIntegrate(budgetMs))
        return false;
    const bool activationAllowed = operation->GetAllowSceneActivation();
    // No flag waives the performed state; the flags only override a refused scene activation. With
    // flags 0 and activation refused the step gives false, with kPreloadIntegrateIgnoreActivation
    // it goes on.
    if (state != PreloadManagerOperation::kPerformed ||
        !((flags & (kPreloadIntegrateForced | kPreloadIntegrateIgnoreActivation)) != 0 || activationAllowed))
        return false;

    {
        AutoLock lock(m_Lock);
        // The entry goes before the completion runs, so a nested step started from the completion
        // cannot pick the same operation again.
        RemoveAt(m_Processing, 0);
    }
    operation->CompleteOnMainThread();
    // The loading thread is let go only after the main-thread work has finished. The release of
    // the queue's reference comes last, since it may destroy the operation.
    if (!operation->LoadingThreadMayContinue())
        m_IntegrationSemaphore.Signal();
    operation->SetState(PreloadManagerOperation::kDone);
    operation->InvokeCompletionCallback();
    operation->Release();
    return true;
}

void PreloadManager::UpdateWithBudget()
{
    bool drain = false;
    {
        AutoLock lock(m_Lock);
        for (PreloadManagerOperation* operation : m_Queue)
            drain = drain || operation->ForcesSynchronousCompletion();
        for (PreloadManagerOperation* operation : m_Processing)
            drain = drain || operation->ForcesSynchronousCompletion();
    }
    // The lists are scanned under the lock, but draining starts after it is released, since
    // completions may queue further operations.
    if (drain)
    {
        CompleteAllOperations();
        return;
    }
    const int32_t budget = GetBudgetForPriority(m_Thread.GetPriority());
    const uint64_t start = NowNanoseconds();
    int32_t remaining = budget;
    while (IntegrateNextOperation(0, remaining))
    {
        // Time is measured from the start of the loop and cut to whole milliseconds. With a budget
        // of 10, 3.7 ms spent gives elapsed 3 and remaining 7; at 10 ms the loop ends. A step is
        // never interrupted, so a long completion can overrun the budget.
        const int64_t elapsed = int64_t((NowNanoseconds() - start) / 1000000);
        remaining = int32_t(int64_t(budget) - elapsed);
        if (remaining <= 0)
            break;
    }
}

void PreloadManager::CompleteAllOperations()
{
    const int32_t previous = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighestPriority);
    while (HasPendingOperations())
    {
        // This flag, unlike the forced one, still lets the step start the thread, without which
        // queued operations would never be performed and the loop would not end. Each pass
        // completes at most one operation and then sleeps about 11 ms, so 20 operations cost at
        // least 220 ms.
        IntegrateNextOperation(kPreloadIntegrateIgnoreActivation, INT32_MAX);
        ++m_DrainSteps;
        Thread::Sleep(0.010);
        Thread::Sleep(0.001);
    }
    // UpdateWithBudget derives its budget from this priority, so leaving it raised would give
    // later frames 50 ms.
    m_Thread.SetPriority(previous);
}

void PreloadManager::Stop()
{
    // Quit is flagged before the wake-up; in the other order the thread could wake, miss the flag
    // and go back to waiting.
    m_Thread.SignalQuit();
    m_WakeSemaphore.Signal();
    for (;;)
    {
        bool processing = false;
        {
            AutoLock lock(m_Lock);
            processing = !m_Processing.empty();
        }
        if (!m_Thread.IsRunning() && !processing)
            break;
        // Stepping continues while the thread runs because it may be waiting in
        // PerformNextOperation for a completion that only this thread can deliver.
        IntegrateNextOperation(kPreloadIntegrateForced, INT32_MAX);
        Thread::Sleep(0.010);
    }
    m_Thread.WaitForExit(0);
    m_WakeSemaphore.Reset();

    dynamic_array<PreloadManagerOperation*> discarded(kMemTempAlloc);
    {
        AutoLock lock(m_Lock);
        // The queue's references pass to the local list here, and the loop below gives each one
        // back.
        discarded.assign(m_Queue.begin(), m_Queue.end());
        m_Queue.clear();
        m_ScriptingDomain = nullptr;
    }
    // Outside the lock: a clean-up or a destructor may queue or look at the manager again.
    for (PreloadManagerOperation* operation : discarded)
    {
        operation->DiscardCompletionCallback();
        operation->Release();
    }
}

PreloadManager* GetPreloadManager()
{
    // The lock covers both the test and the creation, so two simultaneous first calls get the same
    // manager. The returned pointer holds no reference and is invalid after ReleasePreloadManager.
    AutoLock lock(gCreationLock);
    if (gPreloadManager == nullptr)
        gPreloadManager = new PreloadManager();
    return gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    AutoLock lock(gCreationLock);
    return gPreloadManager;
}

void StopPreloadManager()
{
    if (PreloadManager* manager = GetPreloadManagerPtr())
        manager->Stop();
}

void ReleasePreloadManager()
{
    PreloadManager* manager = GetPreloadManagerPtr();
    if (manager == nullptr)
        return;
    // Stopped while still installed: completions and clean-ups that run meanwhile find this manager.
    manager->Stop();
    {
        AutoLock lock(gCreationLock);
        gPreloadManager = nullptr;
    }
    // The destructor calls Stop a second time; with the thread ended and nothing processing, its
    // loop exits on the first pass.
    delete manager;
}
