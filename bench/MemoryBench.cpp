// Labelled allocation against the system heap and mimalloc: a batch of eight
// blocks allocated and released in reverse order, per label, size and thread count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
constexpr int kBatch = 8;

// mimalloc's shared library replaces malloc when linked, so it is loaded
// locally and called by name: the malloc rows then measure the system heap.
struct Mimalloc
{
    Mimalloc()
    {
        handle = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr)
        {
            malloc = reinterpret_cast<void* (*)(size_t)>(dlsym(handle, "mi_malloc"));
            free = reinterpret_cast<void (*)(void*)>(dlsym(handle, "mi_free"));
        }
    }
    bool Available() const { return malloc != nullptr && free != nullptr; }
    void* handle = nullptr;
    void* (*malloc)(size_t) = nullptr;
    void (*free)(void*) = nullptr;
};

Mimalloc& GetMimalloc()
{
    static Mimalloc s_Mimalloc;
    return s_Mimalloc;
}

// Engine threads attach to the memory manager; benchmark worker threads do the same.
struct ThreadAttachment
{
    ThreadAttachment() : attached(!IsMainThread())
    {
        if (attached)
            GetMemoryManager().AttachCurrentThread(0);
    }
    ~ThreadAttachment()
    {
        if (attached)
            GetMemoryManager().DetachCurrentThread();
    }
    bool attached;
};

template <class Alloc, class Free> void RunBatches(benchmark::State& state, Alloc alloc, Free release)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = alloc(size);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = kBatch - 1; i >= 0; --i)
            release(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_Labelled(benchmark::State& state, MemoryLabel label)
{
    ThreadAttachment attachment;
    const size_t size = static_cast<size_t>(state.range(0));
    // Let the thread's temporary stack learn its size before measuring.
    void* warm[kBatch];
    for (int i = 0; i < kBatch; ++i)
        warm[i] = AllocateLabelled(size, 16, label, 0, "", __LINE__);
    for (int i = kBatch - 1; i >= 0; --i)
        FreeLabelled(warm[i], label);
    GetMemoryManager().MaintainThreadTempAllocator();

    RunBatches(
        state, [label](size_t n) { return AllocateLabelled(n, 16, label, 0, "", __LINE__); },
        [label](void* p) { FreeLabelled(p, label); });
}

void BM_Malloc(benchmark::State& state)
{
    RunBatches(state, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

void BM_Mimalloc(benchmark::State& state)
{
    Mimalloc& mi = GetMimalloc();
    if (!mi.Available())
    {
        state.SkipWithError("libmimalloc.so.2 could not be loaded");
        return;
    }
    RunBatches(state, [&mi](size_t n) { return mi.malloc(n); }, [&mi](void* p) { mi.free(p); });
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(16)->Range(16, 64 << 10)->Threads(1)->Threads(8)->UseRealTime();
}

BENCHMARK(BM_Malloc)->Apply(Sizes);
BENCHMARK(BM_Mimalloc)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Labelled, TempAlloc_1, kMemTempAlloc)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Labelled, TempJobAlloc_2, kMemTempJobAlloc)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Labelled, Default_5, kMemDefault)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Labelled, BaseObject_49, kMemBaseObject)->Apply(Sizes);
} // namespace

int main(int argc, char** argv)
{
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GetMemoryManager().MaintainAllocators(true);
    GetMemoryManager().DetachCurrentThread();
    return 0;
}
