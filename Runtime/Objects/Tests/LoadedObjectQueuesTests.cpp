// Loaded-object queues: bucket choice by class, registration, the two awake orders and objects destroyed
// during a pass.

#include <utility>

#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

using namespace ObjectTests;

namespace
{
struct AwakeCall
{
    InstanceID id;
    int32_t mode;
};
std::vector<AwakeCall> gAwakeCalls;
/// Set by a test: the object with the first ID destroys the object with the second when it awakes.
std::pair<InstanceID, InstanceID> gDestroyOnAwake{0, 0};
/// Execution order per ID for the script behaviours of a test.
std::vector<std::pair<InstanceID, int32_t>> gExecutionOrders;

template <ClassIDType ID> class RecordingObject : public Object
{
public:
    RecordingObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return ID; }
    void AwakeAfterLoad(int32_t mode) override
    {
        gAwakeCalls.push_back({GetInstanceID(), mode});
        if (gDestroyOnAwake.first == GetInstanceID())
            Object::DeleteObject(Object::FindInstanceIDInMap(gDestroyOnAwake.second));
    }
};

template <ClassIDType ID> Object* ProduceRecording(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(RecordingObject<ID>), 16, label, 0, "", __LINE__);
    return new (memory) RecordingObject<ID>(label, mode);
}

int32_t TestExecutionOrder(Object* behaviour)
{
    for (const auto& entry : gExecutionOrders)
        if (entry.first == behaviour->GetInstanceID())
            return entry.second;
    return 0;
}

class LoadedObjectQueuesTest : public ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        gAwakeCalls.clear();
        gDestroyOnAwake = {0, 0};
        gExecutionOrders.clear();
        RegisterTestClasses();
        Object::RegisterClass(11, 6, "AudioManager", 64, &ProduceRecording<11>, false);
        Object::RegisterClass(43, 130, "Mesh", 64, &ProduceRecording<43>, false);
        Object::RegisterClass(50, 2, "Rigidbody2D", 64, &ProduceRecording<50>, false);
        Object::RegisterClass(53, 8, "Collider2D", 64, &ProduceNothing, true);
        Object::RegisterClass(54, 2, "Rigidbody", 64, &ProduceRecording<54>, false);
        Object::RegisterClass(58, 53, "CircleCollider2D", 64, &ProduceRecording<58>, false);
        // The 2D physics classes are real ones where the player's classes are registered; a 2D collider that is
        // not built stands in for them in the ordering.
        Object::RegisterClass(66, 53, "CompositeCollider2D", 64, &ProduceRecording<66>, false);
        Object::RegisterClass(95, 8, "Animator", 64, &ProduceRecording<95>, false);
        Object::RegisterClass(223, 8, "Canvas", 64, &ProduceRecording<223>, false);
        Object::RegisterClass(501, 1, "TestGameObject", 64, &ProduceRecording<1>, false);
        Object::RegisterClass(502, 114, "TestBehaviour", 64, &ProduceRecording<114>, false);
        Object::RegisterClass(503, 224, "TestRectTransform", 64, &ProduceRecording<224>, false);
        Object::RegisterClass(504, 20, "TestCamera", 64, &ProduceRecording<20>, false);
        // Stands in for a transform (its objects report ClassID 4) whatever the transform class is.
        Object::RegisterClass(505, 2, "TestTransform", 64, &ProduceRecording<4>, false);
        Object::InitializeAllClasses();
        SetScriptExecutionOrderFunction(&TestExecutionOrder);
    }
    void TearDown() override
    {
        SetScriptExecutionOrderFunction(nullptr);
        ObjectFixture::TearDown();
    }

    /// An object of `factoryClass` with the given persistent-style ID, not yet in the registry (as loading
    /// produces it).
    static Object* ProduceUnmapped(ClassIDType factoryClass, InstanceID id)
    {
        Object* object = Object::Produce(factoryClass, id, kMemBaseObject, kCreateObjectUnmapped);
        EXPECT_NE(object, nullptr) << factoryClass;
        return object;
    }

    static std::vector<InstanceID> AwakenedIDs()
    {
        std::vector<InstanceID> ids;
        for (const AwakeCall& call : gAwakeCalls)
            ids.push_back(call.id);
        return ids;
    }
};

TEST_F(LoadedObjectQueuesTest, BucketOfEachClass)
{
    struct Case
    {
        ClassIDType classID;
        int32_t bucket;
    };
    const Case cases[] = {
        {95, 8},  // animator
        {114, 9}, // script behaviour
        {156, 1}, // a class this system does not register
        {50, 5},  {54, 5}, // rigid bodies
        {58, 6},  // derives from the 2D collider
        {53, 6},  // the 2D collider itself
        {1, 7},   // game object
        {223, 3}, // canvas
        {224, 4}, // rect transform, although it derives from Transform
        {4, 7},   // transform: an ordinary component
        {20, 7},  // camera: a behaviour, so a component
        {9, 0},   {6, 0},  {3, 0}, {11, 0}, // managers
        {43, 2},  {130, 2}, {0, 2}, {999, 2}, // assets and anything else
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadedObjectQueues::GetBucketForClassID(c.classID), c.bucket) << "ClassID " << c.classID;
}

