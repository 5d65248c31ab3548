// The persistent manager's loading: loads on the main thread, the recursion guard, placeholders and pending
// loads, batches with progress, integration of threaded loads (also from a second thread), reloads and
// production failures.
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"
#include "Runtime/Objects/Registry/RefCountedString.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestSupport.h"

namespace PersistentManagerTests
{
namespace
{
using ObjectTests::CountCaptured;
using Quarn::GameObject;
using Quarn::Transform;

constexpr const char* kRecursionMessage =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
    "classes may not load objects either eg. EditorGUIUtility.TextContent should be moved to OnEnable. See "
    "stacktrace.)";

class PersistentManagerLoading : public PersistentManagerFixture
{
protected:
    /// "chain.assets": samples 1 -> 2 -> 3 (each refers to the next; 3 refers to nothing), plus sample 4
    /// referring to 1.
    void WriteChain()
    {
        PointerSample* samples[4];
        for (int i = 0; i < 4; ++i)
        {
            samples[i] = NewPointerSample(100 + i, 200 + i);
            samples[i]->m_Tail = 300 + i;
        }
        samples[0]->m_Other = samples[1];
        samples[1]->m_Other = samples[2];
        samples[3]->m_Other = samples[0];
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        for (int i = 0; i < 4; ++i)
            writer.AddObject(i + 1, *samples[i]);
        Write(writer, "chain.assets");
    }

    /// Writes three game objects with transforms (paths 1-6; transform 4 is a child of transform 2) whose
    /// references are redirected as a corrupted file would store them: every reference to transform 2 names game
    /// object 3, every one to transform 4 names game object 5, and transform 6's game object is transform 6.
    void WriteMistypedHierarchy(const std::string& name)
    {
        Transform* transforms[3];
        GameObject* gameObjects[3];
        for (int i = 0; i < 3; ++i)
        {
            gameObjects[i] = NewGameObjectWith({4});
            transforms[i] = static_cast<Transform*>(gameObjects[i]->FindTransform());
        }
        ASSERT_TRUE(transforms[1]->SetParent(transforms[0], Quarn::kLocalPositionStays));
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        for (int i = 0; i < 3; ++i)
        {
            writer.AddObject(2 * i + 1, *gameObjects[i]);
            writer.AddObject(2 * i + 2, *transforms[i]);
        }
        writer.MapInstanceID(transforms[0]->GetInstanceID(), 0, 3);
        writer.MapInstanceID(transforms[1]->GetInstanceID(), 0, 5);
        writer.MapInstanceID(gameObjects[2]->GetInstanceID(), 0, 6);
        Write(writer, name);
        for (int i = 0; i < 3; ++i)
            Object::DeleteObject(gameObjects[i]);
    }

    static InstanceID IDOf(int64_t localID) { return Manager().PathAndLocalIDToInstanceID("chain.assets", localID); }
    static PointerSample* InMap(InstanceID id) { return static_cast<PointerSample*>(Object::FindInstanceIDInMap(id)); }
};

TEST_F(PersistentManagerLoading, DereferencingLoadsFromDiskAndIntegrates)
{
    WriteChain();
    auto* third = static_cast<PointerSample*>(Object::IDToPointer(IDOf(3)));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_Before, 102);
    EXPECT_EQ(third->m_Tail, 302);
    EXPECT_EQ(third->awakeOnLoadingThread, 1);
    EXPECT_EQ(third->lastAwakeMode, 3);
    EXPECT_EQ(InMap(IDOf(3)), third);
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 0u);
    EXPECT_EQ(Object::IDToPointer(Manager().PathAndLocalIDToInstanceID("chain.assets", 9)), nullptr);
}

