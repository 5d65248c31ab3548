// CloudJobScheduler: a cloud service's private job queue with one worker thread, so that the service's file
// and request work runs off the main thread, one job at a time, in the order scheduled.
#pragma once

#include <atomic>

namespace QuarnEngine::CloudWebService
{
class ICloudJobScheduler
{
public:
    virtual ~ICloudJobScheduler() = default;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool ScheduleJob(void (*function)(void* data), void* data) = 0;
};
} // namespace QuarnEngine::CloudWebService

class JobQueue;

namespace QuarnEngine::CloudWebService
{
class CloudJobScheduler : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    /// Stop.
    ~CloudJobScheduler() override;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    /// Makes the queue and its worker ("Worker Thread"); false when already started.
    bool Start() override;
    /// Runs what is queued (and what those jobs queue), then ends the worker and frees the queue; false when
    /// not started.
    bool Stop() override;
    /// Queues `function(data)` on the worker (from the main thread or from a job on the worker); false
    /// (logged) when not started.
    bool ScheduleJob(void (*function)(void* data), void* data) override;

    bool IsStarted() const { return m_Started; }

private:
    bool m_Started = false;
    /// Read by jobs that schedule more; cleared once the worker has ended.
    std::atomic<JobQueue*> m_Queue{nullptr};
};
} // namespace QuarnEngine::CloudWebService
