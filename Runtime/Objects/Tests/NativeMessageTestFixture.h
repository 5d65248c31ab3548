// Fixture of the native-message tests: test component classes for the ClassIDs the code base does not
// implement yet, a recorder of handler calls, and the message table set up the way start-up does it.
#pragma once

#include <vector>

#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace MessageTests
{
/// One handler call: which handler (its tag), on which receiver, for which message, with which argument.
struct HandlerCall
{
    int tag;
    Object* receiver;
    int32_t messageID;
    MessageArgument* argument;
};

inline std::vector<HandlerCall>& Calls()
{
    static std::vector<HandlerCall> calls;
    return calls;
}

/// A handler that records its calls under `Tag`.
template <int Tag> void RecordingHandler(Object* receiver, int32_t messageID, MessageArgument* argument)
{
    Calls().push_back({Tag, receiver, messageID, argument});
}

/// Component of a table class not implemented yet; records its Deactivate and AwakeAfterLoad calls.
template <ClassIDType ID> class TestComponent : public Quarn::Component
{
public:
    TestComponent(MemoryLabel label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return ID; }
    void Deactivate(int32_t mode) override;
    void AwakeAfterLoad(int32_t mode) override;
};

/// What a test component saw: "deactivate" or "awake", the component and the mode.
struct ComponentEvent
{
    const char* what;
    Object* component;
    int32_t mode;
};

inline std::vector<ComponentEvent>& ComponentEvents()
{
    static std::vector<ComponentEvent> events;
    return events;
}

/// Called before an awake event is recorded; tests use it to look at the state at that moment.
using AwakeProbeFunction = void (*)(Object* component);
inline AwakeProbeFunction& AwakeProbe()
{
    static AwakeProbeFunction probe = nullptr;
    return probe;
}

template <ClassIDType ID> void TestComponent<ID>::Deactivate(int32_t mode)
{
    ComponentEvents().push_back({"deactivate", this, mode});
}

template <ClassIDType ID> void TestComponent<ID>::AwakeAfterLoad(int32_t mode)
{
    if (AwakeProbe() != nullptr)
        AwakeProbe()(this);
    ComponentEvents().push_back({"awake", this, mode});
}

template <ClassIDType ID> Object* ProduceTestComponent(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(TestComponent<ID>), 16, label, 0, "", __LINE__);
    return new (memory) TestComponent<ID>(label, mode);
}

/// Registers the component classes the tests use, with their table bases, then rebuilds the derivation
/// matrix. Classes the code base registers itself keep their own registration.
inline void RegisterMessageTestClasses()
{
    Object::RegisterClass(4, 2, "Transform", 64, &ProduceTestComponent<4>, false);
    Object::RegisterClass(8, 2, "Behaviour", 64, &ObjectTests::ProduceNothing, true);
    Object::RegisterClass(25, 2, "Renderer", 64, &ObjectTests::ProduceNothing, true);
    Object::RegisterClass(23, 25, "MeshRenderer", 64, &ProduceTestComponent<23>, false);
    Object::RegisterClass(20, 8, "Camera", 64, &ProduceTestComponent<20>, false);
    Object::RegisterClass(53, 8, "Collider2D", 64, &ObjectTests::ProduceNothing, true);
    Object::RegisterClass(60, 53, "PolygonCollider2D", 64, &ProduceTestComponent<60>, false);
    Object::RegisterClass(68, 53, "EdgeCollider2D", 64, &ProduceTestComponent<68>, false);
    Object::RegisterClass(114, 8, "MonoBehaviour", 64, &ProduceTestComponent<114>, false);
    Object::RegisterClass(222, 2, "CanvasRenderer", 64, &ProduceTestComponent<222>, false);
    Object::InitializeAllClasses();
}

/// Started runtime with the test classes registered and the class initialize callbacks run; the message
/// table is created by the test (CreateTable) so that it can register handlers before finishing.
class MessageFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        RegisterMessageTestClasses();
        Object::CallClassInitializeCallbacks();
        Calls().clear();
        ComponentEvents().clear();
        AwakeProbe() = nullptr;
    }

    void TearDown() override
    {
        DestroyMessageHandlerTable();
        ObjectFixture::TearDown();
    }

    static Quarn::GameObject* NewGameObject()
    {
        return static_cast<Quarn::GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    }

    static Quarn::Component* NewComponent(ClassIDType classID)
    {
        return static_cast<Quarn::Component*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    /// A game object holding new components of the given classes, in that order.
    static Quarn::GameObject* NewGameObjectWith(std::initializer_list<ClassIDType> classes)
    {
        Quarn::GameObject* gameObject = NewGameObject();
        for (ClassIDType classID : classes)
            gameObject->AddComponentInternal(NewComponent(classID));
        return gameObject;
    }
};
} // namespace MessageTests
