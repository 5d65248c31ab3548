// Instance-ID assignment, production by ClassID, look-ups and the class walks over the live objects.
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Services/PersistentObjectHooks.h"

using namespace ObjectTests;

namespace
{
class InstanceIDTest : public ObjectFixture
{
};

int gReadCalls = 0;
InstanceID gLastRead = 0;
Object* gReadResult = nullptr;

Object* CountingRead(InstanceID id)
{
    ++gReadCalls;
    gLastRead = id;
    return gReadResult;
}

bool LoadableWhenEven(InstanceID id)
{
    return id % 2 == 0;
}
} // namespace

TEST_F(InstanceIDTest, RuntimeIDsCountDownFromMinus12AndEnterTheMap)
{
    Object* first = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* second = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);
    EXPECT_EQ(Object::FindInstanceIDInMap(-12), first);
    EXPECT_EQ(Object::IDToPointer(-14), second);
    EXPECT_EQ(first->GetClassID(), 1);
    EXPECT_EQ(first->GetMemoryLabel(), kMemBaseObject);
    EXPECT_STREQ(Object::GetClassName(first), "GameObject");
    EXPECT_EQ(Object::GetMemoryLabel(second), kMemBaseObject);
}

TEST_F(InstanceIDTest, ReservingRangesMovesRuntimeIDsToMinus10002Once)
{
    Object* early = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetInstanceID(), -12);
    Object::ReserveRuntimeInstanceIDRange();
    Object* late = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetInstanceID(), -10002);
    // A second reservation does not move the counter back up.
    Object::ReserveRuntimeInstanceIDRange();
    EXPECT_EQ(Object::NextRuntimeInstanceID(), -10004);
}

TEST_F(InstanceIDTest, ReservationKeepsACounterThatAlreadyPassedMinus10000)
{
    // From -10, 4995 IDs reach exactly -10000, which the reservation keeps; one more passes it.
    for (int i = 0; i < 4995; ++i)
        Object::NextRuntimeInstanceID();
    ASSERT_EQ(GetRuntimeInstanceIDCounter(), -10000);
    Object::ReserveRuntimeInstanceIDRange();
    EXPECT_EQ(Object::NextRuntimeInstanceID(), -10002);
    Object::ReserveRuntimeInstanceIDRange();
    EXPECT_EQ(Object::NextRuntimeInstanceID(), -10004);
}

TEST_F(InstanceIDTest, ResolvingNeverLoadsForZeroOrNegativeIDs)
{
    PersistentObjectHooks hooks{};
    hooks.readObject = &CountingRead;
    SetPersistentObjectHooks(&hooks);
    gReadCalls = 0;

    EXPECT_EQ(Object::IDToPointer(0), nullptr);
    EXPECT_EQ(Object::IDToPointer(-40), nullptr);
    EXPECT_EQ(Object::IDToPointerForLoad(0, false), nullptr);
    EXPECT_EQ(Object::IDToPointerThreadSafe(0, 1), nullptr);
    EXPECT_EQ(Object::IDToPointerThreadSafe(-40, 0), nullptr);
    EXPECT_EQ(ReadPersistentObject(0), nullptr);
    EXPECT_EQ(gReadCalls, 0);

    // A positive ID missing from the map is asked of the persistent manager, once per resolution.
    Object* live = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    gReadResult = live;
    EXPECT_EQ(Object::IDToPointer(10002), live);
    EXPECT_EQ(gReadCalls, 1);
    EXPECT_EQ(gLastRead, 10002);
    // Mapped IDs resolve without asking.
    EXPECT_EQ(Object::IDToPointer(live->GetInstanceID()), live);
    EXPECT_EQ(gReadCalls, 1);
    gReadResult = nullptr;
    SetPersistentObjectHooks(nullptr);
}

TEST_F(InstanceIDTest, AvailabilityAsksThePersistentManagerOnlyForUnmappedPositiveIDs)
{
    Object* live = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_TRUE(Object::IsObjectAvailable(live->GetInstanceID()));
    EXPECT_FALSE(Object::IsObjectAvailable(4));
    PersistentObjectHooks hooks{};
    hooks.isInstanceIDLoadable = &LoadableWhenEven;
    SetPersistentObjectHooks(&hooks);
    EXPECT_TRUE(Object::IsObjectAvailable(4));
    EXPECT_FALSE(Object::IsObjectAvailable(5));
    EXPECT_FALSE(Object::IsObjectAvailable(0));
    EXPECT_FALSE(Object::IsObjectAvailable(-400));
    SetPersistentObjectHooks(nullptr);
}

TEST_F(InstanceIDTest, ProduceWithAGivenIDFollowsTheCreationMode)
{
    size_t before = MapSize();
    Object* mapped = Object::Produce(Quarn::GameObject::kClassID, 20, kMemBaseObject, kCreateObjectDefault);
    Object* unmapped = Object::Produce(Quarn::GameObject::kClassID, 22, kMemBaseObject, kCreateObjectUnmapped);
    LockInstanceIDMap();
    Object* lockHeld = Object::Produce(Quarn::GameObject::kClassID, 24, kMemBaseObject, kCreateObjectLockHeld);
    Object* lockHeldRuntime = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectLockHeld);
    UnlockInstanceIDMap();

    ASSERT_NE(mapped, nullptr);
    ASSERT_NE(unmapped, nullptr);
    ASSERT_NE(lockHeld, nullptr);
    ASSERT_NE(lockHeldRuntime, nullptr);
    EXPECT_EQ(Object::FindInstanceIDInMap(20), mapped);
    EXPECT_EQ(Object::FindInstanceIDInMap(22), nullptr);
    EXPECT_EQ(unmapped->GetInstanceID(), 22);
    EXPECT_EQ(unmapped->GetClassID(), 1);
    EXPECT_EQ(Object::FindInstanceIDInMap(24), lockHeld);
    EXPECT_EQ(lockHeldRuntime->GetInstanceID(), -12);
    EXPECT_EQ(Object::FindInstanceIDInMap(-12), lockHeldRuntime);
    EXPECT_EQ(MapSize(), before + 3);

    // The loader enters the unmapped object itself later.
    EXPECT_TRUE(Object::InsertIntoInstanceIDMapLocking(unmapped));
    EXPECT_EQ(Object::FindInstanceIDInMap(22), unmapped);
}

