// The managed runtime's hot paths beside their plain C++ counterparts, in one run: allocating a 32-byte
// managed object (collector included) against malloc and free; calling an empty managed method through the
// engine's ScriptingInvocation and through the runtime's invoke; a virtual call through its slot (a chain of
// four classes) and an interface call against a C++ virtual call; List<int> and Dictionary<int,int> of
// 100000 items against std::vector and std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Runtime.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "bench/TollanBenchClasses.h"

using namespace bench_classes;

// The empty bodies hold an empty asm statement so that no call is dropped as having no effect.
void EmptyBehaviour::Update()
{
    asm volatile("");
}
void Level0::Tick()
{
    asm volatile("");
}
// The name differs from Tick, so C++ itself sees no override here; which body runs is decided by
// the managed runtime's dispatch.
void Level1::Tick1()
{
    asm volatile("");
}
void Level2::Tick2()
{
    asm volatile("");
}
void Level3::Tick3()
{
    asm volatile("");
}
void Ticker::Step()
{
    asm volatile("");
}

namespace
{
// Ties the managed object to the literal 32 in MallocFree32; if Payload changed size, the two
// would no longer allocate the same amount.
static_assert(sizeof(Payload) == 32, "the benchmark allocates 32-byte objects");

// The C++ counterpart of the managed chain, also four classes deep. The destructor is virtual
// because CppVirtualCall deletes a CppLevel3 through a CppLevel0 pointer, and noinline keeps each
// body a real call.
struct CppLevel0
{
    virtual ~CppLevel0() = default;
    __attribute__((noinline)) virtual void Tick() { asm volatile(""); }
};
struct CppLevel1 : CppLevel0
{
    __attribute__((noinline)) void Tick() override { asm volatile(""); }
};
struct CppLevel2 : CppLevel1
{
    __attribute__((noinline)) void Tick() override { asm volatile(""); }
};
struct CppLevel3 : CppLevel2
{
    __attribute__((noinline)) void Tick() override { asm volatile(""); }
};

// Large enough that a sum needs 64 bits: 0 to 99999 adds up to 4999950000, past the int32_t limit
// of 2147483647. The dictionary keys still fit, the largest being 99999 * 7 = 699993.
constexpr int32_t kItems = 100000;

void ManagedAllocation32(benchmark::State& state)
{
    tollan::Class* klass = Payload::ManagedClass();
    // Nothing frees the objects. Each is dropped at once and left to the collector, whose work
    // therefore falls inside the measured time.
    for (auto _ : state)
        benchmark::DoNotOptimize(tollan::NewObject(klass));
    state.SetItemsProcessed(state.iterations());
}

void MallocFree32(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* block = std::malloc(32);
        // A register-only barrier: the block must not be optimised away, and no stack slot is involved.
        asm volatile("" : : "r"(block) : "memory");
        std::free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

void ManagedInvokeEmpty(benchmark::State& state)
{
    tollan::Object* behaviour = tollan::NewObject(EmptyBehaviour::ManagedClass());
    // The lookup by name happens once, outside the loop, so only the invocation is timed. Update
    // takes no arguments, hence the nullptr passed below.
    tollan::Method* update = tollan::FindMethod(EmptyBehaviour::ManagedClass(), "Update");
    tollan::Object* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(tollan::Invoke(update, behaviour, nullptr, &exception));
    // Using the pointer after the loop keeps the local alive across all iterations.
    benchmark::DoNotOptimize(behaviour);
    state.SetItemsProcessed(state.iterations());
}

void ScriptingInvocationEmpty(benchmark::State& state)
{
    // Built once and invoked repeatedly, as a behaviour's update call is.
    ScriptingInvocationNoArgs invocation(tollan::FindMethod(EmptyBehaviour::ManagedClass(), "Update"));
    // The invocation is bound to the method at construction and to its target here, so the target
    // has to be set before the first Invoke.
    invocation.object = tollan::NewObject(EmptyBehaviour::ManagedClass());
    ScriptingExceptionPtr exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke(exception));
    benchmark::DoNotOptimize(invocation.object);
    state.SetItemsProcessed(state.iterations());
}

void ManagedVirtualThroughSlot(benchmark::State& state)
{
    auto* target = static_cast<Level0*>(tollan::NewObject(Level3::ManagedClass()));
    for (auto _ : state)
    {
        // The compiler must assume the pointer may have changed, so it cannot work out the target
        // once and reuse it across iterations.
        benchmark::DoNotOptimize(target);
        target->VirtualTick();
    }
    state.SetItemsProcessed(state.iterations());
}

void ManagedInterfaceCall(benchmark::State& state)
{
    tollan::Object* target = tollan::NewObject(Ticker::ManagedClass());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(target);
        // The call names the interface, and the object is passed as an argument, so the
        // implementation has to be found from the object.
        ITicker::Step(target);
    }
    state.SetItemsProcessed(state.iterations());
}

