// Job system against oneTBB and a serial loop: throughput of empty jobs, and a parallel for-each over
// 1M small items (one job per item beside TBB with one task per item, one job per range beside TBB's
// parallel_for with its own partitioning, and the plain loop).
#include <benchmark/benchmark.h>

#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <vector>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
// Pushes two workloads, empty jobs and a cheap update of a float array, through the job system,
// TBB and plain loops so that their item rates can be compared. The arrays are allocated outside
// the timed loops, and each timed iteration waits for its work before the next begins. All array
// benchmarks share Touch as their per-element work. main creates the job system before the
// benchmarks run, which Arena depends on because it takes its size from the worker count.
constexpr int kEmptyJobs = 1000;
constexpr uint32_t kItems = 1000000;

// The pointer is never dereferenced, so null is a valid argument; DoNotOptimize keeps the body
// from being compiled away.
void EmptyJob(void* data)
{
    benchmark::DoNotOptimize(data);
}

/// The same number of threads as the job system: its workers plus the waiting thread.
tbb::task_arena& Arena()
{
    // Built on the first call and then kept, so a later change in the worker count would not reach
    // it. With 3 workers the arena has 4 slots.
    static tbb::task_arena s_Arena(static_cast<int>(GetJobWorkerThreadCount()) + 1);
    return s_Arena;
}

void BM_EmptyJobs_Quarn(benchmark::State& state)
{
    std::vector<JobFence> fences(kEmptyJobs);
    for (auto _ : state)
    {
        // Everything is scheduled before the first wait; syncing inside this loop would let only
        // one job be in flight at a time.
        for (JobFence& fence : fences)
            ScheduleJob(fence, &EmptyJob, nullptr);
        for (JobFence& fence : fences)
            SyncJobFence(fence);
    }
    // Counts jobs rather than iterations: 50 iterations report 50,000 items.
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void BM_EmptyJobs_QuarnBatch(benchmark::State& state)
{
    std::vector<JobBatchEntry> entries(kEmptyJobs, JobBatchEntry{&EmptyJob, nullptr});
    for (auto _ : state)
    {
        // One fence covers the whole batch, where the benchmark above waits on one per job.
        JobFence fence;
        ScheduleJobBatch(fence, entries.data(), kEmptyJobs);
        SyncJobFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void BM_EmptyJobs_Tbb(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Running inside the arena holds both the tasks and the wait to its thread count. The
        // group must be waited for before it is destroyed.
        Arena().execute([] {
            tbb::task_group group;
            for (int i = 0; i < kEmptyJobs; ++i)
                group.run([] { benchmark::ClobberMemory(); });
            group.wait();
        });
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void BM_EmptyJobs_Serial(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kEmptyJobs; ++i)
            EmptyJob(&state);
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

struct Items
{
    std::vector<float> values = std::vector<float>(kItems, 1.0f);
    JobRange ranges[kMaxJobRanges];
};

inline void Touch(float& value)
{
    // Repeated passes approach 1000, where 1000 * 0.999 + 1 = 1000, so values stay bounded however
    // many iterations run.
    value = value * 0.999f + 1.0f;
}

void TouchOne(void* data, uint32_t index)
{
    Touch(static_cast<Items*>(data)->values[index]);
}

// Here the index picks a range, not an item: a range starting at 4096 with 4096 elements touches
// 4096 to 8191.
void TouchRange(void* data, uint32_t index)
{
    Items& items = *static_cast<Items*>(data);
    const JobRange& range = items.ranges[index];
    float* values = items.values.data();
    for (uint64_t i = range.startIndex, end = range.startIndex + range.elementCount; i < end; ++i)
        Touch(values[i]);
}

void BM_ForEach_QuarnPerItem(benchmark::State& state)
{
    Items items;
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &TouchOne, &items, kItems);
        // The jobs hold a pointer to the local items, so they must finish before it goes out of
        // scope.
        SyncJobFence(fence);
    }
    benchmark::DoNotOptimize(items.values.data());
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ForEach_QuarnRanges(benchmark::State& state)
{
    Items items;
    for (auto _ : state)
    {
        // Splitting is timed as part of the work. The returned count becomes the number of jobs,
        // one per filled range.
        const int32_t count = CalculateJobRanges(items.ranges, kItems, 4096);
        JobFence fence;
        ScheduleJobForEach(fence, &TouchRange, &items, static_cast<uint32_t>(count));
        SyncJobFence(fence);
    }
    benchmark::DoNotOptimize(items.values.data());
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ForEach_TbbParallelFor(benchmark::State& state)
{
    Items items;
    // The lambdas copy this pointer; it stays valid because the vector is never resized.
    float* values = items.values.data();
    for (auto _ : state)
    {
        Arena().execute([values] {
            tbb::parallel_for(tbb::blocked_range<uint32_t>(0, kItems), [values](const tbb::blocked_range<uint32_t>& r) {
                for (uint32_t i = r.begin(); i != r.end(); ++i)
                    Touch(values[i]);
            });
        });
    }
    benchmark::DoNotOptimize(items.values.data());
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ForEach_TbbPerItem(benchmark::State& state)
{
    // A grain of one item with the simple partitioner: one task per item, as the per-item job form.
    Items items;
    float* values = items.values.data();
    for (auto _ : state)
    {
        Arena().execute([values] {
            // The default partitioner may stop splitting early, even at a grain of one; the simple
            // one splits down to the grain.
            tbb::parallel_for(
                tbb::blocked_range<uint32_t>(0, kItems, 1),
                [values](const tbb::blocked_range<uint32_t>& r) {
                    for (uint32_t i = r.begin(); i != r.end(); ++i)
                        Touch(values[i]);
                },
                tbb::simple_partitioner());
        });
    }
    benchmark::DoNotOptimize(items.values.data());
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ForEach_Serial(benchmark::State& state)
{
    Items items;
    float* values = items.values.data();
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kItems; ++i)
            Touch(values[i]);
        // Makes the writes of each pass count as observed, so passes can't be merged or dropped.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(items.values.data());
    state.SetItemsProcessed(state.iterations() * kItems);
}

// Rates are based on wall time, since the calling thread's CPU time would leave out work done on
// other threads.
BENCHMARK(BM_EmptyJobs_Quarn)->UseRealTime();
BENCHMARK(BM_EmptyJobs_QuarnBatch)->UseRealTime();
BENCHMARK(BM_EmptyJobs_Tbb)->UseRealTime();
BENCHMARK(BM_EmptyJobs_Serial)->UseRealTime();
BENCHMARK(BM_ForEach_QuarnPerItem)->UseRealTime();
BENCHMARK(BM_ForEach_TbbPerItem)->UseRealTime();
BENCHMARK(BM_ForEach_QuarnRanges)->UseRealTime();
BENCHMARK(BM_ForEach_TbbParallelFor)->UseRealTime();
BENCHMARK(BM_ForEach_Serial)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    CreateJobSystem();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Teardown runs in reverse: the job system goes first, while this thread is still attached to
    // the memory manager.
    DestroyJobSystem();
    GetMemoryManager().MaintainAllocators(true);
    GetMemoryManager().DetachCurrentThread();
    return 0;
}
