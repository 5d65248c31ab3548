// Helpers of the game-object tests: a recording component, a rect transform stand-in, creation helpers, and
// a fixture with the message table built.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace GameObjectTests
{
using Quarn::Component;
using Quarn::GameObject;
using Quarn::GameObjectListLink;

/// Everything the recording components saw, in order.
inline std::vector<std::string>& EventLog()
{
    static std::vector<std::string> log;
    return log;
}

/// A component of a chosen ClassID that records its calls as "<tag>:<event>".
class RecordingComponent : public Component
{
public:
    RecordingComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return classID; }
    uint32_t GetNotificationMask() const override { return notificationMask; }
    void NotificationMaskChanged(uint32_t mask) override { EventLog().push_back(tag + ":mask" + std::to_string(mask)); }
    void AwakeAfterLoad(int32_t mode) override { EventLog().push_back(tag + ":awake" + std::to_string(mode)); }
    void Deactivate(int32_t mode) override { EventLog().push_back(tag + ":deactivate" + std::to_string(mode)); }
    void OnWillDestroy() override { EventLog().push_back(tag + ":willDestroy"); }

    ClassIDType classID = ClassIDOf("MonoBehaviour");
    uint32_t notificationMask = 0;
    std::string tag;
};

/// Stand-in for the rect transform (ClassID 224), which the code base does not implement yet: a real
/// Transform that reports 224, so the hierarchy answers and the merges of the repair treat it as a transform.
class TestRectTransform : public Quarn::Transform
{
public:
    TestRectTransform(MemoryLabel label, ObjectCreationMode mode) : Quarn::Transform(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return 224; }
};

inline Object* ProduceTestRectTransform(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(TestRectTransform), 16, label, 0, "", __LINE__);
    return new (memory) TestRectTransform(label, mode);
}

template <class T> T* CreateWithID()
{
    void* memory = AllocateLabelled(sizeof(T), 16, kMemBaseObject, 0, "", __LINE__);
    T* object = new (memory) T(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return object;
}

inline GameObject* CreateGameObject(const char* name, bool active = true)
{
    GameObject* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->SetName(name);
    go->SetActive(active);
    return go;
}

/// A transform (ClassID 4, or the rect transform stand-in for 224) not yet attached to a game object.
inline Quarn::Transform* NewTransform(ClassIDType classID = Quarn::Transform::kClassID)
{
    if (classID == 224)
        return CreateWithID<TestRectTransform>();
    return CreateWithID<Quarn::Transform>();
}

inline Quarn::Transform* AddTransform(GameObject* go, ClassIDType classID = Quarn::Transform::kClassID)
{
    Quarn::Transform* transform = NewTransform(classID);
    go->AddComponentInternal(transform);
    return transform;
}

inline RecordingComponent* AddRecorder(GameObject* go, const std::string& tag, ClassIDType classID)
{
    RecordingComponent* component = CreateWithID<RecordingComponent>();
    component->tag = tag;
    component->classID = classID;
    go->AddComponentInternal(component);
    return component;
}

/// A recorder that counts as a behaviour.
inline RecordingComponent* AddRecorder(GameObject* go, const std::string& tag)
{
    return AddRecorder(go, tag, ClassIDOf("MonoBehaviour"));
}

/// Object fixture plus: the rect transform stand-in for ClassID 224, the test classes, and the message table
/// completed after `RegisterHandlers`. The code base's Transform (ClassID 4) installs the hierarchy hooks.
class GameObjectFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        Object::RegisterClass(224, 4, "RectTransform", int32_t(sizeof(TestRectTransform)), &ProduceTestRectTransform,
                              false);
        ObjectTests::RegisterTestClasses();
        Object::CallClassInitializeCallbacks();
        CreateMessageHandlerTable();
        RegisterHandlers();
        FinishMessageHandlerRegistration();
        EventLog().clear();
    }
    virtual void RegisterHandlers() {}
};
} // namespace GameObjectTests
