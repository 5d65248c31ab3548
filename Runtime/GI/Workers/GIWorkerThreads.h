// The GI worker threads: the thread group the GI kit hands its per-thread tasks to (threads named "GIWorker"
// that sleep on semaphores between phases), and the number of them the lightmap settings' processor share allows.
#pragma once

#include <cstdint>

#include "Platform/GIKit/Threads/GlimmerThreadGroup.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class Thread;
struct HLRTWorkerContext;

/// floor(processors x m_RuntimeCPUUsage / 100) (25 % without LightmapSettings), at most `processors`, at least 1.
int32_t CalculateGIWorkerThreadCount(int32_t processors);

class HLRTThreadGroup : public Glimmer::IThreadGroup
{
public:
    /// `threadCount` below 1 counts as 1. Nothing runs until Start.
    explicit HLRTThreadGroup(int32_t threadCount);
    ~HLRTThreadGroup() override;
    HLRTThreadGroup(const HLRTThreadGroup&) = delete;
    HLRTThreadGroup& operator=(const HLRTThreadGroup&) = delete;

    /// Destroys and frees the group (label "GI").
    void Release() override;
    /// Stops any running threads, then starts GetNumThreads() fresh ones, logging the set-up line.
    void Start(void* userData) override;
    /// Asks each thread to quit, wakes and joins it; harmless when nothing runs.
    void Stop() override;
    int32_t GetNumThreads() const override { return m_ThreadCount; }
    void Execute(Glimmer::TaskProcessor* tasks, const char* phaseName) override;

    /// A group allocated with label "GI", as the kit's properties take it.
    static HLRTThreadGroup* Create(int32_t threadCount);

private:
    int32_t m_ThreadCount;
    dynamic_array<Thread*> m_Threads;
    dynamic_array<HLRTWorkerContext*> m_Contexts;
};
