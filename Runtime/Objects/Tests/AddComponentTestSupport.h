// Helpers of the add-component tests: stand-in component classes registered under the ClassIDs, names,
// bases and abstract flags of the class table for the components the code base does not implement yet, a
// capture of every logged message, and a fixture with the message table built.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace AddComponentTests
{
using Quarn::Component;
using Quarn::GameObject;

/// Awakenings of the stand-in components ("<class>:awake<mode>") and the messages they received, in order.
inline std::vector<std::string>& EventLog()
{
    static std::vector<std::string> log;
    return log;
}

/// Stand-in of a table class: a behaviour (harmless for classes registered below Component directly) that
/// reports its ClassID and records its awakenings.
template <ClassIDType ID> class StandInComponent : public Behaviour
{
public:
    StandInComponent(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return ID; }
    void AwakeAfterLoad(int32_t mode) override
    {
        EventLog().push_back(std::string(Object::ClassIDToClassName(ID)) + ":awake" + std::to_string(mode));
    }
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}
};

template <ClassIDType ID> Object* ProduceStandIn(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(StandInComponent<ID>), 16, label, 0, "", __LINE__);
    return new (memory) StandInComponent<ID>(label, mode);
}

/// Registers the class-table entry of ID with a stand-in factory (none for abstract classes, or when asked).
template <ClassIDType ID> void RegisterStandIn(bool producesNothing = false)
{
    constexpr int32_t index = FindClassTableIndexByID(ID);
    static_assert(index >= 0, "stand-ins are registered for class-table entries only");
    constexpr ClassTableEntry entry = kClassTable[index];
    ObjectFactory factory = entry.isAbstract || producesNothing ? &ObjectTests::ProduceNothing : &ProduceStandIn<ID>;
    Object::RegisterClass(ID, entry.baseClassID, entry.name, int32_t(sizeof(StandInComponent<ID>)), factory,
                          entry.isAbstract);
}

/// Every logged message with its mode and context object.
struct LoggedMessage
{
    std::string text;
    int32_t mode;
    int32_t instanceID;
};

inline std::vector<LoggedMessage>& LoggedMessages()
{
    static std::vector<LoggedMessage> messages;
    return messages;
}

inline void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                       int32_t instanceID)
{
    // Recording allocates, and the allocator may itself log (its report of a heap spread over a wide address
    // range under the sanitizer, which is not ours either).
    static thread_local bool s_Recording = false;
    if (s_Recording || std::strstr(message, "Using memoryadresses from more that 16GB") != nullptr)
        return;
    s_Recording = true;
    LoggedMessages().push_back({message, mode, instanceID});
    s_Recording = false;
}

/// Records the OnDidAddComponent a MeshFilter receives, naming the added component's class.
inline void RecordDidAddComponent(Object* receiver, int32_t, MessageArgument* argument)
{
    auto* added = static_cast<Component*>(argument->GetPointer());
    EventLog().push_back(std::string(Object::GetClassName(receiver)) + ":didAdd:" + Object::GetClassName(added));
}

class AddComponentFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // Bases before the classes derived from them.
        RegisterStandIn<12>();     // ParticleAnimator
        RegisterStandIn<148>(true); // NetworkView, whose factory yields nothing here
        RegisterStandIn<20>();     // Camera
        RegisterStandIn<25>();     // Renderer
        RegisterStandIn<23>();     // MeshRenderer
        RegisterStandIn<212>();    // SpriteRenderer
        RegisterStandIn<33>();     // MeshFilter
        RegisterStandIn<102>();    // TextMesh
        RegisterStandIn<50>();     // Rigidbody2D
        RegisterStandIn<54>();     // Rigidbody
        RegisterStandIn<53>();     // Collider2D
        RegisterStandIn<58>();     // CircleCollider2D
        RegisterStandIn<60>();     // PolygonCollider2D
        RegisterStandIn<61>();     // BoxCollider2D
        RegisterStandIn<68>();     // EdgeCollider2D
        RegisterStandIn<56>();     // Collider
        RegisterStandIn<65>();     // BoxCollider
        RegisterStandIn<223>();    // Canvas
        RegisterStandIn<230>();    // Joint2D
        RegisterStandIn<229>();    // AnchoredJoint2D
        RegisterStandIn<233>();    // HingeJoint2D
        Object::InitializeAllClasses();
        Object::CallClassInitializeCallbacks();
        CreateMessageHandlerTable();
        AddComponentMessageHandler(33, kOnDidAddComponent, &RecordDidAddComponent, 0);
        FinishMessageHandlerRegistration();
        EventLog().clear();
        LoggedMessages().clear();
        SetLogPreprocessHook(&CaptureLog);
    }

    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        ObjectFixture::TearDown();
    }

public:
    /// A new active game object without components.
    static GameObject* NewGameObject(const char* name = "go")
    {
        auto* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->SetName(name);
        go->Activate();
        return go;
    }

    /// The ClassIDs of the component list, in order.
    static std::vector<ClassIDType> ClassIDs(const GameObject& go)
    {
        std::vector<ClassIDType> ids;
        for (const Quarn::ComponentPair& entry : go.GetComponentList())
            ids.push_back(entry.classID);
        return ids;
    }

    static int CountLogged(const std::string& text, int32_t mode)
    {
        int count = 0;
        for (const LoggedMessage& message : LoggedMessages())
            count += message.text == text && message.mode == mode ? 1 : 0;
        return count;
    }
};
} // namespace AddComponentTests
