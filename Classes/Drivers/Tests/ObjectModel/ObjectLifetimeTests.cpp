// Deletion of objects: listener notification, unmapping, the managed wrapper link and persistent detaching.
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/Objects/Registry/EventListeners.h"
#include "Runtime/Objects/Registry/ObjectDeletionCount.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Services/PersistentObjectHooks.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

using namespace ObjectTests;

namespace
{
/// What an observed object saw of its own deletion.
struct DeletionTrace
{
    bool released = false;
    InstanceID idAtRelease = 0;
    // Starts as true, the opposite of what the test expects, so a hook that never ran cannot pass
    // for a correct result. The -1 below serves the same end, as the expected ID is 0.
    bool mappedAtRelease = true;
    InstanceID idAtDestructor = -1;
    ScriptingObjectPtr wrapperAtDestructor = nullptr;
    bool destroyed = false;
};

// Global because the object that fills it no longer exists when the test reads it.
DeletionTrace gTrace;

// Records what it can see of itself at the two late stages of deletion, the release hook and the
// destructor. The difference between the two shows the order of the steps.
class ObservedObject : public Object
{
public:
    ObservedObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~ObservedObject() override
    {
        gTrace.destroyed = true;
        gTrace.idAtDestructor = GetInstanceID();
        gTrace.wrapperAtDestructor = GetScriptingWrapper();
    }
    void ReleaseBeforeDestroy() override
    {
        gTrace.released = true;
        gTrace.idAtRelease = GetInstanceID();
        // Asks the instance map rather than the object, which may still hold its ID after it has
        // left the map.
        gTrace.mappedAtRelease = Object::FindInstanceIDInMap(GetInstanceID()) != nullptr;
    }
    // Uses the class ID of GameObject, so this type needs no registration of its own.
    ClassIDType GetDynamicClassID() const override { return 1; }
};

ObservedObject* NewObservedObject()
{
    // Allocated by hand because the type is not registered and cannot come from Produce. The
    // object is constructed with the label its memory was taken from.
    void* memory = AllocateLabelled(sizeof(ObservedObject), 16, kMemBaseObject, 0, "", __LINE__);
    auto* object = new (memory) ObservedObject(kMemBaseObject, kCreateObjectDefault);
    // Without an ID the object could not be found in the map, which the tests here depend on.
    Object::AssignNewInstanceID(object);
    return object;
}

struct ListenerCall
{
    int tag;
    // The ID is copied during the call, since the object may be deleted before the record is read.
    InstanceID objectID;
    int32_t code;
};
std::vector<ListenerCall> gCalls;

void RecordingListener(void* userData, Object* object, int32_t code)
{
    // The user data must point to an int that lives as long as the listener stays registered,
    // because deleting the object calls it once more.
    gCalls.push_back({*static_cast<int*>(userData), object->GetInstanceID(), code});
}

void SelfRemovingListener(void* userData, Object* object, int32_t code)
{
    RecordingListener(userData, object, code);
    // Removal needs the same callback and user data as registration. It takes this entry out while
    // the list is being walked.
    Object::RemoveEventListener(object, &SelfRemovingListener, userData);
}

class ObjectLifetimeTest : public ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // The records outlive a test, so each test starts by clearing them.
        gTrace = DeletionTrace();
        gCalls.clear();
    }
};

std::vector<std::pair<InstanceID, bool>> gDetached;
void RecordDetach(InstanceID id, bool recordDestroyed)
{
    gDetached.emplace_back(id, recordDestroyed);
}
} // namespace

