#include "Runtime/Services/Cloud/CloudJobScheduler.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Logging/Log.h"

namespace QuarnEngine::CloudWebService
{
CloudJobScheduler::~CloudJobScheduler()
{
    Stop();
}

bool CloudJobScheduler::Start()
{
    if (m_Started)
        return false;
    JobQueue* queue = QUARN_NEW(JobQueue, kMemCloudService)(1, -1, "CloudJobScheduler", "Worker Thread");
    queue->SetThreadPriority(1);
    m_Queue.store(queue, std::memory_order_release);
    m_Started = true;
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!m_Started)
        return false;
    // The worker runs what is queued, and what those jobs queue, before it ends; only then does the queue go.
    JobQueue* queue = m_Queue.load(std::memory_order_acquire);
    queue->Shutdown(kJobQueueStopWhenIdle);
    m_Queue.store(nullptr, std::memory_order_release);
    QuarnDelete(queue, kMemCloudService);
    m_Started = false;
    return true;
}

bool CloudJobScheduler::ScheduleJob(void (*function)(void* data), void* data)
{
    // Scheduling on a stopped scheduler would reach no queue.
    JobQueue* queue = m_Queue.load(std::memory_order_acquire);
    if (queue == nullptr)
    {
        ErrorString("CloudJobScheduler: a job was scheduled while the scheduler is stopped; it is dropped");
        return false;
    }
    queue->ScheduleJob(function, data, nullptr, 0, 0);
    return true;
}
} // namespace QuarnEngine::CloudWebService
