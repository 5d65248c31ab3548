// Helpers of the game-object tests: a recording component, a minimal transform with parent and children
// behind the hierarchy hooks, creation helpers, and a fixture with the message table built.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlerTable.h"
#include "Runtime/Objects/NativeMessages.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"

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

    ClassIDType classID = 114;
    uint32_t notificationMask = 0;
    std::string tag;
};

/// A transform (ClassID 4 or 224) with a parent and a child list.
class TestTransform : public Component
{
public:
    TestTransform(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return classID; }

    ClassIDType classID = 4;
    TestTransform* parent = nullptr;
    std::vector<TestTransform*> children;
    float localX = 0;
};

inline void SetParent(TestTransform* child, TestTransform* parent)
{
    child->parent = parent;
    parent->children.push_back(child);
}

/// (from, into, copy) of every merge the repair asked for.
struct MergeRecord
{
    Component* from;
    Component* into;
    bool copy;
};
inline std::vector<MergeRecord>& Merges()
{
    static std::vector<MergeRecord> merges;
    return merges;
}

inline const Quarn::TransformHierarchyHooks& TestHierarchyHooks()
{
    static const Quarn::TransformHierarchyHooks hooks = {
        [](Component* t) -> Component* { return static_cast<TestTransform*>(t)->parent; },
        [](Component* t) -> int32_t { return int32_t(static_cast<TestTransform*>(t)->children.size()); },
        [](Component* t, int32_t i) -> Component* { return static_cast<TestTransform*>(t)->children[size_t(i)]; },
        [](Component* from, Component* into, bool copy) {
            Merges().push_back({from, into, copy});
            auto* a = static_cast<TestTransform*>(from);
            auto* b = static_cast<TestTransform*>(into);
            for (TestTransform* child : a->children)
            {
                if (std::find(b->children.begin(), b->children.end(), child) == b->children.end())
                {
                    b->children.push_back(child);
                    child->parent = b;
                }
            }
            a->children.clear();
            if (copy)
                b->localX = a->localX;
        },
    };
    return hooks;
}

template <class T> T* CreateWithID()
{
    void* memory = AllocateLabelled(sizeof(T), 16, kMemBaseObject, 0, "", __LINE__);
    T* object = new (memory) T(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return object;
}

inline Object* ProduceTestTransform(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(TestTransform), 16, label, 0, "", __LINE__);
    return new (memory) TestTransform(label, mode);
}

inline GameObject* CreateGameObject(const char* name, bool active = true)
{
    GameObject* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->SetName(name);
    go->SetActive(active);
    return go;
}

inline TestTransform* AddTransform(GameObject* go, ClassIDType classID = 4)
{
    TestTransform* transform = CreateWithID<TestTransform>();
    transform->classID = classID;
    go->AddComponentInternal(transform);
    return transform;
}

inline RecordingComponent* AddRecorder(GameObject* go, const std::string& tag, ClassIDType classID = 114)
{
    RecordingComponent* component = CreateWithID<RecordingComponent>();
    component->tag = tag;
    component->classID = classID;
    go->AddComponentInternal(component);
    return component;
}

/// Object fixture plus: a transform factory for ClassID 4, the test classes, the hierarchy hooks, and the
/// message table completed after `RegisterHandlers`.
class GameObjectFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        Object::RegisterClass(4, 2, "Transform", int32_t(sizeof(TestTransform)), &ProduceTestTransform, false);
        ObjectTests::RegisterTestClasses();
        Object::CallClassInitializeCallbacks();
        Quarn::SetTransformHierarchyHooks(&TestHierarchyHooks());
        CreateMessageHandlerTable();
        RegisterHandlers();
        FinishMessageHandlerRegistration();
        EventLog().clear();
        Merges().clear();
    }
    void TearDown() override
    {
        Quarn::SetTransformHierarchyHooks(nullptr);
        ObjectFixture::TearDown();
    }
    virtual void RegisterHandlers() {}
};
} // namespace GameObjectTests