TEST_F(PersistentManagerLoading, DereferencingDuringAReadLogsTheRecursionMessageAndTheReadGoesOn)
{
    WriteChain();
    PointerSample::Mode() = DereferenceMode::kOrdinary;
    auto* first = static_cast<PointerSample*>(Object::IDToPointer(IDOf(1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->resolved, nullptr);
    EXPECT_EQ(first->m_Tail, 300);
    EXPECT_EQ(first->m_After, 200);
    EXPECT_EQ(CountCaptured(kRecursionMessage), 1);
    // The referenced object was not loaded by the refused dereference.
    EXPECT_EQ(InMap(IDOf(2)), nullptr);
    EXPECT_EQ(Manager().GetActiveReadFile(), -1);
}

TEST_F(PersistentManagerLoading, PointerFieldsProducePlaceholdersThatPendingLoadsRead)
{
    WriteChain();
    PointerSample::Mode() = DereferenceMode::kForLoad;
    auto* first = static_cast<PointerSample*>(Object::IDToPointer(IDOf(1)));
    ASSERT_NE(first, nullptr);
    // 1 -> 2 -> 3 came in as placeholders and were read by the pending loads; 4 was never referenced.
    auto* second = InMap(IDOf(2));
    auto* third = InMap(IDOf(3));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->resolved, second);
    EXPECT_EQ(second->resolved, third);
    EXPECT_EQ(second->m_Tail, 301);
    EXPECT_EQ(third->readCount, 1);
    EXPECT_EQ(third->lastAwakeMode, 3);
    EXPECT_EQ(InMap(IDOf(4)), nullptr);
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 0u);
    EXPECT_EQ(CountCaptured(kRecursionMessage), 0);
}

TEST_F(PersistentManagerLoading, ReferencesToObjectsOfAnotherClassLoadAsNullReportedOncePerFile)
{
    const char* kReport = "holds a reference to an object of class";
    WriteMistypedHierarchy("first.assets");
    WriteMistypedHierarchy("second.assets");
    ASSERT_EQ(Manager().LoadFileCompletely("first.assets"), 0);
    EXPECT_EQ(CountCaptured(kReport), 1);

    auto at = [](int64_t localID) { return Object::FindInstanceIDInMap(Manager().PathAndLocalIDToInstanceID("first.assets", localID)); };
    auto* root = static_cast<Transform*>(at(2));
    auto* child = static_cast<Transform*>(at(4));
    auto* last = static_cast<Transform*>(at(6));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(last, nullptr);
    // Father, children, game object and component list: none points at an object of the wrong class.
    EXPECT_EQ(child->GetParent(), nullptr);
    for (const Transform* entry : root->GetChildren())
        EXPECT_TRUE(entry == nullptr || entry->GetClassID() == Transform::kClassID);
    // The last transform's game object reference named an object of another class and loaded as null; the
    // consistency check of the game object listing it then restored the back reference, and said so.
    EXPECT_EQ(last->GetGameObjectPtr(), at(5));
    EXPECT_EQ(CountCaptured("has a broken GameObject reference"), 1);
    for (int64_t localID : {1, 3})
    {
        auto* gameObject = static_cast<GameObject*>(at(localID));
        ASSERT_NE(gameObject, nullptr);
        for (const Quarn::ComponentPair& entry : gameObject->GetComponentList())
            EXPECT_TRUE(entry.component == nullptr || entry.component->GetClassID() == Transform::kClassID) << localID;
    }
    // An ordinary reference to a transform from the same file still resolves.
    EXPECT_EQ(root->GetGameObjectPtr(), at(1));

    ASSERT_EQ(Manager().LoadFileCompletely("second.assets"), 0);
    EXPECT_EQ(CountCaptured(kReport), 2);
}

TEST_F(PersistentManagerLoading, GameObjectsOfOneFileNamedAlikeShareOneNameBlock)
{
    const char* names[] = {"Barrel", "Lamp", "Barrel", "Barrel"};
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    GameObject* written[4];
    for (int i = 0; i < 4; ++i)
    {
        written[i] = NewGameObjectWith({4});
        written[i]->SetName(names[i]);
        writer.AddObject(2 * i + 1, *written[i]);
        writer.AddObject(2 * i + 2, *written[i]->FindTransform());
    }
    Write(writer, "named.assets");
    for (GameObject* gameObject : written)
        Object::DeleteObject(gameObject);

    ASSERT_EQ(Manager().LoadFileCompletely("named.assets"), 0);
    EXPECT_EQ(RefCountedStringShareScope::Current(), nullptr);
    auto name = [](int64_t localID) {
        auto* gameObject = static_cast<GameObject*>(
            Object::FindInstanceIDInMap(Manager().PathAndLocalIDToInstanceID("named.assets", localID)));
        return gameObject != nullptr ? gameObject->GetName() : nullptr;
    };
    ASSERT_NE(name(1), nullptr);
    EXPECT_STREQ(name(1), "Barrel");
    EXPECT_STREQ(name(3), "Lamp");
    EXPECT_EQ(name(5), name(1));
    EXPECT_EQ(name(7), name(1));
    // The header counts the three holders only (the load let go of the block when it ended) and names the
    // label names read from files are stored under.
    uint32_t header;
    std::memcpy(&header, name(1) - 4, sizeof(header));
    EXPECT_EQ(header & 0xFFFFu, 3u);
    EXPECT_EQ(MemoryLabel(header >> 16), kMemString);
}

