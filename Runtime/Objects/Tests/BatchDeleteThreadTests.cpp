// Batch deletion with its thread: destructors run on "BatchDeleteObjects", the batches a large subtree
// uses, stopping with batches pending, objects deleted while their batch commits, IDs that do not resolve,
// the collector deleting through the thread, and the lists that must have let go of an object before the
// thread frees it. These tests also run under ThreadSanitizer.
#include "Runtime/Objects/Tests/BehaviourTestSupport.h"
#include "Runtime/Objects/Tests/DestroyObjectTestSupport.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "Runtime/Objects/Lifecycle/BatchDelete.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/UnusedAssetCollector.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"

using namespace DestroyTests;
using namespace GameObjectTests;
using Quarn::Transform;

namespace
{
/// Holds the deletion thread inside a destructor until the test opens it, so that the test can look at the
/// main thread's state while the rest of the batch waits to be freed.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

/// Where one tracked object's destructor ran.
struct Destruction
{
    InstanceID id;
    bool onMainThread;
    std::string threadName;
};

std::mutex gDestructionMutex;
std::vector<Destruction> gDestructions;

std::vector<Destruction> TakeDestructions()
{
    std::lock_guard<std::mutex> lock(gDestructionMutex);
    return gDestructions;
}

void RecordDestruction(InstanceID id, Gate* gate)
{
    if (gate != nullptr)
        gate->Pass();
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    std::lock_guard<std::mutex> lock(gDestructionMutex);
    gDestructions.push_back({id, IsMainThread(), name});
}

/// An object that records where its destructor ran; the ID is kept because deletion clears it first.
class TrackedObject : public Object
{
public:
    TrackedObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~TrackedObject() override { RecordDestruction(trackedID, gate); }
    ClassIDType GetDynamicClassID() const override { return 21; }
    void ReleaseBeforeDestroy() override
    {
        if (onRelease)
            onRelease();
    }

    InstanceID trackedID = 0;
    /// Passed before the destruction is recorded.
    Gate* gate = nullptr;
    std::function<void()> onRelease;
};

class TrackedComponent : public Quarn::Component
{
public:
    TrackedComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ~TrackedComponent() override { RecordDestruction(trackedID, nullptr); }
    ClassIDType GetDynamicClassID() const override { return 114; }

    InstanceID trackedID = 0;
};

/// A component whose destructor passes the gate.
class GateComponent : public Quarn::Component
{
public:
    GateComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ~GateComponent() override
    {
        if (gate != nullptr)
            gate->Pass();
    }
    ClassIDType GetDynamicClassID() const override { return 114; }

    Gate* gate = nullptr;
};

/// A behaviour that leaves its managers only through what every behaviour's release does.
class PlainReleaseBehaviour : public BehaviourTests::TestBehaviour
{
public:
    PlainReleaseBehaviour(MemoryLabel label, ObjectCreationMode mode) : TestBehaviour(label, mode) {}
    void ReleaseBeforeDestroy() override { Behaviour::ReleaseBeforeDestroy(); }
};

/// Whether an active-object list holds the game object (pointers compared, nothing read through them).
bool IsInActiveList(const GameObjectListLink* head, const GameObject* gameObject)
{
    for (const GameObjectListLink* link = head->next; link != nullptr && link != head; link = link->next)
    {
        if (link->owner == gameObject)
            return true;
    }
    return false;
}

TrackedObject* NewTracked(Gate* gate = nullptr)
{
    TrackedObject* object = CreateWithID<TrackedObject>();
    object->trackedID = object->GetInstanceID();
    object->gate = gate;
    return object;
}

class BatchDeleteThreadTest : public GameObjectFixture
{
protected:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        Object::RegisterClass(21, 130, "Material", 64, &ObjectTests::ProduceNothing, false);
        Object::InitializeAllClasses();
        {
            std::lock_guard<std::mutex> lock(gDestructionMutex);
            gDestructions.clear();
        }
        StartBatchDeleteThread();
        ASSERT_TRUE(IsBatchDeleteThreadRunning());
    }

