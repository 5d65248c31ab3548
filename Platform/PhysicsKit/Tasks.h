// The kit's tasks and the dispatcher that runs them: a scene's step is a task handed to the dispatcher,
// which runs it on a worker or inline, and ends by running the caller's completion task.
#pragma once

#include <cstdint>

namespace PhysicsKit
{
class Task
{
public:
    virtual ~Task() = default;
    virtual void Run() = 0;
    /// Called once after Run; the task may hand itself back to a pool here.
    virtual void Release() {}
    virtual const char* GetName() const = 0;
};

class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    /// Runs the task (Run, then Release) now or later on any thread.
    virtual void SubmitTask(Task& task) = 0;
    virtual uint32_t GetWorkerCount() const = 0;
};
} // namespace PhysicsKit