TEST_F(ObjectLifetimeTest, DeletionNotifiesListenersMostRecentFirstThenUnmapsAndUnlinks)
{
    ObservedObject* object = NewObservedObject();
    InstanceID id = object->GetInstanceID();
    int first = 1, second = 2;
    ASSERT_TRUE(Object::AddEventListener(object, &RecordingListener, &first));
    ASSERT_TRUE(Object::AddEventListener(object, &RecordingListener, &second));
    ManagedEngineObject wrapper{};
    // The link has two sides: the wrapper's pointer to the object, set here, and the object's
    // handle to the wrapper, set on the next line. Deletion has to clear both.
    wrapper.cachedPtr = object;
    object->SetScriptingWrapper(&wrapper);
    // Kept from before the deletion, as the object can no longer be asked for it afterwards.
    uint32_t handle = object->GetScriptingGCHandle();
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(GetScriptingGCHandleTarget(handle), &wrapper);

    Object::DeleteObject(object);

    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].tag, 2);
    EXPECT_EQ(gCalls[1].tag, 1);
    for (const ListenerCall& call : gCalls)
    {
        EXPECT_EQ(call.code, kObjectEventWillDelete);
        EXPECT_EQ(call.objectID, id); // still registered while the listeners run
    }
    EXPECT_TRUE(gTrace.released);
    EXPECT_EQ(gTrace.idAtRelease, id);
    // The object has left the map but still knows its ID at this point. With the other checks this
    // gives the order: listeners, removal from the map, release hook, then the destructor with the
    // ID set to 0.
    EXPECT_FALSE(gTrace.mappedAtRelease);
    EXPECT_TRUE(gTrace.destroyed);
    EXPECT_EQ(gTrace.idAtDestructor, 0);
    EXPECT_EQ(gTrace.wrapperAtDestructor, nullptr);
    // A managed wrapper may outlive its object, so its pointer must not be left leading to freed
    // memory.
    EXPECT_EQ(wrapper.cachedPtr, nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(handle), nullptr);
    EXPECT_EQ(Object::FindInstanceIDInMap(id), nullptr);
}

namespace
{
/// A holder that caches the pointer it resolved for an ID with the deletion count it saw.
struct CachedResolution
{
    InstanceID id = 0;
    Object* pointer = nullptr;
    uint32_t deletions = 0;

    Object* Resolve()
    {
        // The cached pointer is used only while the deletion count is unchanged. With 7 stored and
        // 8 now, the ID is looked up again. A null result is never relied on, so a missing object
        // is searched for on each call.
        if (pointer == nullptr || deletions != GetObjectDeletionCount())
        {
            pointer = Object::FindInstanceIDInMap(id);
            deletions = GetObjectDeletionCount();
        }
        return pointer;
    }
};

void ResolvingListener(void* userData, Object*, int32_t)
{
    static_cast<CachedResolution*>(userData)->Resolve();
}
} // namespace

TEST_F(ObjectLifetimeTest, ACacheFilledByAWillDeleteListenerSeesTheDeletionCountMove)
{
    ObservedObject* object = NewObservedObject();
    CachedResolution cache;
    cache.id = object->GetInstanceID();
    ASSERT_EQ(cache.Resolve(), object);
    ASSERT_TRUE(Object::AddEventListener(object, &ResolvingListener, &cache));
    // The order inside the deletion matters. If the count rose before the listeners ran, the cache
    // would store the final count and Resolve would go on returning the deleted object.
    Object::DeleteObject(object);
    // The listener still found the object and cached it; the count moved after it left the map.
    EXPECT_NE(cache.deletions, GetObjectDeletionCount());
    EXPECT_EQ(cache.Resolve(), nullptr);
}

