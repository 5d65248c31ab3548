// The Glimmer kit's thread-group interface: the kit splits each phase of an update into one task per thread and
// hands the task list to a group the engine implements; each thread runs the kit's worker step until it
// reports no work left.
#pragma once

#include <cstdint>

namespace Glimmer
{
class Worker;

/// Stops a task early when it answers true; optional.
class ILimiter
{
public:
    virtual ~ILimiter() = default;
    virtual bool ShouldStop() = 0;
};

/// One thread's share of a phase.
struct TaskProcessor
{
    Worker* worker = nullptr;
    ILimiter* limiter = nullptr;
    int32_t threadIndex = 0;
};

/// Does one piece of the current phase's work on thread `threadIndex`; true while more work remains.
bool WorkerStep(Worker* worker, int32_t threadIndex);

class IThreadGroup
{
public:
    /// Destroys the group; the kit calls it when it destroys its worker.
    virtual void Release() = 0;
    virtual ~IThreadGroup() = default;
    /// Starts the threads; called on the kit's worker thread as it begins.
    virtual void Start(void* userData) = 0;
    /// Stops and joins the threads; called as the kit's worker thread ends.
    virtual void Stop() = 0;
    virtual int32_t GetNumThreads() const = 0;
    /// Runs task i on thread i and returns when every thread is done.
    virtual void Execute(TaskProcessor* tasks, const char* phaseName) = 0;
};
} // namespace Glimmer
