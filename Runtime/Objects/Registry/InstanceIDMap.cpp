// The instance-ID map and the registry operations over it: ID assignment, insertion, look-ups and walks.
#include "Runtime/Objects/Registry/InstanceIDMap.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Services/PersistentObjectHooks.h"

namespace
{
// Shared by the registry operations below, which assign IDs, insert objects and resolve IDs,
// falling back on the persistent-object hooks for objects not in the map. The map and the runtime
// ID counter have one mutex between them. ID assignment, range reservation and the locking
// insertions take it themselves; the plain insertion, look-up and walks do not, so their callers
// must keep the map from changing meanwhile.
RuntimeStatic<InstanceIDMap> gInstanceIDMap(kMemBaseObject, "Objects", "InstanceIDMap");

/// Built on first use, which a static initializer below makes happen at program load; destroyed at exit.
Mutex& InstanceIDMapMutex()
{
    static Mutex mutex;
    return mutex;
}
[[maybe_unused]] Mutex& gMutexAtLoad = InstanceIDMapMutex();

/// Runtime IDs: each is the counter minus 2, so the first is -12.
InstanceID gRuntimeIDCounter = -10;

/// Once the persistent manager reserves its ranges, runtime IDs continue below this value.
constexpr InstanceID kReservedRuntimeIDStart = -10000;

// Zero means no object, and the other two values mark free and erased buckets. IDs are checked
// here before they reach the map's insert or find.
bool IsStorableID(InstanceID id)
{
    return id != 0 && id != InstanceIDMap::kEmptyKey && id != InstanceIDMap::kDeletedKey;
}
} // namespace

InstanceIDMap::InstanceIDMap()
    // The table sizes itself to hold the expected count at half load; one below half gives 131072 buckets.
    : FlatHashMap<InstanceID, Object*, InstanceIDHash>(kInitialBucketCount / 2 - 1)
{
    // Both marker keys are refused by IsStorableID, so no object's entry can be mistaken for a
    // free or erased bucket.
    set_empty_key(kEmptyKey);
    set_deleted_key(kDeletedKey);
}

InstanceIDMap* GetInstanceIDMap()
{
    return gInstanceIDMap.Get();
}

InstanceID GetRuntimeInstanceIDCounter()
{
    return gRuntimeIDCounter;
}

void LockInstanceIDMap()
{
    InstanceIDMapMutex().Lock();
}

void UnlockInstanceIDMap()
{
    InstanceIDMapMutex().Unlock();
}

// The caller must hold the map's mutex, as the counter is not atomic. Steps of two keep the IDs
// even: -12, -14, -16.
InstanceID Object::NextRuntimeInstanceID()
{
    gRuntimeIDCounter -= 2;
    return gRuntimeIDCounter;
}

void Object::ReserveRuntimeInstanceIDRange()
{
    LockInstanceIDMap();
    // Only ever lowers the counter, so IDs are not handed out twice: from -500 it moves to -10000
    // and the next ID is -10002, while a counter already at -12000 stays.
    if (gRuntimeIDCounter > kReservedRuntimeIDStart)
        gRuntimeIDCounter = kReservedRuntimeIDStart;
    UnlockInstanceIDMap();
}

Object* Object::AssignNewInstanceID(Object* object)
{
    if (object == nullptr)
        return nullptr;
    LockInstanceIDMap();
    object->m_InstanceID = NextRuntimeInstanceID();
    // The class ID goes into the flag word before the object can be found through the map.
    object->m_Flags = ObjectFlags::WithClassID(object->m_Flags, object->GetDynamicClassID());
    InsertIntoInstanceIDMap(object);
    UnlockInstanceIDMap();
    return object;
}

// Takes no lock itself; InsertIntoInstanceIDMapLocking is the variant for callers that do not hold
// the mutex.
bool Object::InsertIntoInstanceIDMap(Object* object)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (object == nullptr || map == nullptr)
        return false;
    InstanceID id = object->m_InstanceID;
    char message[128];
    // Also catches an object that was never given an ID, since the constructor leaves it at 0.
    if (!IsStorableID(id))
    {
        std::snprintf(message, sizeof(message), "Object %d cannot be entered into the instance-ID map", id);
        ErrorString(message);
        return false;
    }
    // An insert does not overwrite an existing entry. Entering the same object again therefore
    // changes nothing and still returns true.
    auto inserted = map->insert(std::make_pair(id, object));
    if (!inserted.second && inserted.first->second != object)
    {
        // Keep the object already registered: replacing it would lose track of it.
        std::snprintf(message, sizeof(message), "Instance ID %d is already used by another object", id);
        ErrorStringObject(message, id);
        return false;
    }
    return true;
}

bool Object::InsertIntoInstanceIDMapLocking(Object* object)
{
    LockInstanceIDMap();
    bool inserted = InsertIntoInstanceIDMap(object);
    UnlockInstanceIDMap();
    return inserted;
}

// For objects whose ID is already set; AssignNewInstanceID is the counterpart that makes one.
bool Object::InsertIntoInstanceIDMapWithClassID(Object* object)
{
    if (object == nullptr)
        return false;
    object->m_Flags = ObjectFlags::WithClassID(object->m_Flags, object->GetDynamicClassID());
    return InsertIntoInstanceIDMapLocking(object);
}