TEST_F(InstanceIDTest, ProduceRefusesIDsTheMapCannotHoldOrThatAreTaken)
{
    Object* holder = Object::Produce(Quarn::GameObject::kClassID, 30, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(holder, nullptr);
    size_t before = MapSize();
    // -1 and -2 mark empty and deleted buckets; 30 belongs to another object.
    for (InstanceID id : {-1, -2, 30})
    {
        SCOPED_TRACE(id);
        CapturedConsole().clear();
        EXPECT_EQ(Object::Produce(Quarn::GameObject::kClassID, id, kMemBaseObject, kCreateObjectDefault), nullptr);
        EXPECT_EQ(CapturedConsole().size(), 1u);
    }
    EXPECT_EQ(MapSize(), before);
    EXPECT_EQ(Object::FindInstanceIDInMap(30), holder);
    EXPECT_EQ(Object::FindInstanceIDInMap(-1), nullptr);
    EXPECT_EQ(Object::FindInstanceIDInMap(-2), nullptr);
}

TEST_F(InstanceIDTest, ProduceOfAbstractOrUnknownClassesYieldsNothingAndUsesNoID)
{
    RegisterTestClasses();
    size_t before = MapSize();
    InstanceID counter = GetRuntimeInstanceIDCounter();
    // GameManager, GlobalGameManager, LevelGameManager, Behaviour, an unknown ID, Object (no factory).
    for (ClassIDType classID : {9, 6, 3, 8, 7, 0, -5, 5000})
    {
        SCOPED_TRACE(classID);
        EXPECT_EQ(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
        EXPECT_EQ(Object::Produce(classID, 40, kMemBaseObject, kCreateObjectDefault), nullptr);
    }
    EXPECT_EQ(MapSize(), before);
    EXPECT_EQ(GetRuntimeInstanceIDCounter(), counter);
    EXPECT_EQ(Object::FindInstanceIDInMap(40), nullptr);
}

TEST_F(InstanceIDTest, ClearLoadedInstanceIDsZeroesOnlyMappedIDs)
{
    Object* a = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* b = Object::Produce(Quarn::GameObject::kClassID, 100, kMemBaseObject, kCreateObjectDefault);
    InstanceID ids[] = {a->GetInstanceID(), 102, 0, b->GetInstanceID(), -2, -500};
    LockInstanceIDMap();
    Object::ClearLoadedInstanceIDs(ids, sizeof(ids) / sizeof(ids[0]));
    UnlockInstanceIDMap();
    const InstanceID expected[] = {0, 102, 0, 0, -2, -500};
    for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i)
        EXPECT_EQ(ids[i], expected[i]) << "index " << i;
}

TEST_F(InstanceIDTest, ClassWalksFindDerivedObjectsInAscendingIDOrder)
{
    RegisterTestClasses();
    Object* gameObject = Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault);
    Object* component = Object::Produce(2, 0, kMemBaseObject, kCreateObjectDefault);
    Object* transform = Object::Produce(4, 0, kMemBaseObject, kCreateObjectDefault);
    Object* camera = Object::Produce(20, 0, kMemBaseObject, kCreateObjectDefault);
    Object* script = Object::Produce(114, 0, kMemBaseObject, kCreateObjectDefault);
    Object* fromFile = Object::Produce(4, 50, kMemBaseObject, kCreateObjectDefault);
    Object* rect = Object::Produce(224, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(rect, nullptr);

    struct Case
    {
        ClassIDType classID;
        std::vector<Object*> expected;
    };
    const Case cases[] = {
        {2, {rect, script, camera, transform, component, fromFile}},
        {8, {script, camera}}, // abstract: the objects of its concrete subclasses
        {4, {rect, transform, fromFile}},
        {1, {gameObject}},
        {0, {rect, script, camera, transform, component, gameObject, fromFile}},
        {25, {}},
        {9, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        dynamic_array<Object*> objects;
        objects.push_back(nullptr); // the walks append
        Object::FindObjectsOfClass(c.classID, objects, true);
        ASSERT_EQ(objects.size(), c.expected.size() + 1);
        EXPECT_EQ(objects[0], nullptr);
        dynamic_array<InstanceID> ids;
        Object::FindInstanceIDsOfClass(c.classID, ids, true);
        ASSERT_EQ(ids.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(objects[i + 1], c.expected[i]) << "index " << i;
            EXPECT_EQ(ids[i], c.expected[i]->GetInstanceID()) << "index " << i;
        }
    }
}

TEST_F(InstanceIDTest, MapStartsWithItsFixedBucketCountAndKeys)
{
    InstanceIDMap* map = GetInstanceIDMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->bucket_count(), InstanceIDMap::kInitialBucketCount);
    EXPECT_EQ(map->empty_key(), -1);
    EXPECT_EQ(map->deleted_key(), -2);
}