void ManagedVirtualThroughInvoke(benchmark::State& state)
{
    // What the engine does for a script's override: find the implementation, then invoke it.
    tollan::Object* target = tollan::NewObject(Level3::ManagedClass());
    const tollan::Method* tick = tollan::FindMethod(Level0::ManagedClass(), "Tick");
    tollan::Object* exception = nullptr;
    // GetVirtualMethod sits inside the loop on purpose of the measurement: the method is Level0's
    // while the object is a Level3, and resolving one against the other is part of each call's
    // cost.
    for (auto _ : state)
        benchmark::DoNotOptimize(tollan::Invoke(tollan::GetVirtualMethod(target, tick), target, nullptr, &exception));
    state.SetItemsProcessed(state.iterations());
}

void CppVirtualCall(benchmark::State& state)
{
    std::unique_ptr<CppLevel0> behaviour = std::make_unique<CppLevel3>();
    CppLevel0* target = behaviour.get();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(target); // keeps the call virtual
        target->Tick();
    }
    state.SetItemsProcessed(state.iterations());
}

void StdFunctionCall(benchmark::State& state)
{
    int calls = 0;
    // The lambda holds a reference to calls, so the counter has to outlive the function object.
    // Incrementing it gives the body a visible effect without an asm statement.
    std::function<void()> update = [&calls] { ++calls; };
    for (auto _ : state)
    {
        // Hides the stored callable from the optimizer, which could otherwise see the lambda and
        // inline it.
        benchmark::DoNotOptimize(update);
        update();
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations());
}

void ManagedListAddIndex(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new list per iteration, with no capacity asked for, so growing it is part of the
        // measurement, as it is for the vector.
        tollan::List<int32_t>* list = tollan::List<int32_t>::New();
        for (int32_t i = 0; i < kItems; ++i)
            list->Add(i);
        int64_t sum = 0;
        for (int32_t i = 0; i < kItems; ++i)
            sum += list->GetItem(i);
        benchmark::DoNotOptimize(sum);
    }
    // An item is one Add plus one GetItem, so the time per item covers both passes. The other
    // three container benchmarks count the same way.
    state.SetItemsProcessed(state.iterations() * kItems);
}

void StdVectorAddIndex(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The vector is destroyed at the end of each iteration, so releasing its memory is timed
        // too.
        std::vector<int32_t> list;
        for (int32_t i = 0; i < kItems; ++i)
            list.push_back(i);
        int64_t sum = 0;
        // The at call checks the index, unlike operator[].
        for (int32_t i = 0; i < kItems; ++i)
            sum += list.at(static_cast<size_t>(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void ManagedDictionaryInsertLookup(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto* map = tollan::Dictionary<int32_t, int32_t>::New();
        // Multiplying by 7 spreads the keys out as 0, 7, 14 and so on, while keeping them
        // distinct, so no Add meets a duplicate.
        for (int32_t i = 0; i < kItems; ++i)
            map->Add(i * 7, i);
        int64_t sum = 0;
        for (int32_t i = 0; i < kItems; ++i)
            sum += map->GetItem(i * 7);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void StdUnorderedMapInsertLookup(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unordered_map<int32_t, int32_t> map;
        for (int32_t i = 0; i < kItems; ++i)
            map.emplace(i * 7, i);
        int64_t sum = 0;
        // A missing key would make at throw, where operator[] would quietly insert a zero and
        // change the map being measured.
        for (int32_t i = 0; i < kItems; ++i)
            sum += map.at(i * 7);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

BENCHMARK(ManagedAllocation32);
BENCHMARK(MallocFree32);
BENCHMARK(ScriptingInvocationEmpty);
BENCHMARK(ManagedInvokeEmpty);
BENCHMARK(ManagedVirtualThroughSlot);
BENCHMARK(ManagedInterfaceCall);
BENCHMARK(ManagedVirtualThroughInvoke);
BENCHMARK(CppVirtualCall);
BENCHMARK(StdFunctionCall);
BENCHMARK(ManagedListAddIndex);
BENCHMARK(StdVectorAddIndex);
BENCHMARK(ManagedDictionaryInsertLookup);
BENCHMARK(StdUnorderedMapInsertLookup);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever is left is a mistake. The check
    // comes before the runtime starts, so this exit has nothing to shut down.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (tollan::InitRuntime("Tollan Bench Domain") == nullptr)
        return 1;
    // Called for its effect, since the result is dropped. It has to follow InitRuntime and come
    // before the benchmarks, which ask for the managed classes.
    GetTollanBenchClasses();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The runtime goes down last, once no benchmark can touch a managed object any more.
    tollan::ShutdownRuntime();
    return 0;
}