void Object::SetIsPersistent(Object* object, bool persistent)
{
    if (object != nullptr)
        object->m_Flags = ObjectFlags::WithBit(object->m_Flags, ObjectFlags::kPersistentBit, persistent);
}

MemoryLabel Object::GetMemoryLabel(const Object* object)
{
    return object != nullptr ? object->GetMemoryLabel() : kMemDefault;
}

void Object::ClearLoadedInstanceIDs(InstanceID* ids, size_t count)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (ids == nullptr || map == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        // Loaded IDs become 0 in place and the others keep their position: with only 12 loaded,
        // {12, 14} becomes {0, 14}.
        if (IsStorableID(ids[i]) && map->find(ids[i]) != map->end())
            ids[i] = 0;
    }
}

Object* Object::FindInstanceIDInMap(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr || !IsStorableID(id))
        return nullptr;
    auto found = map->find(id);
    return found != map->end() ? found->second : nullptr;
}

// Answers without loading the object: an ID missing from the map counts as available when the hook
// calls it loadable.
bool Object::IsObjectAvailable(InstanceID id)
{
    if (FindInstanceIDInMap(id) != nullptr)
        return true;
    const PersistentObjectHooks* hooks = GetPersistentObjectHooks();
    // Runtime IDs are negative and have no persistent source, so for them only the map counts.
    return id > 0 && hooks != nullptr && hooks->isInstanceIDLoadable != nullptr && hooks->isInstanceIDLoadable(id);
}

Object* ReadPersistentObject(InstanceID id)
{
    if (id <= 0)
        return nullptr;
    const PersistentObjectHooks* hooks = GetPersistentObjectHooks();
    if (hooks == nullptr || hooks->readObject == nullptr)
        return nullptr;
    return hooks->readObject(id);
}

void ReportMistypedReference(const Object& target, ClassIDType expected)
{
    const InstanceID id = target.GetInstanceID();
    const ClassIDType found = target.GetClassID();
    const PersistentObjectHooks* hooks = GetPersistentObjectHooks();
    // A hook that returns true has dealt with the report, and the general error below is skipped.
    if (hooks != nullptr && hooks->reportMistypedReference != nullptr &&
        hooks->reportMistypedReference(id, found, expected))
        return;
    ErrorStringObject(FormatString("A reference to an object of class '%s' (instance ID %d) is used where a '%s' is "
                                   "expected; it is treated as null.",
                                   Object::ClassIDToClassName(found), int(id), Object::ClassIDToClassName(expected)),
                      id);
}

Object* Object::IDToPointer(InstanceID id)
{
    if (id == 0)
        return nullptr;
    // The map comes first, so an object already in memory is returned without a read.
    if (Object* object = FindInstanceIDInMap(id))
        return object;
    return ReadPersistentObject(id);
}

Object* Object::IDToPointerForLoad(InstanceID id, bool onLoadingThread)
{
    if (!onLoadingThread)
        return IDToPointer(id);
    // On the loading thread the map is not consulted here; the hook alone resolves the ID.
    if (id == 0)
        return nullptr;
    const PersistentObjectHooks* hooks = GetPersistentObjectHooks();
    if (hooks == nullptr || hooks->readObjectOnLoadingThread == nullptr)
        return nullptr;
    return hooks->readObjectOnLoadingThread(id);
}

Object* Object::IDToPointerThreadSafe(InstanceID id, uint32_t options)
{
    // Bit 0 of the options selects the locked path. Without it this is plain IDToPointer, which
    // takes no lock here and may load the object.
    if ((options & 1u) == 0)
        return IDToPointer(id);
    if (id == 0)
        return nullptr;
    LockInstanceIDMap();
    Object* object = FindInstanceIDInMap(id);
    // Released before the hook is called, so the hook does not run under this lock.
    UnlockInstanceIDMap();
    if (object != nullptr)
        return object;
    const PersistentObjectHooks* hooks = GetPersistentObjectHooks();
    if (hooks == nullptr || hooks->findObjectBeingLoaded == nullptr)
        return nullptr;
    return hooks->findObjectBeingLoaded(id);
}

void Object::FindObjectsOfClass(ClassIDType classID, dynamic_array<Object*>& result, bool sort)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return;
    // Results are appended; remembering the old size keeps the caller's earlier entries in place
    // and out of the sort.
    size_t first = result.size();
    for (const auto& entry : *map)
    {
        Object* object = entry.second;
        if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), classID))
            result.push_back(object);
    }
    // The walk follows hash order, so only sorting gives a defined order. IDs compare as signed
    // numbers: runtime objects come before persistent ones, the latest made first (-14 before
    // -12).
    if (sort)
        std::sort(result.begin() + first, result.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindInstanceIDsOfClass(ClassIDType classID, dynamic_array<InstanceID>& result, bool sort)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return;
    size_t first = result.size();
    for (const auto& entry : *map)
    {
        Object* object = entry.second;
        if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), classID))
            result.push_back(entry.first);
    }
    // Gives the same order as FindObjectsOfClass, and again touches only the IDs appended by this
    // call.
    if (sort)
        std::sort(result.begin() + first, result.end());
}
