// Wrapper creation and binding, the managed engine object's fields and held managed views.
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

#include "Runtime/Objects/Registry/ClassTable.h"

#include "Platform/Tollan/Class.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace
{

ManagedEngineObject* AsEngineObject(ScriptingObjectPtr wrapper)
{
    return static_cast<ManagedEngineObject*>(wrapper);
}

/// Unlocks the instance-ID map when the scope ends.
struct InstanceIDMapLock
{
    InstanceIDMapLock() { LockInstanceIDMap(); }
    ~InstanceIDMapLock() { UnlockInstanceIDMap(); }
    InstanceIDMapLock(const InstanceIDMapLock&) = delete;
    InstanceIDMapLock& operator=(const InstanceIDMapLock&) = delete;
};
} // namespace

void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, ::Object* object)
{
    if (wrapper == nullptr)
        return;
    ManagedEngineObject* twin = AsEngineObject(wrapper);
    twin->nativeClassID = object != nullptr ? object->GetClassID() : kUnknownNativeClassID;
    twin->cachedPtr = object;
}

InstanceID GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? AsEngineObject(wrapper)->instanceID : kInstanceIDNone;
}

void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, InstanceID instanceID)
{
    if (wrapper != nullptr)
        AsEngineObject(wrapper)->instanceID = instanceID;
}

ScriptingObjectPtr CreateScriptingObjectForClassID(ClassIDType classID)
{
    // Class IDs form a tree rooted at 0; the bound only guards against a broken registry.
    ClassIDType id = classID;
    for (int32_t depth = 0; depth < 1024; ++depth)
    {
        if (ScriptingClassPtr klass = ScriptingClassForClassID(id))
            return NewScriptingObject(klass);
        id = Object::GetSuperClassID(id);
        if (id == 0)
            break;
    }
    return nullptr;
}

ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr wrapper, ::Object* object)
{
    if (wrapper == nullptr || object == nullptr)
        return nullptr;
    InstanceIDMapLock lock;
    if (ScriptingObjectPtr existing = object->GetScriptingWrapper())
        return existing;
    SetCachedPtrOnScriptingWrapper(wrapper, object);
    SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
    object->SetScriptingWrapper(wrapper);
    // The object refuses a wrapper it cannot keep alive (no GC handle): the binding fails.
    if (object->GetScriptingWrapper() != wrapper)
    {
        SetCachedPtrOnScriptingWrapper(wrapper, nullptr);
        SetInstanceIDOnScriptingWrapper(wrapper, kInstanceIDNone);
        return nullptr;
    }
    return wrapper;
}

ScriptingObjectPtr GetOrCreateScriptingWrapper(::Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr existing = object->GetScriptingWrapper())
        return existing;
    const ClassIDType classID = object->GetClassID();
    if (classID == ClassIDOf("MonoBehaviour"))
        return nullptr;
    ScriptingObjectPtr created = CreateScriptingObjectForClassID(classID);
    if (created == nullptr)
        return nullptr;
    // When another thread won the race its wrapper is the answer; ours is left to the collector.
    return BindScriptingWrapper(created, object);
}

ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    return GetOrCreateScriptingWrapper(ResolvePersistentReference(instanceID));
}

ScriptingObjectPtr GetOrCreateHeldScriptingObject(ScriptingGCHandle* holder, ScriptingClassPtr klass)
{
    if (holder == nullptr)
        return nullptr;
    if (*holder != 0)
    {
        if (ScriptingObjectPtr target = GetScriptingGCHandleTarget(*holder))
            return target;
        // Handles are pinned, so one without a target was released already: only the stale number is left.
        *holder = 0;
    }
    // The back pointer needs room for one pointer-sized field after the header.
    if (tollan::GetClassInstanceSize(klass) < tollan::kObjectHeaderSize + int32_t(sizeof(void*)))
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(klass);
    if (object == nullptr)
        return nullptr;
    *holder = NewScriptingGCHandle(object);
    *tollan::FieldAt<void*>(object, tollan::kObjectHeaderSize) = holder;
    return object;
}
