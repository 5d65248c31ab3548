// The world-position getter as scripts reach it, through the internal-call pointer that the managed wrapper
// looks up once by its full text, beside the direct Transform::GetPosition on the same transform; for a root
// transform and for one four levels deep.
#include <benchmark/benchmark.h>

#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "bench/TransformBindingBenchClasses.h"
#include "bench/TransformChainBench.h"

namespace
{
using GetPositionCall = void (*)(ScriptingObjectPtr, Vector3f*);

/// Transforms have the benchmark image's managed Transform; nothing else has a managed class.
void SetUpRuntime()
{
    StartTransformBenchRuntime([] { bench_bindings::GetTransformBindingBenchClasses(); },
                               TransformOnlyClassSource<bench_bindings::Transform::ManagedClass>());
}

void DirectGetPosition(benchmark::State& state)
{
    SetUpRuntime();
    Quarn::Transform* transform = MakeTransformChain(state.range(0));
    for (auto _ : state)
    {
        Vector3f position = transform->GetPosition();
        benchmark::DoNotOptimize(position);
    }
}

void BindingGetPosition(benchmark::State& state)
{
    SetUpRuntime();
    Quarn::Transform* transform = MakeTransformChain(state.range(0));
    // The twin is held by the transform's GC handle; the pointer is looked up once, as a wrapper caches it.
    ScriptingObjectPtr twin = GetOrCreateScriptingWrapper(transform);
    auto getPosition = reinterpret_cast<GetPositionCall>(const_cast<void*>(
        FindInternalCall("QuarnEngine.Transform::INTERNAL_get_position(QuarnEngine.Vector3&)")));
    if (twin == nullptr || getPosition == nullptr)
    {
        state.SkipWithError("no twin or no binding");
        return;
    }
    for (auto _ : state)
    {
        Vector3f position;
        getPosition(twin, &position);
        benchmark::DoNotOptimize(position);
    }
}
} // namespace

BENCHMARK(DirectGetPosition)->Arg(1)->Arg(4);
BENCHMARK(BindingGetPosition)->Arg(1)->Arg(4);
BENCHMARK_MAIN();
