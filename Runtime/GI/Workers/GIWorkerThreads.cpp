/*
 * Runs the GI kit's per-thread tasks on a fixed set of threads and decides how many there should
 * be. Start makes one thread and one context per slot; Execute puts a task in each context,
 * signals start and waits for each done. Between phases the workers sleep on start, which Stop
 * also signals so that they can see the quit request. Each context is shared by one worker and the
 * thread that calls Execute, and the two semaphores alone order access to its task.
 */
#include "Runtime/GI/Workers/GIWorkerThreads.h"

#include <algorithm>
#include <new>

#include "Platform/Shell/Semaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GI/Settings/LightmapSettings.h"

// One worker's mailbox. It must outlive the thread, which uses it until it exits.
struct HLRTWorkerContext
{
    Thread* thread = nullptr;
    Glimmer::TaskProcessor* task = nullptr;
    Semaphore start;
    Semaphore done;
};

namespace giworkers
{
void RunWorkerTask(Glimmer::TaskProcessor& task)
{
    // A step is taken before the limiter is asked, so even a spent limiter lets one step through.
    while (Glimmer::WorkerStep(task.worker, task.threadIndex) &&
           (task.limiter == nullptr || !task.limiter->ShouldStop()))
    {
    }
}

void* WorkerMain(void* userData)
{
    HLRTWorkerContext& context = *static_cast<HLRTWorkerContext*>(userData);
    Thread& thread = *context.thread;
    // The priority (one step below normal) was given before the thread started: a running thread may not set
    // its own while its creator still applies it.
    ConsolePrintf("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(pthread_self()),
                  thread.GetPriority());
    while (!thread.IsQuitSignaled())
    {
        context.start.WaitForSignal();
        // Stop wakes the thread without a task, so quit is checked again before any work.
        if (thread.IsQuitSignaled())
            break;
        if (context.task != nullptr)
            RunWorkerTask(*context.task);
        context.task = nullptr;
        // The task and start must be cleared before done is signalled. Execute may return at once
        // and be called again, and a later reset would wipe out its new signal and leave the
        // worker asleep.
        context.start.Reset();
        context.done.Signal();
    }
    return nullptr;
}
} // namespace giworkers

int32_t CalculateGIWorkerThreadCount(int32_t processors)
{
    const LightmapSettings* settings = GetLightmapSettingsIfLoaded();
    const float usage = settings != nullptr ? float(settings->GetRuntimeCPUUsage()) : 25.0f;
    const float fraction = std::clamp(usage / 100.0f, 0.0f, 1.0f);
    // The cast drops the fraction: at 25 %, 8 processors give 2 and 6 give 1.5, thus 1.
    int32_t count = int32_t(float(processors) * fraction);
    if (count > processors)
        count = processors;
    if (count < 2)
        count = 1;
    return count;
}

HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(std::max(threadCount, 1))
{
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    Stop();
}

HLRTThreadGroup* HLRTThreadGroup::Create(int32_t threadCount)
{
    return QUARN_NEW(HLRTThreadGroup, kMemGI)(threadCount);
}

void HLRTThreadGroup::Release()
{
    QuarnDelete(this, kMemGI);
}

void HLRTThreadGroup::Start(void* /*userData*/)
{
    Stop();
    const size_t count = size_t(m_ThreadCount);
    // The new slots hold garbage until the loop below fills them.
    m_Threads.resize_uninitialized(count);
    m_Contexts.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        m_Threads[i] = QUARN_NEW(Thread, kMemGI)();
        m_Contexts[i] = QUARN_NEW(HLRTWorkerContext, kMemGI)();
    }
    ConsolePrintf("Setting up %d worker threads for realtime GI.\n", m_ThreadCount);
    for (size_t i = 0; i < count; ++i)
    {
        HLRTWorkerContext& context = *m_Contexts[i];
        context.task = nullptr;
        context.thread = m_Threads[i];
        context.start.Reset();
        m_Threads[i]->SetName("GIWorker");
        m_Threads[i]->SetPriority(kBelowNormalPriority);
        m_Threads[i]->Run(&giworkers::WorkerMain, &context, 0, -1);
    }
}

void HLRTThreadGroup::Stop()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr)
            continue;
        // The quit flag goes up before the wake, or the worker could find it unset and sleep
        // again.
        m_Threads[i]->SignalQuit();
        if (i < m_Contexts.size() && m_Contexts[i] != nullptr)
            m_Contexts[i]->start.Signal();
        m_Threads[i]->WaitForExit(1);
    }
    // Deletion waits until all threads are joined. The slots stay, set to null, so a second Stop
    // or an Execute after it passes over them.
    for (Thread*& thread : m_Threads)
    {
        if (thread != nullptr)
            QuarnDelete(thread, kMemGI);
        thread = nullptr;
    }
    for (HLRTWorkerContext*& context : m_Contexts)
    {
        if (context != nullptr)
            QuarnDelete(context, kMemGI);
        context = nullptr;
    }
}

void HLRTThreadGroup::Execute(Glimmer::TaskProcessor* tasks, const char* /*phaseName*/)
{
    // Before Start there are no contexts, so no task runs. Otherwise `tasks` must hold an entry
    // for each thread.
    const size_t count = std::min(size_t(m_ThreadCount), m_Contexts.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (m_Contexts[i] == nullptr)
            continue;
        m_Contexts[i]->task = &tasks[i];
        // Resetting done before the wake keeps a quick worker's signal from being lost.
        m_Contexts[i]->done.Reset();
        m_Contexts[i]->start.Signal();
    }
    for (size_t i = 0; i < count; ++i)
        if (m_Contexts[i] != nullptr)
            m_Contexts[i]->done.WaitForSignal();
}
