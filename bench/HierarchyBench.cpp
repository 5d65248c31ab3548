// Hierarchy work on a chain of game objects with transforms, each hung below the previous one, at depths
// 1000, 8000 and 60000: hanging the whole chain together by SetParent (each call checks that the new parent
// is not below the transform), a position change of the top sent down the chain, and an activation pass
// over the chain (off and on again). Items are transforms; the chain is taken apart again outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "bench/ObjectBenchRuntime.h"
#include "bench/TransformChainBench.h"

namespace
{
/// Active game objects with a transform each, all roots.
std::vector<Quarn::Transform*> NewNodes(int64_t count)
{
    std::vector<Quarn::Transform*> nodes;
    nodes.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* transform = static_cast<Quarn::Transform*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(transform);
        go->SetActive(true);
        nodes.push_back(transform);
    }
    return nodes;
}

/// Takes the chain apart from the bottom up, where every step moves a transform without children.
void Unchain(const std::vector<Quarn::Transform*>& nodes)
{
    for (size_t i = nodes.size(); i-- > 1;)
        nodes[i]->SetParent(nullptr, Quarn::kLocalPositionStays);
}

void DeleteNodes(const std::vector<Quarn::Transform*>& nodes)
{
    for (Quarn::Transform* transform : nodes)
    {
        Quarn::GameObject* go = transform->GetGameObjectPtr();
        Object::DeleteObject(transform);
        Object::DeleteObject(go);
    }
}

void BuildChainBySetParent(benchmark::State& state)
{
    const std::vector<Quarn::Transform*> nodes = NewNodes(state.range(0));
    for (auto _ : state)
    {
        if (!ChainTransforms(nodes))
        {
            state.SkipWithError("a parent change was refused");
            break;
        }
        state.PauseTiming();
        Unchain(nodes);
        state.ResumeTiming();
    }
    DeleteNodes(nodes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void NotifyDownTheChain(benchmark::State& state)
{
    const std::vector<Quarn::Transform*> nodes = NewNodes(state.range(0));
    if (!ChainTransforms(nodes))
        state.SkipWithError("a parent change was refused");
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        nodes.front()->SetLocalPosition(Vector3f{x, 0.0f, 0.0f});
    }
    Unchain(nodes);
    DeleteNodes(nodes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ActivationPassOverTheChain(benchmark::State& state)
{
    const std::vector<Quarn::Transform*> nodes = NewNodes(state.range(0));
    if (!ChainTransforms(nodes))
        state.SkipWithError("a parent change was refused");
    Quarn::GameObject& top = nodes.front()->GetGameObject();
    for (auto _ : state)
    {
        top.SetActive(false);
        top.SetActive(true);
    }
    if (!nodes.back()->GetGameObject().IsActive())
        state.SkipWithError("the bottom of the chain did not come back on");
    Unchain(nodes);
    DeleteNodes(nodes);
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}

BENCHMARK(BuildChainBySetParent)->Arg(1000)->Arg(8000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(NotifyDownTheChain)->Arg(1000)->Arg(8000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(ActivationPassOverTheChain)->Arg(1000)->Arg(8000)->Arg(60000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    StartObjectBenchRuntime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopObjectBenchRuntime();
    return 0;
}
