/*
 * Runs the physics kit's tasks as engine jobs, or directly on the submitting thread when there is
 * no job queue.
 */
#include "Runtime/Physics/Glue/PhysicsJobDispatcher.h"

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
void RunTask(void* userData)
{
    auto* task = static_cast<PhysicsKit::Task*>(userData);
    task->Run();
    // Released last: the task must not be touched once this reference is given up.
    task->Release();
}
} // namespace

void PhysicsJobDispatcher::SubmitTask(PhysicsKit::Task& task)
{
    if (GetJobQueue() == nullptr)
    {
        RunTask(&task);
        return;
    }
    // Nobody waits on the job: its fence is dropped at once.
    JobFence fence;
    ScheduleJob(fence, &RunTask, &task, kJobFlagImmediate);
    fence.Clear();
}

uint32_t PhysicsJobDispatcher::GetWorkerCount() const
{
    return GetJobWorkerThreadCount();
}
