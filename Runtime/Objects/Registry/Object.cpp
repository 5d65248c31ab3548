// Object construction, hide flags, the managed wrapper link and deletion.
#include "Runtime/Objects/Registry/Object.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDeletionCount.h"
#include "Runtime/Objects/Services/PersistentObjectHooks.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

Object::Object(MemoryLabel label, ObjectCreationMode mode)
    : m_InstanceID(0), m_Flags(ObjectFlags::Make(label)), m_EventListeners(nullptr), m_GCHandle(0),
      m_ScriptingWrapper(nullptr)
{
}

namespace ObjectRegistryDetail
{
std::atomic<uint32_t> g_ObjectDeletionCount{0};
}

Object::~Object() = default;

void Object::SetHideFlags(uint32_t flags)
{
    m_Flags = ObjectFlags::WithHideFlags(m_Flags, flags & 0x3Fu);
}

void Object::SetScriptingWrapper(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
    {
        if (m_ScriptingWrapper == nullptr)
            return;
        // The wrapper outlives the link: it must no longer lead to this object.
        ScriptingServices& scripting = GetScriptingServices();
        scripting.ClearWrapperNativePointer(m_ScriptingWrapper);
        scripting.FreeGCHandle(static_cast<ScriptingGCHandle>(m_GCHandle));
        m_GCHandle = 0;
        __atomic_store_n(&m_ScriptingWrapper, nullptr, __ATOMIC_RELEASE);
        return;
    }
    // Attaching over an existing wrapper would leak its handle; release it first.
    ScriptingServices& scripting = GetScriptingServices();
    if (m_ScriptingWrapper != nullptr)
        scripting.FreeGCHandle(static_cast<ScriptingGCHandle>(m_GCHandle));
    m_GCHandle = scripting.NewGCHandle(wrapper);
    // Without a handle nothing keeps the wrapper alive: it is not stored, and the binding fails.
    if (m_GCHandle == 0)
    {
        ErrorString("The managed wrapper of an object is dropped: no GC handle could be made for it");
        __atomic_store_n(&m_ScriptingWrapper, nullptr, __ATOMIC_RELEASE);
        return;
    }
    __atomic_store_n(&m_ScriptingWrapper, wrapper, __ATOMIC_RELEASE);
}

void Object::DeleteObjectCore(Object* object)
{
    UnregisterDeletedObject(object);
    QuarnDelete(object, object->GetMemoryLabel());
}

void Object::UnregisterDeletedObject(Object* object)
{
    if (object->m_EventListeners != nullptr)
    {
        NotifyEventListeners(object, kObjectEventWillDelete);
        FreeEventListeners(object);
    }

    // Erase only our own entry: another object registered under the same ID stays mapped.
    if (InstanceIDMap* map = GetInstanceIDMap())
    {
        auto found = map->find(object->m_InstanceID);
        if (found != map->end() && found->second == object)
            map->erase(found);
    }
    // Moved once the object can no longer be found: a cache filled while the listeners ran (they may resolve
    // the ID) must see the count change.
    ObjectRegistryDetail::g_ObjectDeletionCount.fetch_add(1, std::memory_order_acq_rel);

    object->ReleaseBeforeDestroy();
    object->m_InstanceID = 0;

    if (object->m_ScriptingWrapper != nullptr)
    {
        // The handle keeps neither the ID nor the pointer: two handles of deleted objects compare equal.
        GetScriptingServices().ClearWrapperInstanceID(object->m_ScriptingWrapper);
        GetScriptingServices().ClearWrapperNativePointer(object->m_ScriptingWrapper);
        object->SetScriptingWrapper(nullptr);
    }
}

void Object::DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        const PersistentObjectHooks* hooks = GetPersistentObjectHooks();
        if (hooks != nullptr && hooks->detachInstanceID != nullptr)
            hooks->detachInstanceID(object->m_InstanceID, true);
        SetIsPersistent(object, false);
    }
    LockInstanceIDMap();
    DeleteObjectCore(object);
    UnlockInstanceIDMap();
}

void Object::DeleteObjectWithID(InstanceID id)
{
    if (id == 0)
        return;
    const PersistentObjectHooks* hooks = GetPersistentObjectHooks();
    if (hooks != nullptr && hooks->detachInstanceID != nullptr)
        hooks->detachInstanceID(id, false);
    LockInstanceIDMap();
    if (Object* object = FindInstanceIDInMap(id))
    {
        SetIsPersistent(object, false);
        DeleteObjectCore(object);
    }
    UnlockInstanceIDMap();
}

void Object::DestroyDetached(Object* object)
{
    if (object == nullptr)
        return;
    QuarnDelete(object, object->GetMemoryLabel());
}

bool IsInPlayMode()
{
    return true;
}
