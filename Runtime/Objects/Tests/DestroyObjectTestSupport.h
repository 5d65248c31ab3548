// Helpers of the destruction and collector tests: a capture of logged messages with their context IDs,
// components with scriptable destroy-time callbacks, and objects holding references for the collector.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"

namespace DestroyTests
{
/// One logged message and the instance ID it was logged for.
struct LoggedMessage
{
    std::string text;
    int32_t context;
};

inline std::vector<LoggedMessage>& LoggedMessages()
{
    static std::vector<LoggedMessage> messages;
    return messages;
}

inline void RecordLogged(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                         int32_t instanceID)
{
    // Recording allocates, and the allocator may itself report (the sanitizer heap's wide address range).
    static thread_local bool recording = false;
    if (recording || (mode & kLogModeError) == 0 || std::strstr(message, "Using memoryadresses from more that 16GB"))
        return;
    recording = true;
    LoggedMessages().push_back({message, instanceID});
    recording = false;
}

/// The logged errors' texts.
inline std::vector<std::string> LoggedTexts()
{
    std::vector<std::string> texts;
    for (const LoggedMessage& message : LoggedMessages())
        texts.push_back(message.text);
    return texts;
}

/// A recording component whose destroy-time callbacks can run test code.
class ScriptedComponent : public GameObjectTests::RecordingComponent
{
public:
    ScriptedComponent(MemoryLabel label, ObjectCreationMode mode) : RecordingComponent(label, mode) {}
    void Deactivate(int32_t mode) override
    {
        RecordingComponent::Deactivate(mode);
        if (onDeactivate)
            onDeactivate();
    }
    void OnWillDestroy() override
    {
        RecordingComponent::OnWillDestroy();
        if (onWillDestroy)
            onWillDestroy();
    }

    std::function<void()> onDeactivate;
    std::function<void()> onWillDestroy;
};

inline ScriptedComponent* AddScripted(Quarn::GameObject* go, const std::string& tag, ClassIDType classID)
{
    ScriptedComponent* component = GameObjectTests::CreateWithID<ScriptedComponent>();
    component->tag = tag;
    component->classID = classID;
    go->AddComponentInternal(component);
    return component;
}

/// A scripted component that counts as a behaviour.
inline ScriptedComponent* AddScripted(Quarn::GameObject* go, const std::string& tag)
{
    return AddScripted(go, tag, ClassIDOf("MonoBehaviour"));
}

/// An object of a chosen ClassID whose serialized references are `references`.
class ReferenceHolder : public Object
{
public:
    ReferenceHolder(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode), references(label) {}
    ClassIDType GetDynamicClassID() const override { return classID; }
    void TransferRemapReferences(ReferenceRemapper& remapper) override
    {
        for (PPtr<Object>& reference : references)
            remapper.Transfer(reference, "reference");
    }

    ClassIDType classID = ClassIDOf("Material");
    dynamic_array<PPtr<Object>> references;
};

/// A component of a chosen ClassID (a renderer, say) whose serialized references are `references`.
class ReferenceHolderComponent : public Quarn::Component
{
public:
    ReferenceHolderComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), references(label) {}
    ClassIDType GetDynamicClassID() const override { return classID; }
    void TransferRemapReferences(ReferenceRemapper& remapper) override
    {
        Component::TransferRemapReferences(remapper);
        for (PPtr<Object>& reference : references)
            remapper.Transfer(reference, "reference");
    }

    ClassIDType classID = ClassIDOf("MeshRenderer");
    dynamic_array<PPtr<Object>> references;
};

/// A new registered object of `classID` referencing the given objects.
inline ReferenceHolder* NewHolder(ClassIDType classID, std::initializer_list<Object*> targets = {})
{
    void* memory = AllocateLabelled(sizeof(ReferenceHolder), 16, kMemBaseObject, 0, "", __LINE__);
    ReferenceHolder* holder = new (memory) ReferenceHolder(kMemBaseObject, kCreateObjectDefault);
    holder->classID = classID;
    for (Object* target : targets)
    {
        PPtr<Object> reference;
        reference.SetInstanceID(target->GetInstanceID());
        holder->references.push_back(reference);
    }
    Object::AssignNewInstanceID(holder);
    return holder;
}

inline ReferenceHolderComponent* AddHolderComponent(Quarn::GameObject* go, ClassIDType classID,
                                                    std::initializer_list<Object*> targets = {})
{
    // The ClassID is set before the ID is assigned: the registry records it in the flag word then.
    void* memory = AllocateLabelled(sizeof(ReferenceHolderComponent), 16, kMemBaseObject, 0, "", __LINE__);
    ReferenceHolderComponent* component = new (memory) ReferenceHolderComponent(kMemBaseObject, kCreateObjectDefault);
    component->classID = classID;
    for (Object* target : targets)
    {
        PPtr<Object> reference;
        reference.SetInstanceID(target->GetInstanceID());
        component->references.push_back(reference);
    }
    Object::AssignNewInstanceID(component);
    if (go != nullptr)
        go->AddComponentInternal(component);
    return component;
}

/// Whether the ID still resolves to a live object.
inline bool Alive(InstanceID id)
{
    return Object::FindInstanceIDInMap(id) != nullptr;
}
} // namespace DestroyTests