    void TearDown() override
    {
        StopBatchDeleteThread();
        GameObjectFixture::TearDown();
    }

    static bool RanOnDeletionThread(const Destruction& destruction)
    {
        // The platform keeps the first 15 characters of a thread name.
        return !destruction.onMainThread && std::strncmp(destruction.threadName.c_str(), "BatchDeleteObjects", 15) == 0 &&
               !destruction.threadName.empty();
    }
};

/// The deletion thread fixture plus a game object with a transform, the gate, a behaviour that joins the
/// update managers and a component whose destroy callback can run test code; the thread is let through
/// the gate at the end of every test.
class BatchDeleteListsTest : public BatchDeleteThreadTest
{
protected:
    void SetUp() override
    {
        BatchDeleteThreadTest::SetUp();
        LoggedMessages().clear();
        SetLogPreprocessHook(&RecordLogged);
        go = CreateGameObject("Dying");
        Transform* transform = AddTransform(go);
        GateComponent* gateComponent = CreateWithID<GateComponent>();
        gateComponent->gate = &gate;
        go->AddComponentInternal(gateComponent);
        behaviour = CreateWithID<PlainReleaseBehaviour>();
        go->AddComponentInternal(behaviour);
        scripted = AddScripted(go, "scripted");
        go->SetTag(kTag);
        // The gate first: the thread holds before it frees anything else of the game object.
        ids = {gateComponent->GetInstanceID(), transform->GetInstanceID(), behaviour->GetInstanceID(),
               scripted->GetInstanceID(), go->GetInstanceID()};
    }
    void TearDown() override
    {
        gate.Open();
        SetLogPreprocessHook(nullptr);
        BatchDeleteThreadTest::TearDown();
    }

    static BaseBehaviourManager& Updates() { return *GetBehaviourManager(); }
    static bool TaggedObjectsHold(const GameObject* gameObject)
    {
        dynamic_array<GameObject*> tagged(kMemTempAlloc);
        Quarn::FindGameObjectsWithTag(kTag, tagged);
        return std::find(tagged.begin(), tagged.end(), gameObject) != tagged.end();
    }

    static constexpr uint16_t kTag = 7;
    Gate gate;
    GameObject* go = nullptr;
    BehaviourTests::TestBehaviour* behaviour = nullptr;
    ScriptedComponent* scripted = nullptr;
    std::vector<InstanceID> ids;
};

TEST_F(BatchDeleteListsTest, GameObjectReactivatedByItsDestroyCallbackIsNeitherActiveNorUpdatedOnceUnregistered)
{
    ASSERT_TRUE(TaggedObjectsHold(go));
    ASSERT_EQ(Updates().CountMembers(), 1u);
    // The destroy callback switches the game object on again, which would awaken the behaviour too.
    GameObject* dying = go;
    scripted->onWillDestroy = [dying] { dying->SetActive(true); };

    DestroyObjectWithChecks(go, false);
    for (InstanceID id : ids)
        EXPECT_FALSE(Alive(id));
    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"Cannot activate a GameObject while it is being destroyed."});
    // The thread holds at the gate: nothing of the game object has been freed, yet the lists must have let
    // go of it already, or the queries below would read it while (or after) the thread frees it.
    EXPECT_FALSE(TaggedObjectsHold(dying));
    EXPECT_FALSE(IsInActiveList(GameObject::GetActiveTaggedList(), dying));
    EXPECT_EQ(Updates().CountMembers(), 0u);
    gate.Open();
    StopBatchDeleteThread();
    EXPECT_FALSE(TaggedObjectsHold(dying));
}

