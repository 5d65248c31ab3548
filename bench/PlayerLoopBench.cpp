// One PlayerLoop frame over the null device: empty (no objects, no modules), the empty frame without the
// director's nine hooks (the frame as it was before the director installed them), and with 10000 behaviours
// whose Update is empty, beside a plain loop of virtual Update calls over the same objects. The 10000-behaviour
// frame is measured against the plain loop plus the empty frame.
#include <benchmark/benchmark.h>

#include <new>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourManagers.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kBehaviourCount = 10000;

// A behaviour with an empty Update, so that a frame over many of them costs only the manager's
// walk and the virtual calls.
class EmptyBehaviour : public Behaviour
{
public:
    EmptyBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    void Update() override {}
    void RegisterWithManager() override { GetBehaviourManager()->AddBehaviour(m_Node, 0); }
    void UnregisterFromManager() override { m_Node.RemoveFromList(); }
    void ReleaseBeforeDestroy() override { m_Node.RemoveFromList(); }

private:
    // The list node lives inside the behaviour, so it has to leave the manager's list before the
    // behaviour's memory goes away; otherwise the list would keep a link into freed memory.
    UpdateListNode m_Node;
};

// Filled by main before the benchmarks run and emptied after them. The manager's frame and the
// plain loop work on these same objects.
std::vector<Behaviour*> g_Behaviours;

void SetBehavioursRegistered(bool registered)
{
    for (Behaviour* behaviour : g_Behaviours)
        behaviour->UpdateManagerMembership(registered);
}

void EmptyFrame(benchmark::State& state)
{
    // Sets the state it needs itself, since a filter on the command line can change which
    // benchmarks ran before.
    SetBehavioursRegistered(false);
    for (auto _ : state)
        PlayerLoop();
}

void EmptyFrameWithoutDirector(benchmark::State& state)
{
    SetBehavioursRegistered(false);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // `hooks` refers to the live table PlayerLoop uses, so the whole table is copied before any
    // entry is cleared and put back after the loop. Without that, benchmarks run later would also
    // lose the director.
    const PlayerLoopHooks saved = hooks;
    hooks.directorPrepareFrame = nullptr;
    hooks.directorFixedUpdate = nullptr;
    hooks.directorStage0 = hooks.directorStage1 = hooks.directorStage2 = hooks.directorStage3 = nullptr;
    hooks.directorStage4 = hooks.directorStage5 = hooks.directorStage6 = nullptr;
    for (auto _ : state)
        PlayerLoop();
    hooks = saved;
}

void FrameWith10000EmptyUpdates(benchmark::State& state)
{
    SetBehavioursRegistered(true);
    for (auto _ : state)
        PlayerLoop();
    // Taking the behaviours out again leaves the manager empty for whatever runs next and for the
    // teardown in main.
    SetBehavioursRegistered(false);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

void PlainVirtualUpdateLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (Behaviour* behaviour : g_Behaviours)
            behaviour->Update();
        // Makes the compiler assume memory was read and written, so the calls of one pass are not
        // merged with those of the next.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

BENCHMARK(EmptyFrame)->Unit(benchmark::kNanosecond);
BENCHMARK(EmptyFrameWithoutDirector)->Unit(benchmark::kNanosecond);
BENCHMARK(FrameWith10000EmptyUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainVirtualUpdateLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, and anything left over ends the program
    // here, before there is an engine to shut down.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    InstallPlayerDrivers();
    PlayerInitRuntime();
    InitializeEngineNoGraphics();
    InitializeEngineGraphics();
    GfxDevice* device = CreateNullGfxDevice();
    SetGfxDevice(device);
    auto* time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kTimeManagerSlot, time);

    // Allocated in creation order, as scene objects are, so both loops walk memory alike.
    g_Behaviours.reserve(kBehaviourCount);
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        // The object is built by placement new in labelled memory, with the same label passed to
        // its constructor, and gets its instance ID before anything else uses it.
        void* memory = AllocateLabelled(sizeof(EmptyBehaviour), 16, kMemBaseObject, kAllocateOptionNone, "", __LINE__);
        auto* behaviour = new (memory) EmptyBehaviour(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(behaviour);
        g_Behaviours.push_back(behaviour);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Teardown runs in the reverse order of the setup: behaviours, time manager slot, device,
    // engine, then runtime. The behaviours go first, while everything they were built on still
    // stands.
    for (Behaviour* behaviour : g_Behaviours)
        Object::DeleteObject(behaviour);
    g_Behaviours.clear();
    SetManagerInSlot(kTimeManagerSlot, nullptr);
    DestroyGfxDevice(device);
    CleanupEngine();
    PlayerCleanupRuntime();
    return 0;
}
