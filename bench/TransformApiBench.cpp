// `transform.position = transform.position + v` as a script method runs it through the engine API (the
// generated members over the internal calls, bound when the image was sealed) on a transform three levels
// deep, beside the same step in C++ on the native transform.
#include <benchmark/benchmark.h>

#include "Platform/Tollan/Runtime.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/ScriptingClassSource.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
ScriptingClassPtr ClassForClassID(ClassIDType classID)
{
    return classID == Quarn::Transform::kClassID ? QuarnEngine::Transform::ManagedClass() : nullptr;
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
    RegisterCoreBindings();
    RegisterEngineApiImage();
    SetScriptingClassSource(&kClassSource);
}

/// The deepest transform of a chain of three game objects, each moved and scaled a little.
Quarn::Transform* MakeChain()
{
    Quarn::Transform* parent = nullptr;
    Quarn::Transform* transform = nullptr;
    for (int i = 0; i < 3; ++i)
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

/// What a translated script method compiles to: read the property, add, write the property.
__attribute__((noinline)) void Step(QuarnEngine::Transform* transform, QuarnEngine::Vector3 v)
{
    const QuarnEngine::Vector3 p = transform->get_position();
    transform->set_position(QuarnEngine::Vector3{p.x + v.x, p.y + v.y, p.z + v.z});
}

void NativeRoundTrip(benchmark::State& state)
{
    SetUpRuntime();
    Quarn::Transform* transform = MakeChain();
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
    Quarn::Transform* native = MakeChain();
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