TEST_F(BatchDeleteListsTest, ActiveGameObjectAndRegisteredBehaviourDeletedByIDLeaveTheListsWhenTheirBatchCommits)
{
    // Deleting by ID (unloading, collection) runs no deactivation first.
    ASSERT_TRUE(behaviour->GetIsActiveAndEnabled());
    GameObject* deleted = go;
    DestroyObjectsByInstanceID(ids.data(), int32_t(ids.size()));
    for (InstanceID id : ids)
        EXPECT_FALSE(Alive(id));
    EXPECT_FALSE(TaggedObjectsHold(deleted));
    EXPECT_EQ(Updates().CountMembers(), 0u);
    EXPECT_TRUE(LoggedTexts().empty());
    // A pass over the managers now calls nobody.
    EventLog().clear();
    Updates().Update();
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(BatchDeleteThreadTest, SubtreeOfThreeHundredObjectsIsFreedOnTheDeletionThreadInTwoBatches)
{
    // 100 game objects with a transform and a component each: 300 objects.
    GameObject* root = CreateGameObject("Root");
    Transform* rootTransform = AddTransform(root);
    std::vector<InstanceID> tracked;
    for (int i = 0; i < 100; ++i)
    {
        GameObject* go = i == 0 ? root : CreateGameObject("Child");
        if (i != 0)
            AddTransform(go)->SetParent(rootTransform);
        TrackedComponent* component = CreateWithID<TrackedComponent>();
        component->trackedID = component->GetInstanceID();
        go->AddComponentInternal(component);
        tracked.push_back(component->trackedID);
    }
    const size_t before = MapSize();
    const DeleteBatchStatistics start = GetDeleteBatchStatistics();

    DestroyObjectWithChecks(root, false);
    const DeleteBatchStatistics end = GetDeleteBatchStatistics();
    EXPECT_EQ(end.batches - start.batches, 2);
    EXPECT_EQ(end.slots - start.slots, 512);
    // Unregistered at once, on the main thread.
    EXPECT_EQ(MapSize(), before - 300);

    StopBatchDeleteThread();
    const std::vector<Destruction> destructions = TakeDestructions();
    ASSERT_EQ(destructions.size(), tracked.size());
    for (const Destruction& destruction : destructions)
        EXPECT_TRUE(RanOnDeletionThread(destruction)) << destruction.threadName;

    // Without the thread a batch is destroyed on the committing thread.
    const InstanceID late = NewTracked()->trackedID;
    DestroyObjectsByInstanceID(&late, 1);
    const std::vector<Destruction> after = TakeDestructions();
    ASSERT_EQ(after.size(), tracked.size() + 1);
    EXPECT_TRUE(after.back().onMainThread);
}

TEST_F(BatchDeleteThreadTest, StoppingAfterPendingBatchesDestroysEveryQueuedObjectFirst)
{
    // The first destructor holds the thread while the three batches are queued behind it; it is let go
    // right before the stop is requested, and every queued object must still be destroyed first.
    Gate gate;
    std::vector<InstanceID> ids;
    for (int i = 0; i < 600; ++i)
        ids.push_back(NewTracked(i == 0 ? &gate : nullptr)->trackedID);
    // IDs that resolve to nothing, and an ID listed twice, leave their slots empty.
    ids.push_back(0);
    ids.push_back(-99999998);
    ids.push_back(ids[3]);
    const size_t before = MapSize();
    const DeleteBatchStatistics start = GetDeleteBatchStatistics();

    DestroyObjectsByInstanceID(ids.data(), int32_t(ids.size()));
    EXPECT_EQ(GetDeleteBatchStatistics().batches - start.batches, 3);
    EXPECT_EQ(MapSize(), before - 600);
    EXPECT_TRUE(TakeDestructions().empty());
    gate.Open();
    StopBatchDeleteThread();

    const std::vector<Destruction> destructions = TakeDestructions();
    ASSERT_EQ(destructions.size(), 600u);
    for (size_t i = 0; i < destructions.size(); ++i)
    {
        // Batches and their slots are destroyed in order.
        EXPECT_EQ(destructions[i].id, ids[i]);
        EXPECT_TRUE(RanOnDeletionThread(destructions[i]));
    }
}

TEST_F(BatchDeleteThreadTest, EmptyBatchesNeverEndTheThread)
{
    // A slot count of 0 is the stream's end marker, so a batch opened for nothing must not reach the stream.
    DeleteBatch empty;
    OpenDeleteBatch(empty, 0);
    CommitDeleteBatch(empty);
    DestroyObjectsByInstanceID(nullptr, 0);
    // Adding to a batch opened without slots commits nothing and continues in a full batch.
    DeleteBatch batch;
    OpenDeleteBatch(batch, -5);
    const InstanceID id = NewTracked()->trackedID;
    AddToDeleteBatch(Object::FindInstanceIDInMap(id), batch);
    AddToDeleteBatch(nullptr, batch);
    EXPECT_EQ(batch.capacity, DeleteBatch::kMaxSlots);
    EXPECT_EQ(batch.used, 1);
    CommitDeleteBatch(batch);
    EXPECT_FALSE(Alive(id));
    StopBatchDeleteThread();

    const std::vector<Destruction> destructions = TakeDestructions();
    ASSERT_EQ(destructions.size(), 1u);
    EXPECT_TRUE(RanOnDeletionThread(destructions[0]));
}

TEST_F(BatchDeleteThreadTest, ObjectsDeletedWhileTheirBatchCommitsAreSkipped)
{
    // A release that deletes a later object of the same batch, and one that destroys a whole game object
    // (committing a batch of its own while this one is being unregistered).
    TrackedObject* first = NewTracked();
    TrackedObject* second = NewTracked();
    TrackedObject* third = NewTracked();
    GameObject* go = CreateGameObject("Nested");
    AddTransform(go);
    TrackedComponent* component = CreateWithID<TrackedComponent>();
    component->trackedID = component->GetInstanceID();
    go->AddComponentInternal(component);
    first->onRelease = [second] { Object::DeleteObject(second); };
    third->onRelease = [go] { DestroyGameObjectImmediate(go); };
    int listenerCalls = 0;
    Object::AddEventListener(
        third, [](void* calls, Object*, int32_t code) { *static_cast<int*>(calls) += code == kObjectEventWillDelete; },
        &listenerCalls);
    const InstanceID ids[] = {first->trackedID, second->trackedID, third->trackedID};
    const InstanceID componentID = component->trackedID;
    const size_t before = MapSize();

    DestroyObjectsByInstanceID(ids, 3);
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_EQ(MapSize(), before - 6);
    StopBatchDeleteThread();

    const std::vector<Destruction> destructions = TakeDestructions();
    ASSERT_EQ(destructions.size(), 4u);
    std::vector<InstanceID> destroyed;
    for (const Destruction& destruction : destructions)
        destroyed.push_back(destruction.id);
    std::sort(destroyed.begin(), destroyed.end());
    std::vector<InstanceID> expected = {ids[0], ids[1], ids[2], componentID};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(destroyed, expected);
}

TEST_F(BatchDeleteThreadTest, CollectorDeletesAnUnreachableRuntimeAssetAndKeepsOneWithHideFlag32)
{
    TrackedObject* unreachable = NewTracked();
    TrackedObject* kept = NewTracked();
    kept->SetHideFlags(32);
    const InstanceID unreachableID = unreachable->trackedID;

    UnloadUnusedAssets(true);
    EXPECT_FALSE(Alive(unreachableID));
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
    StopBatchDeleteThread();

    const std::vector<Destruction> destructions = TakeDestructions();
    ASSERT_EQ(destructions.size(), 1u);
    EXPECT_EQ(destructions[0].id, unreachableID);
    EXPECT_TRUE(RanOnDeletionThread(destructions[0]));
}
} // namespace
