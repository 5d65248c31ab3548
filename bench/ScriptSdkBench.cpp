// The script SDK's costs. An Update pass over 10000 behaviours whose body reads a transform through its checked
// field and adds with the value operators, beside the same body through the raw pointer, once with the same
// operators and once with the sums written out, over the same objects through the same dispatch; the same
// engine call through the 10000 checked fields beside it through their raw pointers, called from C++ (the check
// alone). And one step of 10000 coroutines written as C++20 functions beside the same step as a hand-written
// MoveNext, each resumed as the engine resumes an enumerator (its MoveNext through the runtime).
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "ScriptingAPI/SDK/Script.h"
#include "bench/ScriptSdkBenchClasses.h"
#include "bench/TransformChainBench.h"

using namespace bench_sdk;
using namespace QuarnEngine;

void Mover::Update()
{
    travelled += target->get_localPosition() * 0.5f;
}

void Mover::UpdateRawWithOperators()
{
    travelled += target.Get()->get_localPosition() * 0.5f;
}

void Mover::UpdateUnchecked()
{
    const Vector3 p = target.Get()->get_localPosition();
    travelled = Vector3{travelled.x + p.x * 0.5f, travelled.y + p.y * 0.5f, travelled.z + p.z * 0.5f};
}

tollan::Object* Mover::Steps()
{
    for (;;)
    {
        ++steps;
        co_yield nullptr;
    }
}

bool HandSteps::MoveNext()
{
    ++owner->steps;
    return true;
}
tollan::Object* HandSteps::get_Current()
{
    return nullptr;
}
void HandSteps::Reset() {}

namespace
{
constexpr int kCount = 10000;

void RegisterImages()
{
    RegisterEngineApiImage();
    GetScriptSdkBenchClasses();
}

struct Objects
{
    std::vector<Mover*> movers;
    std::vector<tollan::Object*> functionSteps, handSteps;
    std::vector<uint32_t> handles;
};

Objects& Made()
{
    static Objects* objects = [] {
        StartTransformBenchRuntime(RegisterImages, TransformOnlyClassSource<Transform::ManagedClass>());
        auto* made = new Objects;
        for (int i = 0; i < kCount; ++i)
        {
            auto* mover = static_cast<Mover*>(static_cast<void*>(tollan::NewObject(Mover::ManagedClass())));
            mover->target = static_cast<Transform*>(GetOrCreateScriptingWrapper(MakeTransformChain(1)));
            made->movers.push_back(mover);
            made->handles.push_back(tollan::NewGCHandle(mover));
            tollan::Object* function = mover->Steps();
            auto* hand = static_cast<HandSteps*>(static_cast<void*>(tollan::NewObject(HandSteps::ManagedClass())));
            hand->owner = mover;
            made->functionSteps.push_back(function);
            made->handSteps.push_back(hand);
            made->handles.push_back(tollan::NewGCHandle(function));
            made->handles.push_back(tollan::NewGCHandle(hand));
        }
        return made;
    }();
    return *objects;
}

/// Calls the parameterless method on each object through the runtime, as the engine calls a script method.
void CallEach(const std::vector<tollan::Object*>& objects, const tollan::Method* method)
{
    for (tollan::Object* object : objects)
    {
        tollan::Object* exception = nullptr;
        benchmark::DoNotOptimize(tollan::Invoke(tollan::GetVirtualMethod(object, method), object, nullptr, &exception));
    }
}

std::vector<tollan::Object*> AsObjects(const std::vector<Mover*>& movers)
{
    return std::vector<tollan::Object*>(movers.begin(), movers.end());
}

void UpdatePass(benchmark::State& state, const char* name)
{
    const std::vector<tollan::Object*> movers = AsObjects(Made().movers);
    const tollan::Method* method = tollan::FindMethod(Mover::ManagedClass(), name, 0);
    for (auto _ : state)
        CallEach(movers, method);
    state.SetItemsProcessed(state.iterations() * kCount);
}

void SdkUpdatePass(benchmark::State& state)
{
    UpdatePass(state, "Update");
}

void UncheckedUpdatePass(benchmark::State& state)
{
    UpdatePass(state, "UpdateUnchecked");
}

void RawWithOperatorsUpdatePass(benchmark::State& state)
{
    UpdatePass(state, "UpdateRawWithOperators");
}

/// The targets' local positions summed, each read through the field as `read` takes it.
template <class Read>
void FieldCalls(benchmark::State& state, Read read)
{
    const std::vector<Mover*>& movers = Made().movers;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (Mover* mover : movers)
            sum += read(*mover).x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void CheckedFieldCalls(benchmark::State& state)
{
    FieldCalls(state, [](Mover& mover) { return mover.target->get_localPosition(); });
}

void RawFieldCalls(benchmark::State& state)
{
    FieldCalls(state, [](Mover& mover) { return mover.target.Get()->get_localPosition(); });
}

void CoroutineStep(benchmark::State& state, const std::vector<tollan::Object*>& enumerators)
{
    const tollan::Method* moveNext = tollan::FindMethod(tollan::GetCoreClasses().iEnumerator, "MoveNext", 0);
    for (auto _ : state)
        CallEach(enumerators, moveNext);
    state.SetItemsProcessed(state.iterations() * kCount);
}

void FunctionCoroutineStep(benchmark::State& state)
{
    CoroutineStep(state, Made().functionSteps);
}

void HandWrittenMoveNextStep(benchmark::State& state)
{
    CoroutineStep(state, Made().handSteps);
}

BENCHMARK(SdkUpdatePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(UncheckedUpdatePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawWithOperatorsUpdatePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckedFieldCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawFieldCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(FunctionCoroutineStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandWrittenMoveNextStep)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
