// Resuming 10000 coroutines that yield null, through the delayed-call pass after Update, per resume; beside
// a direct invocation of the same MoveNext on the same 10000 enumerators. The resume adds the get_Current
// call, the queue entry of the next frame and the record's reference counting.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Runtime.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/Coroutines/Coroutine.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "bench/CoroutineBenchClasses.h"
#include "bench/ObjectBenchRuntime.h"

using namespace bench_coroutines;

// Measures what the engine's coroutine machinery adds to a bare MoveNext call. The main function
// brings up the object and scripting runtimes, creates the managers and one behaviour, and leaves
// them in gSetup, which both benchmarks read. CoroutineResume starts its coroutines on that
// behaviour, then advances the frame count and runs the delayed-call pass in each iteration.
// DirectMoveNext resolves the method once and invokes it on each enumerator itself. NullYielder
// never finishes, so the same objects serve a whole run.
bool NullYielder::MoveNext()
{
    ++steps;
    return true;
}
tollan::Object* NullYielder::get_Current()
{
    return nullptr;
}
void NullYielder::Reset()
{
    steps = 0;
}

namespace
{
constexpr int kCoroutines = 10000;

// The pointers stay null until main fills them, which it does before running the benchmarks.
struct Setup
{
    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
    MonoManager* scripting = nullptr;
    MonoBehaviour* behaviour = nullptr;
};
Setup gSetup;

// Appends one handle per enumerator to `handles`, in the same order. The caller frees them once
// its timed loop is over.
std::vector<ScriptingObjectPtr> NewEnumerators(std::vector<ScriptingGCHandle>& handles)
{
    std::vector<ScriptingObjectPtr> enumerators;
    for (int i = 0; i < kCoroutines; ++i)
    {
        enumerators.push_back(NewScriptingObject(GetCoroutineBenchClasses().NullYielder));
        // The handle is taken before the next object is allocated, so no enumerator is left
        // without one across an allocation.
        handles.push_back(NewScriptingGCHandle(enumerators.back()));
    }
    return enumerators;
}

void CoroutineResume(benchmark::State& state)
{
    std::vector<ScriptingGCHandle> handles;
    for (ScriptingObjectPtr enumerator : NewEnumerators(handles))
        CreateCoroutine(*gSetup.behaviour, enumerator, nullptr);
    // Counting goes on from the manager's current frame: with a count of 5, the first timed pass
    // runs as frame 6. A resumed coroutine queues itself for the next frame, so each pass needs a
    // new frame number.
    int32_t frame = gSetup.time->GetFrameCount();
    for (auto _ : state)
    {
        gSetup.time->SetFrameCount(++frame);
        gSetup.delayed->Update(kDelayedCallUpdate);
    }
    state.SetItemsProcessed(state.iterations() * kCoroutines);
    // MoveNext never returns false, so the coroutines do not end by themselves. The library may
    // call this function several times, and left running they would add to the next call's load.
    StopAllCoroutines(*gSetup.behaviour);
    for (ScriptingGCHandle handle : handles)
        FreeScriptingGCHandle(handle);
}

void DirectMoveNext(benchmark::State& state)
{
    std::vector<ScriptingGCHandle> handles;
    std::vector<ScriptingObjectPtr> enumerators = NewEnumerators(handles);
    // One lookup serves all the objects because they share a class, and it stays outside the timed
    // loop.
    ScriptingMethodPtr moveNext = GetScriptingVirtualMethod(
        enumerators[0], gSetup.scripting->GetCoreScriptingClasses().iEnumeratorMoveNext);
    for (auto _ : state)
    {
        for (ScriptingObjectPtr enumerator : enumerators)
        {
            // The invocation is built anew for each call, so its setup is part of the measured
            // cost.
            ScriptingInvocation invocation(moveNext);
            invocation.object = enumerator;
            invocation.objectInstanceIDContextForException = gSetup.behaviour->GetInstanceID();
            ScriptingExceptionPtr exception = nullptr;
            benchmark::DoNotOptimize(invocation.InvokeBool(exception));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCoroutines);
    for (ScriptingGCHandle handle : handles)
        FreeScriptingGCHandle(handle);
}

// The time shown is for a whole pass, the item rate for single resumes: 500 us per pass would be
// 50 ns each.
BENCHMARK(CoroutineResume)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectMoveNext)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Removes the flags the library knows from argv, so whatever is left over counts as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    StartObjectBenchRuntime();
    if (tollan::InitRuntime("Coroutine Bench Domain") == nullptr)
        return 1;
    GetCoroutineBenchClasses();
    InitManagerContext();
    gSetup.time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gSetup.delayed = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gSetup.scripting =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kTimeManagerSlot, gSetup.time);
    SetManagerInSlot(kDelayedCallManagerSlot, gSetup.delayed);
    InstallTimeManagerClockSource();
    // The manager's class source finds the core library's classes (the engine's own are not needed here).
    gSetup.scripting->GetAssemblyNames().emplace_back("CoroutineBench.dll");
    // The assembly name must be in the list before loading, and the class lookup follows the load.
    // DirectMoveNext depends on the MoveNext entry checked below.
    gSetup.scripting->LoadAssemblies();
    LookUpCoreScriptingClasses(gSetup.scripting->GetCoreScriptingClasses());
    if (gSetup.scripting->GetCoreScriptingClasses().iEnumeratorMoveNext == nullptr)
        return 1;
    gSetup.behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopObjectBenchRuntime();
    tollan::ShutdownRuntime();
    return 0;
}