TEST_F(ObjectLifetimeTest, ListenerRemovingItselfDoesNotDisturbTheWalk)
{
    Object* object = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    int a = 1, b = 2, c = 3;
    Object::AddEventListener(object, &RecordingListener, &a);
    Object::AddEventListener(object, &SelfRemovingListener, &b);
    Object::AddEventListener(object, &RecordingListener, &c);

    // The walk goes c, b, a, and b removes its own entry in the middle. The step to a must still
    // work after that entry is gone.
    Object::NotifyEventListeners(object, kObjectEventBecameVisible);
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[0].tag, 3);
    EXPECT_EQ(gCalls[1].tag, 2);
    EXPECT_EQ(gCalls[2].tag, 1);
    EXPECT_FALSE(Object::HasEventListener(object, &SelfRemovingListener, &b));
    EXPECT_TRUE(Object::HasEventListener(object, &RecordingListener, &a));
    EXPECT_TRUE(Object::HasEventListener(object, &RecordingListener, &c));

    // The same callback with other user data is another listener; unknown removals do nothing.
    EXPECT_FALSE(Object::HasEventListener(object, &RecordingListener, &b));
    // Neither pair is registered at this point: b was never added with this callback, and its
    // self-removing entry is already gone.
    Object::RemoveEventListener(object, &RecordingListener, &b);
    Object::RemoveEventListener(object, &SelfRemovingListener, &b);
    gCalls.clear();
    Object::NotifyEventListeners(object, kObjectEventBecameInvisible);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].tag, 3);
    EXPECT_EQ(gCalls[1].tag, 1);
    EXPECT_EQ(gCalls[1].code, kObjectEventBecameInvisible);

    // Deleting notifies the remaining two, and a self-removing listener during deletion is safe too.
    Object::AddEventListener(object, &SelfRemovingListener, &b);
    gCalls.clear();
    Object::DeleteObject(object);
    // The entry added last is called first, removes itself, and c and a still follow.
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[0].tag, 2);
}

TEST_F(ObjectLifetimeTest, ListenerNodesComeFromTheSharedPoolAndReturnToIt)
{
    PoolAllocator* pool = GetEventListenerPool();
    ASSERT_NE(pool, nullptr);
    Object* object = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    int tag = 0;
    Object::AddEventListener(object, &RecordingListener, &tag);
    // The first listener made the pool take one bubble. The changes below never need more than two
    // nodes at once, so this number must hold.
    size_t bubbles = pool->GetBubbleCount();
    EXPECT_EQ(bubbles, 1u);
    Object::RemoveEventListener(object, &RecordingListener, &tag);
    Object::AddEventListener(object, &RecordingListener, &tag);
    Object::AddEventListener(object, &SelfRemovingListener, &tag);
    Object::DeleteObject(object);
    EXPECT_EQ(pool->GetBubbleCount(), bubbles);
    Object* other = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    for (int i = 0; i < 400; ++i) // more than one 4096-byte bubble of 24-byte blocks
        Object::AddEventListener(other, &RecordingListener, &tag);
    Object::NotifyEventListeners(other, 0);
    // Two calls come from the deletion of the first object and 400 from this one. The 400 nodes
    // fill two bubbles of 170 and take 60 blocks of a third.
    EXPECT_EQ(gCalls.size(), 402u);
    // 170 blocks per bubble, and the blocks freed by the deletion were reused.
    EXPECT_EQ(pool->GetBubbleCount(), 3u);
    // Deleted here, while the tag its listeners read is still alive (not by the fixture, after this frame ends).
    Object::DeleteObject(other);
}

TEST_F(ObjectLifetimeTest, DeletingNullOrUnknownIDsDoesNothing)
{
    Object* object = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    size_t before = MapSize();
    Object::DeleteObject(nullptr);
    // 0 is the ID of no object, and the next two are unused IDs on either side of it. None of them
    // may disturb the map or write to the console.
    Object::DeleteObjectWithID(0);
    Object::DeleteObjectWithID(-9000);
    Object::DeleteObjectWithID(9000);
    Object::DestroyDetached(nullptr);
    EXPECT_EQ(MapSize(), before);
    EXPECT_EQ(Object::FindInstanceIDInMap(object->GetInstanceID()), object);
    EXPECT_TRUE(CapturedConsole().empty());
}

