// BackgroundJobQueue: the process's pool of low-priority worker threads "BackgroundWorker", one per
// processor, with a list of callbacks the main thread runs once per frame.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/Mutex.h"

class JobQueue;

class BackgroundJobQueue
{
public:
    using MainThreadCallback = void (*)(void* userData);

    /// Starts the workers.
    BackgroundJobQueue();
    /// Cleanup.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    /// Starts one worker per processor at the lowest priority; false when they run already.
    bool Initialize();
    /// Stops and frees the workers; nothing when they do not run.
    void Cleanup();
    /// Main thread, once per frame: runs the callbacks waiting so far, in the order they were added. Callbacks
    /// they add run in the next call.
    void ExecuteMainThreadJobs();

    /// Runs `function` on a worker; an empty fence when the workers do not run.
    JobFence ScheduleJob(JobFunction function, void* userData);
    /// Queues a callback for the next ExecuteMainThreadJobs; any thread.
    void ScheduleMainThreadJob(MainThreadCallback callback, void* userData);

    bool IsInitialized() const { return m_Initialized; }
    JobQueue* GetJobQueue() const { return m_Queue; }

private:
    struct MainThreadJob
    {
        MainThreadCallback callback;
        void* userData;
    };

    JobQueue* m_Queue = nullptr;
    dynamic_array<MainThreadJob> m_MainThreadJobs{kMemDynamicArray};
    Mutex m_MainThreadJobsMutex;
    bool m_Initialized = false;
};

/// The process's queue, created (and its workers started) on first call.
BackgroundJobQueue& GetBackgroundJobQueue();
/// The queue when it exists, else null.
BackgroundJobQueue* GetBackgroundJobQueuePtr();
