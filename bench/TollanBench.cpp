// The managed runtime's two hot paths beside their plain C++ counterparts: allocating a 32-byte managed
// object (collector included) against malloc and free, and calling an empty managed method (through the
// engine's ScriptingInvocation, as behaviours are called, and through the runtime's invoke alone) against a
// direct virtual call and a std::function call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Runtime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
/// A managed object of 32 bytes: the header and two fields.
struct Payload : tollan::Object
{
    int64_t first;
    int64_t second;
};
static_assert(sizeof(Payload) == 32, "the benchmark allocates 32-byte objects");

// The empty bodies hold an empty asm statement so that no call is dropped as having no effect.
struct EmptyBehaviour : tollan::Object
{
    void Update() { asm volatile(""); }
};

struct VirtualBehaviour
{
    virtual ~VirtualBehaviour() = default;
    virtual void Update() = 0;
};

struct EmptyVirtualBehaviour : VirtualBehaviour
{
    __attribute__((noinline)) void Update() override { asm volatile(""); }
};

tollan::Class* g_PayloadClass = nullptr;
tollan::Class* g_BehaviourClass = nullptr;
tollan::Method* g_Update = nullptr;

void ManagedAllocation32(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tollan::NewObject(g_PayloadClass));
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
    tollan::Object* behaviour = tollan::NewObject(g_BehaviourClass);
    tollan::Object* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(tollan::Invoke(g_Update, behaviour, nullptr, &exception));
    benchmark::DoNotOptimize(behaviour);
    state.SetItemsProcessed(state.iterations());
}

void ScriptingInvocationEmpty(benchmark::State& state)
{
    // Built once and invoked repeatedly, as a behaviour's update call is.
    ScriptingInvocationNoArgs invocation(g_Update);
    invocation.object = tollan::NewObject(g_BehaviourClass);
    ScriptingExceptionPtr exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke(exception));
    benchmark::DoNotOptimize(invocation.object);
    state.SetItemsProcessed(state.iterations());
}

void DirectVirtualCall(benchmark::State& state)
{
    std::unique_ptr<VirtualBehaviour> behaviour = std::make_unique<EmptyVirtualBehaviour>();
    VirtualBehaviour* target = behaviour.get();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(target); // keeps the call virtual
        target->Update();
    }
    state.SetItemsProcessed(state.iterations());
}

void StdFunctionCall(benchmark::State& state)
{
    EmptyBehaviour behaviour{};
    std::function<void()> update = [&behaviour] { behaviour.Update(); };
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(update);
        update();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ManagedAllocation32);
BENCHMARK(MallocFree32);
BENCHMARK(ScriptingInvocationEmpty);
BENCHMARK(ManagedInvokeEmpty);
BENCHMARK(DirectVirtualCall);
BENCHMARK(StdFunctionCall);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    if (tollan::InitRuntime("Tollan Bench Domain") == nullptr)
        return 1;
    tollan::Image* image = tollan::RegisterImage("TollanBench.dll");
    g_PayloadClass = tollan::ClassBuilder(image, "Bench", "Payload").Layout<Payload>();
    g_BehaviourClass = tollan::ClassBuilder(image, "Bench", "EmptyBehaviour").Layout<EmptyBehaviour>();
    g_Update = tollan::MethodBuilder(g_BehaviourClass, "Update").Invoker(&EmptyBehaviour::Update).Get();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tollan::ShutdownRuntime();
    return 0;
}