TEST_F(ObjectLifetimeTest, PersistentObjectsAreDetachedFromTheirFileBeforeDeletion)
{
    PersistentObjectHooks hooks{};
    hooks.detachInstanceID = &RecordDetach;
    // The hooks are a local variable and only their address is passed, so they must be uninstalled
    // before the test returns.
    SetPersistentObjectHooks(&hooks);
    gDetached.clear();

    Object* persistent = Object::Produce(Quarn::GameObject::kClassID, 10002, kMemBaseObject, kCreateObjectDefault);
    Object::SetIsPersistent(persistent, true);
    EXPECT_TRUE(persistent->IsPersistent());
    Object* runtime = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* reloadable = Object::Produce(Quarn::GameObject::kClassID, 10004, kMemBaseObject, kCreateObjectDefault);
    Object::SetIsPersistent(reloadable, true);
    ASSERT_NE(reloadable, nullptr);

    Object::DeleteObject(persistent);
    Object::DeleteObject(runtime); // not persistent: no file to detach from
    Object::DeleteObjectWithID(10004);

    ASSERT_EQ(gDetached.size(), 2u);
    // The flag depends on the way of deleting: DeleteObject reports the object as destroyed, while
    // DeleteObjectWithID detaches it without that mark.
    EXPECT_EQ(gDetached[0], std::make_pair(InstanceID(10002), true));
    EXPECT_EQ(gDetached[1], std::make_pair(InstanceID(10004), false));
    EXPECT_EQ(Object::FindInstanceIDInMap(10002), nullptr);
    EXPECT_EQ(Object::FindInstanceIDInMap(10004), nullptr);
    SetPersistentObjectHooks(nullptr);
}

TEST_F(ObjectLifetimeTest, WrapperAttachPinsAndDetachReleases)
{
    Object* object = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    object->SetScriptingWrapper(nullptr); // nothing attached: nothing happens
    EXPECT_EQ(object->GetScriptingGCHandle(), 0u);

    ManagedEngineObject first{}, second{};
    object->SetScriptingWrapper(&first);
    uint32_t firstHandle = object->GetScriptingGCHandle();
    EXPECT_EQ(GetScriptingGCHandleTarget(firstHandle), &first);
    // Replacing a wrapper releases the old handle rather than leaking it (its slot may be reused at once).
    object->SetScriptingWrapper(&second);
    uint32_t secondHandle = object->GetScriptingGCHandle();
    // Compared with the old wrapper and not with null: if the slot is reused at once, the old
    // handle may already lead to the second one.
    EXPECT_NE(GetScriptingGCHandleTarget(firstHandle), &first);
    EXPECT_EQ(GetScriptingGCHandleTarget(secondHandle), &second);
    EXPECT_EQ(object->GetScriptingWrapper(), &second);
    object->SetScriptingWrapper(nullptr);
    EXPECT_EQ(object->GetScriptingWrapper(), nullptr);
    EXPECT_EQ(object->GetScriptingGCHandle(), 0u);
    // No new wrapper follows this time, so the released handle has no target at all.
    EXPECT_EQ(GetScriptingGCHandleTarget(secondHandle), nullptr);
}

TEST_F(ObjectLifetimeTest, ConstructorAndHideFlagsKeepTheFlagWordLayout)
{
    Object* object = Object::Produce(Quarn::GameObject::kClassID, 0, kMemSerialization, kCreateObjectDefault);
    // A new object has only bit 21 and its memory label in the word. Hide flags and the persistent
    // bit start at 0.
    EXPECT_EQ(object->GetFlagWord(), (1u << 21) | uint32_t(kMemSerialization));
    object->SetHideFlags(0xFFu); // only the low 6 bits are kept
    EXPECT_EQ(object->GetHideFlags(), 0x3Fu);
    // Replaces the earlier value instead of adding to it: 63 has bit 1 set and 61 does not, so
    // combining the two would leave 63. The six bits sit at 14 to 19, right below the persistent
    // bit at 20.
    object->SetHideFlags(61);
    EXPECT_EQ(object->GetFlagWord(), (1u << 21) | (61u << 14) | uint32_t(kMemSerialization));
    Object::SetIsPersistent(object, true);
    EXPECT_EQ(object->GetFlagWord() & (1u << 20), 1u << 20);
    EXPECT_EQ(object->GetClassID(), 1);
    // Setting the neighbouring flags has left the label in the low bits unchanged.
    EXPECT_EQ(object->GetMemoryLabel(), kMemSerialization);
    Object::SetIsPersistent(object, false);
    EXPECT_FALSE(object->IsPersistent());
}