TEST_F(PersistentManagerLoading, ThreadedLoadsStayOutOfTheRegistryUntilIntegrated)
{
    WriteChain();
    const InstanceID ids[] = {IDOf(3)};
    LoadProgress progress;
    Manager().LoadObjectBatch(ids, 1, progress);
    Object* loaded = Manager().FindLoadedOnLoadingThread(ids[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Object::FindInstanceIDInMap(ids[0]), nullptr);
    EXPECT_EQ(Object::IDToPointerThreadSafe(ids[0], 1), loaded);

    // A placeholder (produced, not read) is not integrated and stays in the table.
    Manager().Lock();
    Object* placeholder = Manager().GetOrProduceOnLoadingThread(IDOf(4));
    Manager().Unlock();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(Manager().FindLoadedOnLoadingThread(IDOf(4)), nullptr);
    EXPECT_EQ(Manager().FindBeingLoaded(IDOf(4)), placeholder);
    // The ID is found before the integration mutex is taken: the manager's lock comes first, as in loading.
    const InstanceID placeholderID = IDOf(4);
    Manager().GetIntegrationMutex().Lock();
    EXPECT_EQ(Manager().IntegrateThreadedObject(placeholderID), nullptr);
    EXPECT_EQ(Manager().FindBeingLoaded(placeholderID), placeholder);

    Manager().GetIntegrationMutex().Lock();
    EXPECT_EQ(Manager().IntegrateThreadedObject(ids[0]), loaded);
    EXPECT_EQ(Object::FindInstanceIDInMap(ids[0]), loaded);
    EXPECT_EQ(static_cast<PointerSample*>(loaded)->lastAwakeMode, 3);
    EXPECT_EQ(Manager().FindLoadedOnLoadingThread(ids[0]), nullptr);
    // Both mutexes were released: another thread could take them (recursive here, so check by unlocking
    // nothing further and taking them once more).
    EXPECT_TRUE(Manager().GetIntegrationMutex().TryLock());
    Manager().GetIntegrationMutex().Unlock();

    // The pending load reads the placeholder and everything integrates.
    Manager().Lock();
    Manager().LoadAndIntegrateAllPending();
    Manager().Unlock();
    EXPECT_EQ(Object::FindInstanceIDInMap(IDOf(4)), placeholder);
    EXPECT_EQ(static_cast<PointerSample*>(placeholder)->m_Before, 103);
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 0u);
}

void RecordRead(Object* object, void* userData)
{
    static_cast<std::vector<InstanceID>*>(userData)->push_back(object->GetInstanceID());
}

TEST_F(PersistentManagerLoading, BatchesSkipLoadedObjectsAndStillAdvanceTheProgress)
{
    WriteChain();
    PointerSample* first = static_cast<PointerSample*>(Object::IDToPointer(IDOf(1)));
    ASSERT_NE(first, nullptr);
    const InstanceID unmapped = 999998;
    const InstanceID ids[] = {IDOf(1), 0, unmapped, IDOf(2), IDOf(3)};
    std::vector<InstanceID> read;
    float output = -1.0f;
    std::vector<float> outputs;
    LoadProgress progress;
    progress.progress = &output;
    progress.scale = 0.9f;
    progress.total = 5.0f;
    progress.AddCallback(&RecordRead, &read);
    Manager().LoadObjectBatch(ids, 5, progress);
    EXPECT_FLOAT_EQ(progress.done, 5.0f);
    EXPECT_FLOAT_EQ(output, 0.9f);
    EXPECT_EQ(first->readCount, 1);
    EXPECT_EQ(read, (std::vector<InstanceID>{IDOf(2), IDOf(3)}));

    // With total 0 every step writes 1.0; the progress never passes the total.
    WriteChain();
    LoadProgress empty;
    empty.progress = &output;
    output = -1.0f;
    const InstanceID more[] = {IDOf(4)};
    Manager().LoadObjectBatch(more, 1, empty);
    EXPECT_FLOAT_EQ(output, 1.0f);
    EXPECT_FLOAT_EQ(empty.done, 0.0f);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_NE(InMap(IDOf(4)), nullptr);
}

