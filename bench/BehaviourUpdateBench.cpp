// One update pass over 10000 registered behaviours through BehaviourManager, side by side with a plain loop
// of virtual Update calls over the same objects in the same order. The gap is the cost of the pass's
// change-tolerant walk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourManagers.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/RegisterAllClasses.h"

namespace
{
constexpr int kBehaviourCount = 10000;

/// A behaviour whose Update does a little work of its own, joined to BehaviourManager only.
class CountingBehaviour : public Behaviour
{
public:
    CountingBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    void Update() override { m_Counter += m_Step; }
    void RegisterWithManager() override { GetBehaviourManager()->AddBehaviour(m_Node, 0); }
    void UnregisterFromManager() override { m_Node.RemoveFromList(); }
    void ReleaseBeforeDestroy() override { m_Node.RemoveFromList(); }
    uint64_t Counter() const { return m_Counter; }

private:
    UpdateListNode m_Node;
    uint64_t m_Counter = 0;
    uint64_t m_Step = 1;
};

std::vector<Behaviour*> g_Behaviours;

void BehaviourManagerPass(benchmark::State& state)
{
    BehaviourManager& manager = *GetBehaviourManager();
    for (auto _ : state)
        manager.Update();
    benchmark::DoNotOptimize(static_cast<CountingBehaviour*>(g_Behaviours.back())->Counter());
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

void PlainVirtualLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (Behaviour* behaviour : g_Behaviours)
            behaviour->Update();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(static_cast<CountingBehaviour*>(g_Behaviours.back())->Counter());
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

BENCHMARK(BehaviourManagerPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainVirtualLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    CreateRuntimeStatics();
    InstallPlayerDrivers();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallClassInitializeCallbacks();

    // Allocated in creation order, as scene objects are, so both loops walk memory alike.
    g_Behaviours.reserve(kBehaviourCount);
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        void* memory = AllocateLabelled(sizeof(CountingBehaviour), 16, kMemBaseObject, kAllocateOptionNone, "", __LINE__);
        auto* behaviour = new (memory) CountingBehaviour(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(behaviour);
        behaviour->UpdateManagerMembership(true);
        g_Behaviours.push_back(behaviour);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (Behaviour* behaviour : g_Behaviours)
        Object::DeleteObject(behaviour);
    g_Behaviours.clear();
    Object::CallClassCleanupCallbacks();
    DestroyRuntimeStatics();
    GetMemoryManager().DetachCurrentThread();
    return 0;
}