TEST_F(LoadedObjectQueuesTest, RegisterAllThenAwakeInClassThenIDOrder)
{
    // Added in scrambled order; the IDs within a bucket are out of order too.
    const std::pair<ClassIDType, InstanceID> objects[] = {
        {502, 40}, {505, 22}, {501, 20}, {95, 38}, {66, 36}, {54, 34}, {503, 32},
        {223, 30}, {43, 28}, {11, 26}, {505, 24},  {501, 18},
    };
    LoadedObjectQueues queues(kMemTempAlloc);
    queues.Reserve(4);
    for (const auto& [factoryClass, id] : objects)
        ASSERT_TRUE(queues.Add(ProduceUnmapped(factoryClass, id)));
    EXPECT_EQ(queues.GetTotalCount(), 12u);
    EXPECT_EQ(Object::FindInstanceIDInMap(40), nullptr);

    ASSERT_TRUE(queues.RegisterAll());
    for (const auto& [factoryClass, id] : objects)
    {
        Object* object = Object::FindInstanceIDInMap(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object->GetClassID(), object->GetDynamicClassID()) << id;
    }

    // Execution order plays no part here.
    gExecutionOrders = {{40, -100}};
    queues.AwakeInInstanceIDOrder();
    const std::vector<InstanceID> expected = {26, 28, 30, 32, 34, 36, 18, 20, 22, 24, 38, 40};
    EXPECT_EQ(AwakenedIDs(), expected);
    for (const AwakeCall& call : gAwakeCalls)
        EXPECT_EQ(call.mode, 3);
    queues.Clear();
    EXPECT_EQ(queues.GetTotalCount(), 0u);
}

TEST_F(LoadedObjectQueuesTest, AwakeAllOrdersScriptsByExecutionOrderThenDescendingID)
{
    LoadedObjectQueues queues(kMemTempAlloc);
    // Two behaviours of an order-0 script (10, 14), one of an order -100 script (12), one of +5 (8); the
    // other buckets keep insertion order.
    for (InstanceID id : {10, 12, 14, 8})
        queues.Add(ProduceUnmapped(502, id));
    queues.Add(ProduceUnmapped(505, 6));
    queues.Add(ProduceUnmapped(505, 2));
    queues.Add(ProduceUnmapped(11, 4));
    ASSERT_TRUE(queues.RegisterAll());
    gExecutionOrders = {{10, 0}, {14, 0}, {12, -100}, {8, 5}};

    queues.AwakeAll(kAwakeCreatedAtRuntime);
    const std::vector<InstanceID> expected = {4, 6, 2, 12, 14, 10, 8};
    EXPECT_EQ(AwakenedIDs(), expected);
    for (const AwakeCall& call : gAwakeCalls)
        EXPECT_EQ(call.mode, kAwakeCreatedAtRuntime);
}

TEST_F(LoadedObjectQueuesTest, ObjectDestroyedDuringThePassIsSkipped)
{
    for (bool byID : {true, false})
    {
        gAwakeCalls.clear();
        LoadedObjectQueues queues(kMemTempAlloc);
        const InstanceID base = byID ? 100 : 200;
        queues.Add(ProduceUnmapped(501, base));
        queues.Add(ProduceUnmapped(501, base + 2));
        queues.Add(ProduceUnmapped(501, base + 4));
        ASSERT_TRUE(queues.RegisterAll());
        gDestroyOnAwake = {base, base + 2};
        if (byID)
            queues.AwakeInInstanceIDOrder();
        else
            queues.AwakeAll(kAwakeActivated);
        const std::vector<InstanceID> expected = {base, base + 4};
        EXPECT_EQ(AwakenedIDs(), expected) << (byID ? "by ID" : "all");
    }
}

TEST_F(LoadedObjectQueuesTest, BadInputIsRefusedWithALoggedError)
{
    LoadedObjectQueues queues(kMemTempAlloc);
    EXPECT_FALSE(queues.Add(nullptr));
    EXPECT_EQ(CountCaptured("null object"), 1);

    // Two objects under one ID: the second is refused by the registry and reported, the first stays mapped.
    Object* first = ProduceUnmapped(501, 50);
    Object* second = ProduceUnmapped(501, 50);
    queues.Add(first);
    queues.Add(second);
    EXPECT_FALSE(queues.RegisterAll());
    EXPECT_EQ(Object::FindInstanceIDInMap(50), first);
    EXPECT_GE(CapturedConsole().size(), 2u);
    Object::DestroyDetached(second);
}
} // namespace
