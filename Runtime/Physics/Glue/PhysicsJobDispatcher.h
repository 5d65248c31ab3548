// PhysicsJobDispatcher: runs each task of the physics kit as one job of the engine's job system (the task
// runs, then is released); its worker count is the job system's. Without a job system a task runs at once
// on the calling thread, so a step always completes.
#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/Tasks.h"

class PhysicsJobDispatcher final : public PhysicsKit::CpuDispatcher
{
public:
    /// Callable from any thread, also from inside a running task.
    void SubmitTask(PhysicsKit::Task& task) override;
    uint32_t GetWorkerCount() const override;
};
