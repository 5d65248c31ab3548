// The world-position getter as scripts reach it, through the internal-call pointer that the managed wrapper
// looks up once by its full text, beside the direct Transform::GetPosition on the same transform; for a root
// transform and for one four levels deep.
#include <benchmark/benchmark.h>

#include "Platform/Tollan/Runtime.h"

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/InternalCalls.h"
#include "Runtime/Scripting/ScriptingClassSource.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "bench/TransformBindingBenchClasses.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
using GetPositionCall = void (*)(ScriptingObjectPtr, Vector3f*);

/// Transforms have the benchmark image's managed Transform; nothing else has a managed class.
ScriptingClassPtr ClassForClassID(ClassIDType classID)
{
    return classID == Quarn::Transform::kClassID ? bench_bindings::Transform::ManagedClass() : nullptr;
}
ScriptingClassPtr FindNoClass(const char*, const char*)
{
    return nullptr;
}
ScriptingImagePtr NoImage(int32_t)
{
    return nullptr;
}
const ScriptingClassSource kClassSource{&FindNoClass, &ClassForClassID, &NoImage};

void SetUpRuntime()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartObjectBenchRuntime();
    if (!tollan::IsRuntimeRunning())
        tollan::InitRuntime("TOLLAN Root Domain");
    bench_bindings::GetTransformBindingBenchClasses();
    SetScriptingClassSource(&kClassSource);
    RegisterCoreBindings();
}

/// The deepest transform of a chain of `depth` game objects, each moved and scaled a little.
Quarn::Transform* MakeChain(int64_t depth)
{
    Quarn::Transform* parent = nullptr;
    Quarn::Transform* transform = nullptr;
    for (int64_t i = 0; i < depth; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Link", "Transform", nullptr);
        transform = static_cast<Quarn::Transform*>(go->FindTransform());
        transform->SetLocalPosition(Vector3f{1.0f, 2.0f, 3.0f});
        transform->SetLocalScale(Vector3f{1.5f, 1.5f, 1.5f});
        if (parent != nullptr)
            transform->SetParent(parent, Quarn::kLocalPositionStays);
        parent = transform;
    }
    return transform;
}

void DirectGetPosition(benchmark::State& state)
{
    SetUpRuntime();
    Quarn::Transform* transform = MakeChain(state.range(0));
    for (auto _ : state)
    {
        Vector3f position = transform->GetPosition();
        benchmark::DoNotOptimize(position);
    }
}

void BindingGetPosition(benchmark::State& state)
{
    SetUpRuntime();
    Quarn::Transform* transform = MakeChain(state.range(0));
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
