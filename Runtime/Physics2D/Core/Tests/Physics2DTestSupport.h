// Shared fixture of the 2D physics tests: the object model started the way the player starts it, the message
// table with the classes' handlers, the 2D physics module and its world, a time manager and default settings;
// and a probe component that records the contact messages its game object receives.
#pragma once

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/EdgeCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Contacts/ContactMessages.h"
#include "Runtime/Physics2D/Core/Joints/DistanceJoint2D.h"
#include "Runtime/Physics2D/Core/Joints/HingeJoint2D.h"
#include "Runtime/Physics2D/Core/Joints/SpringJoint2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/Settings/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

namespace Physics2DTests
{
using Quarn::GameObject;
using Quarn::Transform;

/// One message a probe's game object received.
struct ReceivedMessage
{
    // Taken from the message descriptor and not owned here; Count compares its text, not the
    // pointer.
    const char* name;
    Quarn::GameObject* receiver;
    /// For collisions: the view the receiver's script would get.
    Collision2DView collision;
    /// For triggers: the other collider.
    Collider2D* other = nullptr;
    /// For joint breaks: the joint, and whether immediate destruction was refused while it was handled.
    Object* joint = nullptr;
    // Only RecordJointBreak fills this in; for contact messages it stays false whatever the state
    // was.
    bool destroyForbidden = false;
};

// The one list that the handlers append to and the tests read. It is static, so it outlives a test
// and SetUp has to empty it. An append can move the elements, so don't hold a reference to one
// across a step.
inline std::vector<ReceivedMessage>& Received()
{
    static std::vector<ReceivedMessage> messages;
    return messages;
}

/// What a probe's game object does on a message once it is recorded, as a script would (empty: nothing).
inline std::function<void(const ReceivedMessage&)>& OnReceived()
{
    static std::function<void(const ReceivedMessage&)> react;
    return react;
}

/// A component class of its own that records the 2D contact messages.
constexpr ClassIDType kProbeClassID = 209;

// Keeps no state of its own: the handlers registered for its class ID write to Received(), so what
// a probe got is told apart by the receiver of each message.
class ContactProbe : public Quarn::Component
{
public:
    ContactProbe(MemoryLabel label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kProbeClassID; }
};

// The factory that SetUp hands to RegisterClass, which lets Object::Produce make probes like any
// other class.
inline Object* ProduceProbe(MemoryLabel label, ObjectCreationMode mode)
{
    // The label that pays for the memory is also the one given to the constructor, so the object
    // and its allocation agree on it.
    void* memory = AllocateLabelled(sizeof(ContactProbe), 16, label, 0, "", __LINE__);
    return new (memory) ContactProbe(label, mode);
}

// Handlers are registered as plain function pointers, which cannot capture anything. Making the
// descriptor a template argument gives each message its own function, which thus knows the name to
// record.
template <const MessageDescriptor* Message> void RecordContact(Object* receiver, int32_t, MessageArgument* argument)
{
    // The cast holds because SetUp registers this handler for kProbeClassID alone.
    auto* probe = static_cast<ContactProbe*>(receiver);
    ReceivedMessage message{Message->name, probe->GetGameObjectPtr(), {}, nullptr};
    // The argument carries an untyped pointer and its kind tells what it points to. Anything that
    // is not a collision is read as a Collider2D, so instantiate this only for the collision and
    // trigger messages.
    if (argument->kind == kMessageKindCollision2D)
        message.collision = MakeCollision2DView(*static_cast<ContactPairRecord*>(argument->value.pointerValue));
    else
        message.other = static_cast<Collider2D*>(argument->value.pointerValue);
    // Recorded before the reaction runs, so a reaction that looks at Received() or calls Count
    // finds this message already included.
    Received().push_back(message);
    // The reaction gets the local copy, not the list's element: if it causes further messages, the
    // list may grow and move its elements while the reaction still uses its argument.
    if (OnReceived())
        OnReceived()(message);
}

// Unlike RecordContact, this does not call OnReceived, so a reaction set by a test is not run for
// joint breaks.
inline void RecordJointBreak(Object* receiver, int32_t, MessageArgument* argument)
{
    auto* probe = static_cast<ContactProbe*>(receiver);
    ReceivedMessage message{kOnJointBreak2D.name, probe->GetGameObjectPtr(), {}, nullptr};
    message.joint = static_cast<Object*>(argument->value.pointerValue);
    // Sampled here because the question is what holds while the handler runs; asking after the
    // step would tell nothing about that.
    message.destroyForbidden = IsImmediateDestroyForbidden();
    Received().push_back(message);
}

/// Writes `stored` (a record laid out as an object's stored form) and reads it into `object`, then repairs it
/// as a load does; whether the read succeeded.
template <class Stored> bool ReadStored(Stored& stored, Object& object)
{
    // The reader works directly on this sink's blocks, so the sink has to outlive both the source
    // and the reader.
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(stored, "Base");
    // Finishing comes before the blocks and the size are taken, so that the reader gets the
    // complete data. On failure the object has not been touched.
    if (!writer.FinishWriting())
        return false;
    // The block size has to be the writer's own, since it is what maps a stream offset to a block.
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    object.TransferRead(reader);
    // The repair runs even after a failed read, and it does not affect the result: a record full
    // of values that had to be repaired still counts as read.
    object.CheckConsistency();
    return !reader.HasFailed();
}

// Each test gets a fresh manager, message table, time manager and settings. Tests build objects
// with Make and AddProbe, advance the simulation with Step, then inspect components, the Box2D
// world or the recorded messages. A derived fixture that overrides SetUp or TearDown must call
// these.
class Physics2DFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // Registered before InitializeAllClasses, so the probe is among the classes it
        // initializes.
        Object::RegisterClass(kProbeClassID, 2, "ContactProbe", int32_t(sizeof(ContactProbe)), &ProduceProbe, false);
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        m_Manager = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        // The manager is published before the class callbacks run, so a callback that asks for the
        // physics interface gets this one.
        SetIPhysics2D(m_Manager);
        Object::CallClassInitializeCallbacks();
        // Handlers go in after the table is created and before registration is finished; a new
        // message for the probe belongs in this block.
        AddComponentMessageHandler(kProbeClassID, kOnCollisionEnter2D, &RecordContact<&kOnCollisionEnter2D>, 100007);
        AddComponentMessageHandler(kProbeClassID, kOnCollisionStay2D, &RecordContact<&kOnCollisionStay2D>, 100007);
        AddComponentMessageHandler(kProbeClassID, kOnCollisionExit2D, &RecordContact<&kOnCollisionExit2D>, 100007);
        AddComponentMessageHandler(kProbeClassID, kOnTriggerEnter2D, &RecordContact<&kOnTriggerEnter2D>, 53);
        AddComponentMessageHandler(kProbeClassID, kOnTriggerStay2D, &RecordContact<&kOnTriggerStay2D>, 53);
        AddComponentMessageHandler(kProbeClassID, kOnTriggerExit2D, &RecordContact<&kOnTriggerExit2D>, 53);
        AddComponentMessageHandler(kProbeClassID, kOnJointBreak2D, &RecordJointBreak, 230);
        FinishMessageHandlerRegistration();
        m_Time = New<TimeManager>();
        SetManagerInSlot(kTimeManagerSlot, m_Time);
        m_Settings = New<Physics2DSettings>();
        m_Settings->Reset();
        SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
        // Last, so that neither an earlier test nor the set-up itself leaves messages in the
        // counts.
        Received().clear();
    }

    void TearDown() override
    {
        // Dropped before any object is destroyed: a reaction often captures locals of the test
        // body, which are gone by now, and destruction may still send messages.
        OnReceived() = nullptr;
        dynamic_array<Object*> objects;
        Object::FindObjectsOfClass(GameObject::kClassID, objects, false);
        for (Object* object : objects)
        {
            auto* go = static_cast<GameObject*>(object);
            Transform* transform = TransformOf(go);
            if (transform == nullptr || transform->GetParent() == nullptr)
                DestroyObjectWithChecks(go, false);
        }
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        // The base tears down while the physics interface and the message table are still in
        // place. Only then is the manager unpublished, and it is deleted after that, so the
        // interface never points at a deleted manager.
        ObjectFixture::TearDown();
        SetIPhysics2D(nullptr);
        QuarnDelete(m_Manager, kMemPhysics2D);
        DestroyMessageHandlerTable();
    }

    // Goes through the class registry, so T must be a registered class with its own kClassID; an
    // inherited one would produce the base class and make the cast wrong.
    template <class T> static T* New()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    /// A game object at `position` with a transform and the named components.
    static GameObject* Make(const char* name, const Vector3f& position, const char* first = nullptr,
                            const char* second = nullptr, const char* third = nullptr)
    {
        // The names form a list closed by nullptr, so the first omitted one ends it: give
        // components without gaps. The position is set once the components exist, so they receive
        // it as a transform change.
        GameObject* go = CreateGameObjectWithComponents(name, "Transform", first, second, third, nullptr);
        TransformOf(go)->SetPosition(position);
        return go;
    }

    template <class T> static T* Get(GameObject* go)
    {
        // Matches the exact class only: asking for a base such as a general collider does not find
        // a derived component.
        return static_cast<T*>(go->FindComponentOfExactClass(T::kClassID));
    }

    static ContactProbe* AddProbe(GameObject* go)
    {
        // ContactProbe declares no kClassID of its own, so New cannot be used and the ID is named
        // here.
        auto* probe = static_cast<ContactProbe*>(Object::Produce(kProbeClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(probe);
        return probe;
    }

    // Calls the manager's fixed update directly, without advancing the time manager or running
    // anything else of the player's loop.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->FixedUpdate();
    }

    static b2World& World() { return *GetPhysics2DWorld(); }

    static int Count(const char* name, const GameObject* receiver = nullptr)
    {
        int count = 0;
        // The comparison adds 0 or 1. With two enter messages for A and one for B, the count is 3
        // without a receiver and 2 for A.
        for (const ReceivedMessage& message : Received())
            count += std::string(message.name) == name && (receiver == nullptr || message.receiver == receiver);
        return count;
    }

    Physics2DManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
};
} // namespace Physics2DTests