TEST_F(PersistentManagerLoading, FilterZeroesIDsInTheTableOrTheRegistry)
{
    WriteChain();
    ASSERT_NE(Object::IDToPointer(IDOf(1)), nullptr);
    const InstanceID batch[] = {IDOf(2)};
    LoadProgress progress;
    Manager().LoadObjectBatch(batch, 1, progress);
    InstanceID ids[] = {IDOf(1), IDOf(2), IDOf(3), -1, -2};
    Manager().FilterIDsToLoad(ids, 5);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], IDOf(3));
    EXPECT_EQ(ids[3], -1);
    EXPECT_EQ(ids[4], -2);
    Manager().IntegrateAllThreadedObjects();
}

TEST_F(PersistentManagerLoading, ClassesWithoutAFactoryAreReportedAndSkipped)
{
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    const uint8_t bytes[4] = {};
    writer.AddObjectData(1, 8, 8, bytes, 4); // Behaviour: abstract, no factory
    writer.AddObject(2, *NewPointerSample(1, 2));
    Write(writer, "stripped.assets");
    const InstanceID ids[] = {Manager().PathAndLocalIDToInstanceID("stripped.assets", 1),
                              Manager().PathAndLocalIDToInstanceID("stripped.assets", 2)};
    LoadProgress progress;
    Manager().LoadObjectBatch(ids, 2, progress);
    EXPECT_EQ(CountCaptured("Could not produce class with ID 8.\nThis could be caused by a class being stripped from "
                            "the build even though it is needed. Try disabling 'Strip Engine Code' in Player "
                            "Settings."),
              1);
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 1u);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_NE(Object::FindInstanceIDInMap(ids[1]), nullptr);
    EXPECT_EQ(Object::FindInstanceIDInMap(ids[0]), nullptr);
}

TEST_F(PersistentManagerLoading, ReloadRestoresTheStoredValues)
{
    WriteChain();
    auto* second = static_cast<PointerSample*>(Object::IDToPointer(IDOf(2)));
    ASSERT_NE(second, nullptr);
    second->m_Before = -1;
    second->m_Tail = -1;
    EXPECT_TRUE(Manager().ReloadObjectFromDisk(second));
    EXPECT_EQ(second->m_Before, 101);
    EXPECT_EQ(second->m_Tail, 301);
    EXPECT_EQ(second->readCount, 2);
    EXPECT_EQ(second->awakeOnLoadingThread, 2);

    PointerSample* runtime = NewPointerSample(0, 0);
    EXPECT_FALSE(Manager().ReloadObjectFromDisk(runtime));
    EXPECT_EQ(CountCaptured("Trying to reload asset from disk that is not stored on disk"), 1);
    EXPECT_FALSE(Manager().ReloadObjectFromDisk(nullptr));
}

TEST_F(PersistentManagerLoading, TakenObjectsAreAwakenedInClassOrder)
{
    // A game object at a lower local ID than an asset: the asset's bucket comes first.
    TransformTests::Transform* node = NewNode(false);
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    writer.AddObject(1, node->GetGameObject());
    writer.AddObject(2, *node);
    writer.AddObject(3, *NewPointerSample(7, 8));
    Write(writer, "mixed.assets");

    dynamic_array<int64_t> localIDs(kMemSerialization);
    dynamic_array<InstanceID> instanceIDs(kMemSerialization);
    LoadProgress progress;
    ASSERT_EQ(Manager().LoadFileObjects("mixed.assets", localIDs, instanceIDs, -1, true, progress), 0);
    LoadedObjectQueues queues(kMemSerialization);
    Manager().TakeThreadedObjects(instanceIDs.data(), int32_t(instanceIDs.size()), queues);
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 0u);
    ASSERT_EQ(queues.GetTotalCount(), 3u);
    EXPECT_EQ(queues.GetBucket(2).size(), 1u);
    EXPECT_EQ(queues.GetBucket(7).size(), 2u);
    EXPECT_TRUE(queues.RegisterAll());
    queues.AwakeInInstanceIDOrder();
    ASSERT_EQ(PointerSample::Awakened().size(), 1u);
    EXPECT_EQ(PointerSample::Awakened()[0].first, instanceIDs[2]);
    EXPECT_NE(Object::FindInstanceIDInMap(instanceIDs[0]), nullptr);
}

/// The loading thread's side of the threaded test: one batch under the manager mutex, then its IDs posted.
struct LoadingThreadWork
{
    PersistentManager* manager;
    std::vector<InstanceID> ids;
    dynamic_array<InstanceID> posted{kMemSerialization};
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
};

