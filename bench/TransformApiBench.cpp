// `transform.position = transform.position + v` as a script method runs it through the engine API (the
// generated members over the internal calls, bound when the image was sealed) on a transform three levels
// deep, beside the same step in C++ on the native transform.
#include <benchmark/benchmark.h>

#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "bench/TransformChainBench.h"

namespace
{
void SetUpRuntime()
{
    StartTransformBenchRuntime(RegisterEngineApiImage,
                               TransformOnlyClassSource<QuarnEngine::Transform::ManagedClass>());
}

/// What a translated script method compiles to: read the property, add, write the property.
__attribute__((noinline)) void Step(QuarnEngine::Transform* transform, QuarnEngine::Vector3 v)
{
    const QuarnEngine::Vector3 p = transform->get_position();
    transform->set_position(QuarnEngine::Vector3{p.x + v.x, p.y + v.y, p.z + v.z});
}

void NativeRoundTrip(benchmark::State& state)
{
    SetUpRuntime();
    Quarn::Transform* transform = MakeTransformChain(3);
    const Vector3f v{0.0f, 0.0f, 0.0f};
    for (auto _ : state)
    {
        transform->SetPosition(transform->GetPosition() + v);
        benchmark::ClobberMemory();
    }
}

void ManagedRoundTrip(benchmark::State& state)
{
    SetUpRuntime();
    Quarn::Transform* native = MakeTransformChain(3);
    auto* transform = static_cast<QuarnEngine::Transform*>(GetOrCreateScriptingWrapper(native));
    if (transform == nullptr)
    {
        state.SkipWithError("no managed transform");
        return;
    }
    const QuarnEngine::Vector3 v{0.0f, 0.0f, 0.0f};
    for (auto _ : state)
    {
        Step(transform, v);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(NativeRoundTrip);
BENCHMARK(ManagedRoundTrip);
BENCHMARK_MAIN();
