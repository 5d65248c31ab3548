// Cloning a 1000-object hierarchy: 250 game objects in a tree of fan-out 4, each with a transform and two
// behaviours, one referring into the hierarchy (its parent's transform, redirected in the copy) and one to a
// shared asset outside it (kept). Each iteration is one CloneObject of the root; the copy's destruction is
// left out of the timing. Items are objects cloned.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Behaviours/BehaviourManagers.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/TextAsset.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
// The order in main carries the program: it starts the object runtime, registers the behaviour
// class, builds the source tree with NewNode and only then runs the benchmark, which finds the
// tree through g_Root. After each clone the benchmark walks the copy with CollectHierarchy, adds
// its size to a running total and deletes the objects found. The total is compared with the
// expected count at the end, so an incomplete copy is reported as an error instead of a good time.
constexpr ClassIDType kBenchBehaviourClassID = 250;
constexpr int kGameObjectCount = 250;
// The game object itself, its transform and its two behaviours.
constexpr int kObjectsPerGameObject = 4;
constexpr int kObjectCount = kGameObjectCount * kObjectsPerGameObject;
constexpr int kFanOut = 4;

/// A behaviour with a few plain fields and two references, joined to BehaviourManager while registered.
class BenchBehaviour : public Behaviour
{
public:
    BenchBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    ClassIDType GetDynamicClassID() const override { return kBenchBehaviourClassID; }
    static const char* GetTypeString() { return "BenchBehaviour"; }
    void RegisterWithManager() override { GetBehaviourManager()->AddBehaviour(m_Node, 0); }
    void UnregisterFromManager() override { m_Node.RemoveFromList(); }
    // The node is a member of this object, so it must be off the manager's list before the
    // object's memory goes.
    void ReleaseBeforeDestroy() override { m_Node.RemoveFromList(); }

    // A field takes part in a transfer only if it is named here, so a new field needs its own
    // line. m_Node is left out because its place in the manager's list belongs to one object
    // alone.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(reference, "reference");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(health, "health");
        transfer.Transfer(offset, "offset");
    }
    QUARN_DECLARE_OBJECT_TRANSFERS

    PPtr<Object> reference;
    float speed = 1.5f;
    int32_t health = 100;
    Vector3f offset{0.5f, 1.0f, -2.0f};

private:
    UpdateListNode m_Node;
};
QUARN_DEFINE_OBJECT_TRANSFERS(BenchBehaviour)

Object* ProduceBenchBehaviour(MemoryLabel label, ObjectCreationMode mode)
{
    // The label used for the allocation is also the one handed to the constructor, so the two
    // agree on where the memory came from.
    void* memory = AllocateLabelled(sizeof(BenchBehaviour), 16, label, kAllocateOptionNone, "", __LINE__);
    return new (memory) BenchBehaviour(label, mode);
}

// Set in main before the benchmarks run; a benchmark function receives only its state, so the tree
// reaches it through this global.
Quarn::GameObject* g_Root = nullptr;

Quarn::GameObject* NewNode(Quarn::Transform* parent, Object* asset)
{
    auto* go = static_cast<Quarn::GameObject*>(
        Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->SetName("Node");
    go->SetActive(true);
    auto* transform = static_cast<Quarn::Transform*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent, Quarn::kLocalPositionStays);
    transform->SetLocalPosition(Vector3f{1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 2; ++i)
    {
        auto* behaviour = static_cast<BenchBehaviour*>(
            Object::Produce(kBenchBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The first behaviour points at the parent's transform, or at its own transform in the
        // root, which has no parent, so this reference is inside the hierarchy for every node. The
        // second points at the asset.
        behaviour->reference = i == 0 ? static_cast<Object*>(parent != nullptr ? parent : transform) : asset;
        go->AddComponentInternal(behaviour);
    }
    return go;
}

/// The game object and components of every node below `transform`, the node itself included.
void CollectHierarchy(Quarn::Transform& transform, std::vector<Object*>& objects)
{
    Quarn::GameObject& go = transform.GetGameObject();
    objects.push_back(&go);
    // The transform is among the components, so a node adds 1 + 3 = 4 objects.
    for (int32_t i = 0; i < go.GetComponentCount(); ++i)
        objects.push_back(&go.GetComponentAtIndex(i));
    // The recursion stays shallow: with four children a node, 250 nodes fill levels of 1, 4, 16
    // and 64 and end in a fifth.
    for (Quarn::Transform* child : transform.GetChildren())
        CollectHierarchy(*child, objects);
}

void CloneHierarchy(benchmark::State& state)
{
    std::vector<Object*> clones;
    clones.reserve(kObjectCount);
    int64_t cloned = 0;
    for (auto _ : state)
    {
        Object* clone = Quarn::CloneObject(g_Root);
        // Walking and deleting the copy are kept off the clock.
        state.PauseTiming();
        clones.clear();
        CollectHierarchy(*static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(clone)->FindTransform()), clones);
        cloned += int64_t(clones.size());
        // Deletion starts only when the list is complete, because the walk reads the transforms
        // and components that are deleted here.
        for (Object* object : clones)
            Object::DeleteObject(object);
        state.ResumeTiming();
    }
    if (cloned != state.iterations() * kObjectCount)
        state.SkipWithError("the copy does not hold every object of the source");
    state.SetItemsProcessed(cloned);
    // kIsRate divides the total by the elapsed time, giving objects per second.
    state.counters["objects"] = benchmark::Counter(double(cloned), benchmark::Counter::kIsRate);
}

BENCHMARK(CloneHierarchy)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything left is an error; the runtime is not
    // started yet and needs no stop.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Registration ties the class ID to ProduceBenchBehaviour and has to come before NewNode asks
    // Object::Produce for that ID.
    StartObjectBenchRuntime([] {
        Object::RegisterClass(kBenchBehaviourClassID, Behaviour::kClassID, "BenchBehaviour",
                              int32_t(sizeof(BenchBehaviour)), &ProduceBenchBehaviour, false);
    });

    // The shared asset every second behaviour refers to.
    Object* asset = Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    std::vector<Quarn::Transform*> nodes;
    nodes.reserve(kGameObjectCount);
    g_Root = NewNode(nullptr, asset);
    nodes.push_back(static_cast<Quarn::Transform*>(g_Root->FindTransform()));
    for (int i = 1; i < kGameObjectCount; ++i)
    {
        // Parents are found by creation order: nodes 1 to 4 hang under node 0, node 5 under node 1
        // and node 249 under node 62.
        Quarn::GameObject* go = NewNode(nodes[size_t((i - 1) / kFanOut)], asset);
        nodes.push_back(static_cast<Quarn::Transform*>(go->FindTransform()));
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopObjectBenchRuntime();
    return 0;
}
