// The shadow casters' draw order: SortShadowCasterItems over 2000 caster items with random keys, on the calling
// thread alone and with up to four sort jobs on 1, 2 and 4 workers, beside std::sort of the same items by key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Shadows/ShadowCasterSort.h"

namespace
{
constexpr int kItems = 2000;

/// The same 2000 items every run: keys spread over the four fields the renderer fills.
const std::vector<ShadowCasterSortItem>& Items()
{
    static const std::vector<ShadowCasterSortItem> items = []
    {
        std::mt19937 random(89);
        std::uniform_int_distribution<uint32_t> shader(0, 31), batch(0, 255);
        std::uniform_real_distribution<float> depth(0.0f, 1.0f);
        std::vector<ShadowCasterSortItem> list(kItems);
        for (int i = 0; i < kItems; ++i)
            list[size_t(i)] = ShadowCasterSortItem{
                MakeShadowCasterSortKey(i % 17 == 0, shader(random), uint16_t(batch(random)), depth(random)),
                int32_t(i), int64_t(i)};
        return list;
    }();
    return items;
}

/// The peer: the standard library's sort of the same items by key.
void BM_ShadowCasterSort_StdSort(benchmark::State& state)
{
    std::vector<ShadowCasterSortItem> items;
    for (auto _ : state)
    {
        state.PauseTiming();
        items = Items();
        state.ResumeTiming();
        std::sort(items.begin(), items.end(),
                  [](const ShadowCasterSortItem& a, const ShadowCasterSortItem& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}
BENCHMARK(BM_ShadowCasterSort_StdSort)->Unit(benchmark::kMicrosecond);

/// The caster sort with `state.range(0)` job workers (0: no job system, the calling thread alone).
void BM_ShadowCasterSort_Quarn(benchmark::State& state)
{
    const int workers = int(state.range(0));
    if (workers > 0)
    {
        SetProcessorCountOverride(workers + 1);
        CreateJobSystem();
    }
    std::vector<ShadowCasterSortItem> items;
    int32_t jobs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        items = Items();
        state.ResumeTiming();
        jobs = SortShadowCasterItems(items.data(), int32_t(items.size()));
        benchmark::DoNotOptimize(items.data());
    }
    if (workers > 0)
    {
        DestroyJobSystem();
        ClearProcessorCountOverride();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
    state.counters["workers"] = double(workers);
    state.counters["jobs"] = double(jobs);
}
BENCHMARK(BM_ShadowCasterSort_Quarn)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
