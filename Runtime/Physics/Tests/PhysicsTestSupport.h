// Shared fixture of the 3D physics tests: the object model started the way the player starts it, the message
// table with the classes' handlers, a time manager, the physics manager in its slot, the box collider
// (class 65), and a record of every log message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformOf.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Physics/Colliders/BoxCollider.h"
#include "Runtime/Physics/Colliders/Collider.h"
#include "Runtime/Physics/Manager/PhysicsKitObjects.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace PhysicsTests
{
using Quarn::GameObject;
using Quarn::Transform;

constexpr ClassIDType kTestBoxClassID = ClassIDOf("BoxCollider");

/// The box collider the tests place (unit size by default).
using TestBox = BoxCollider;

struct LoggedMessage
{
    std::string text;
    LogType type;
};

inline std::vector<LoggedMessage>& Logged()
{
    static std::vector<LoggedMessage> messages;
    return messages;
}

inline void RecordLog(const char* message, const char*, LogType type, bool)
{
    Logged().push_back({message != nullptr ? message : "", type});
}

inline int CountLogged(const std::string& text, LogType type)
{
    int count = 0;
    for (const LoggedMessage& message : Logged())
        count += message.type == type && message.text.find(text) != std::string::npos;
    return count;
}

/// Writes `stored` (a record laid out as an object's stored form) and reads it into `object`, then repairs it
/// as a load does; whether the read succeeded.
template <class Stored> bool ReadStored(Stored& stored, Object& object)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(stored, "Base");
    if (!writer.FinishWriting())
        return false;
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    object.TransferRead(reader);
    object.CheckConsistency();
    return !reader.HasFailed();
}

/// Like ReadStored, through the tolerant reader with the stored record's own layout (older versions, former
/// field names).
template <class Stored> bool ReadStoredTolerant(Stored& stored, Object& object)
{
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    builder.Transfer(stored, "Base");
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(stored, "Base");
    if (!writer.FinishWriting())
        return false;
    const uint64_t size = sink.GetSize();
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, size);
    object.TransferTolerantRead(reader);
    reader.End();
    object.CheckConsistency();
    return !reader.HasFailed();
}

class PhysicsFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        RegisterTestClasses();
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallClassInitializeCallbacks();
        AddTestMessageHandlers();
        FinishMessageHandlerRegistration();
        m_Time = New<TimeManager>();
        SetManagerInSlot(kTimeManagerSlot, m_Time);
        m_Time->SetFixedTimestep(0.02f);
        m_Manager = New<PhysicsManager>();
        m_Manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
        Logged().clear();
        GetEngineEventCallbacks().logMessage.Register(&RecordLog);
    }

    void TearDown() override
    {
        GetEngineEventCallbacks().logMessage.Unregister(&RecordLog);
        dynamic_array<Object*> objects;
        Object::FindObjectsOfClass(GameObject::kClassID, objects, false);
        for (Object* object : objects)
        {
            auto* go = static_cast<GameObject*>(object);
            Transform* transform = Quarn::TransformOf(go);
            if (transform == nullptr || transform->GetParent() == nullptr)
                DestroyObjectWithChecks(go, false);
        }
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        ObjectFixture::TearDown();
        DestroyMessageHandlerTable();
    }

    /// A fixture's own classes, registered beside the tests' box.
    virtual void RegisterTestClasses() {}
    /// A fixture's own message handlers, added before the table's registration closes.
    virtual void AddTestMessageHandlers() {}

    template <class T> static T* New()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    /// A game object at `position` with a transform and the named components.
    static GameObject* Make(const char* name, const Vector3f& position, const char* first = nullptr,
                            const char* second = nullptr)
    {
        GameObject* go = CreateGameObjectWithComponents(name, "Transform", first, second, nullptr);
        Quarn::TransformOf(go)->SetPosition(position);
        return go;
    }

    template <class T> static T* Get(GameObject* go) { return static_cast<T*>(go->FindComponentOfExactClass(T::kClassID)); }
    static TestBox* Box(GameObject* go) { return static_cast<TestBox*>(go->FindComponentOfExactClass(kTestBoxClassID)); }
    static Vector3f PositionOf(GameObject* go) { return Quarn::TransformOf(go)->GetPosition(); }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->FixedUpdate();
    }

    PhysicsManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
};
} // namespace PhysicsTests
