// BackgroundJobQueue: its workers, the main-thread callback list and the process's instance.
#include "Runtime/Loading/Jobs/BackgroundJobQueue.h"

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
Mutex gInstanceLock;
BackgroundJobQueue* gInstance = nullptr;

// Detaches the pointer under the lock but deletes outside it: the destructor shuts the workers
// down, and a job asking for the instance meanwhile must not block on this lock.
void DestroyInstance(void*)
{
    BackgroundJobQueue* queue = nullptr;
    {
        AutoLock lock(gInstanceLock);
        queue = gInstance;
        gInstance = nullptr;
    }
    QuarnDelete(queue, kMemJobScheduler);
}

/// Only the destroy step: the queue is made on first use.
[[maybe_unused]] const bool gRegistered = (RegisterRuntimeStatic(nullptr, &DestroyInstance, 0, nullptr), true);
} // namespace

BackgroundJobQueue::BackgroundJobQueue()
{
    Initialize();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    Cleanup();
}

bool BackgroundJobQueue::Initialize()
{
    // False also means the queue was already running, not just that starting it failed.
    if (m_Initialized)
        return false;
    const int processors = GetProcessorCount();
    // A count of zero or less still gives one worker.
    const uint32_t workers = processors > 0 ? uint32_t(processors) : 1u;
    m_Queue = QUARN_NEW(JobQueue, kMemJobScheduler)(workers, -1, "Background Workers", "BackgroundWorker");
    // m_Initialized stays false here, so ScheduleJob hands out empty fences and
    // ExecuteMainThreadJobs returns at once.
    if (m_Queue == nullptr)
    {
        ErrorString("BackgroundJobQueue: out of memory starting the workers");
        return false;
    }
    m_Queue->SetThreadPriority(kLowestPriority);
    m_Initialized = true;
    return true;
}

void BackgroundJobQueue::Cleanup()
{
    if (!m_Initialized)
        return;
    m_Queue->Shutdown(kJobQueueStopNow);
    QuarnDelete(m_Queue, kMemJobScheduler);
    m_Queue = nullptr;
    m_Initialized = false;
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    if (!m_Initialized)
        return;
    dynamic_array<MainThreadJob> taken(kMemDynamicArray);
    {
        AutoLock lock(m_MainThreadJobsMutex);
        if (m_MainThreadJobs.empty())
            return;
        // Swapping empties the shared list under the lock, and the callbacks then run without it,
        // so one may call ScheduleMainThreadJob without deadlocking. What it adds waits for the
        // next call: if A queues C while A and B are being run, this call runs A and B, and the
        // next one runs C.
        std::swap(taken, m_MainThreadJobs);
    }
    for (const MainThreadJob& job : taken)
        job.callback(job.userData);
}

JobFence BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData)
{
    if (!m_Initialized || function == nullptr)
        return JobFence{};
    return m_Queue->ScheduleJob(function, userData, nullptr, 0, 0);
}

void BackgroundJobQueue::ScheduleMainThreadJob(MainThreadCallback callback, void* userData)
{
    if (callback == nullptr)
        return;
    // The lock lets worker jobs add callbacks while the main thread is taking the list.
    AutoLock lock(m_MainThreadJobsMutex);
    if (!m_MainThreadJobs.push_back(MainThreadJob{callback, userData}))
        ErrorString("BackgroundJobQueue: out of memory queueing a main-thread job");
}

BackgroundJobQueue& GetBackgroundJobQueue()
{
    // Held across the test and the creation, so two first callers cannot each make a queue.
    AutoLock lock(gInstanceLock);
    if (gInstance == nullptr)
        gInstance = QUARN_NEW(BackgroundJobQueue, kMemJobScheduler)();
    return *gInstance;
}

// Unlike GetBackgroundJobQueue, this never creates the queue: it returns null before first use and
// after DestroyInstance, which suits callers that must not start workers.
BackgroundJobQueue* GetBackgroundJobQueuePtr()
{
    AutoLock lock(gInstanceLock);
    return gInstance;
}