void* LoadOnSecondThread(void* userData)
{
    auto* work = static_cast<LoadingThreadWork*>(userData);
    work->manager->Lock();
    LoadProgress progress;
    progress.scale = 0.9f;
    work->manager->LoadObjectBatch(work->ids.data(), int32_t(work->ids.size()), progress);
    // Holds the integration mutex until the main thread has seen it busy.
    work->manager->GetIntegrationMutex().Lock();
    while (!work->release)
        Thread::Sleep(0.001);
    work->manager->PostThreadedObjectIDs(work->posted);
    work->manager->GetIntegrationMutex().Unlock();
    work->manager->Unlock();
    work->done = true;
    return nullptr;
}

TEST_F(PersistentManagerLoading, ThreadBatchIntegratedWithTryLockAwakesInClassOrder)
{
    // Components (a later bucket) at local IDs 1 and 3, assets at 2 and 4.
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    writer.AddObject(1, *NewPointerSample(1, 2, PointerComponent::kClassID));
    writer.AddObject(2, *NewPointerSample(3, 4));
    writer.AddObject(3, *NewPointerSample(5, 6, PointerComponent::kClassID));
    writer.AddObject(4, *NewPointerSample(7, 8));
    Write(writer, "threaded.assets");

    LoadingThreadWork work;
    work.manager = &Manager();
    // IDs in local-ID order; the batch lists the objects out of order.
    InstanceID ids[5] = {};
    for (int64_t localID = 1; localID <= 4; ++localID)
        ids[localID] = Manager().PathAndLocalIDToInstanceID("threaded.assets", localID);
    for (int64_t localID : {4, 1, 3, 2})
        work.ids.push_back(ids[localID]);

    Thread thread;
    thread.SetName("QuarnPreload");
    ASSERT_TRUE(thread.Run(&LoadOnSecondThread, &work));
    // The main thread never waits for the loading thread: while it holds the integration mutex the
    // try-lock fails and the integration step is skipped.
    bool sawBusy = false;
    while (!work.done)
    {
        if (Manager().GetIntegrationMutex().TryLock())
            Manager().GetIntegrationMutex().Unlock();
        else if (!sawBusy)
        {
            sawBusy = true;
            work.release = true;
        }
        Thread::Sleep(0.0005);
    }
    thread.WaitForExit();
    EXPECT_TRUE(sawBusy);
    ASSERT_EQ(work.posted.size(), 4u);
    for (InstanceID id : work.ids)
        EXPECT_EQ(Object::FindInstanceIDInMap(id), nullptr);

    // Integration: the assets (bucket 2) are awakened before the components (bucket 7), each bucket in
    // instance-ID order, whatever the order of the batch.
    ASSERT_TRUE(Manager().GetIntegrationMutex().TryLock());
    LoadedObjectQueues queues(kMemSerialization);
    Manager().TakeAllThreadedObjects(queues);
    Manager().GetIntegrationMutex().Unlock();
    EXPECT_TRUE(queues.RegisterAll());
    queues.AwakeInInstanceIDOrder();
    const std::vector<std::pair<InstanceID, int32_t>> expected = {{ids[2], 3}, {ids[4], 3}, {ids[1], 3}, {ids[3], 3}};
    EXPECT_EQ(PointerSample::Awakened(), expected);
    for (InstanceID id : work.ids)
        EXPECT_NE(Object::FindInstanceIDInMap(id), nullptr);

    // The posted IDs integrate one by one through the try-lock step: nothing is left to integrate.
    for (InstanceID id : work.posted)
    {
        ASSERT_TRUE(Manager().GetIntegrationMutex().TryLock());
        EXPECT_EQ(Manager().IntegrateThreadedObject(id), nullptr);
    }
}

TEST_F(PersistentManagerLoading, ThreadBatchIntegratesPostedIDsOneByOne)
{
    WriteChain();
    LoadingThreadWork work;
    work.manager = &Manager();
    work.release = true;
    for (int64_t localID : {2, 3})
        work.ids.push_back(IDOf(localID));
    Thread thread;
    ASSERT_TRUE(thread.Run(&LoadOnSecondThread, &work));
    thread.WaitForExit();
    ASSERT_EQ(work.posted.size(), 2u);
    for (InstanceID id : work.posted)
    {
        ASSERT_TRUE(Manager().GetIntegrationMutex().TryLock());
        Object* object = Manager().IntegrateThreadedObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(Object::FindInstanceIDInMap(id), object);
        EXPECT_EQ(static_cast<PointerSample*>(object)->lastAwakeMode, 3);
    }
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 0u);
}
} // namespace
} // namespace PersistentManagerTests
