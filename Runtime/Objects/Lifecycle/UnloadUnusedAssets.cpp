// The unused-asset collection: table of live objects, roots, object mapping, marking, deletion and the
// console report.
#include <chrono>
#include <new>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/BatchDelete.h"
#include "Runtime/Objects/Lifecycle/UnusedAssetCollector.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Serialize/Transfer/TicksToNanoseconds.h"

using Quarn::Component;

namespace
{
// Tested as a bit, so other flags may be set beside it: hide flags of 36 (32 + 4) still match,
// while 4 alone does not.
constexpr uint32_t kNeverUnloadHideFlag = 32;

// The steady clock never runs backwards, so the differences between the readings stay valid when
// the system time is changed during a collection.
uint64_t GetTicks()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// Goes through seconds: 2,500,000 ns become 0.0025 s and then 2.5 ms.
float TicksToMilliseconds(uint64_t ticks)
{
    return float(TicksToNanoseconds(ticks)) * 1e-9f * 1000.0f;
}

int32_t GetLiveObjectCount()
{
    const InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? int32_t(map->size()) : 0;
}

/// One entry per live object of the instance-ID map; false when the table could not be allocated.
bool FindLiveObjects(CollectorTable& table)
{
    const InstanceIDMap* map = GetInstanceIDMap();
    // Without a map the table stays empty and this counts as success; the later steps then run
    // over zero entries.
    if (map == nullptr)
        return true;
    // An index enters the roots only when its entry's marked bit is first set, so the roots never
    // outnumber the entries and one reservation of the map's size covers both arrays.
    if (!table.entries.reserve(map->size()) || !table.roots.reserve(map->size()))
        return false;
    for (const auto& item : *map)
    {
        Object* object = item.second;
        if (object == nullptr)
            continue;
        // ClassID and state flags share one word. The mask keeps the ClassID out of the flag bits,
        // and later steps read class and persistence from the entry without touching the object.
        uint32_t bits = uint32_t(object->GetClassID()) & CollectorEntry::kClassIDMask;
        if (object->IsPersistent())
            bits |= CollectorEntry::kPersistentBit;
        if ((object->GetHideFlags() & kNeverUnloadHideFlag) != 0)
            bits |= CollectorEntry::kNeverUnloadBit;
        table.entries.push_back({object, bits});
    }
    return true;
}

// The order of the tests matters: the never-unload flag wins even for a persistent object, which
// otherwise has to be reached from a root. A non-persistent object that is no component, such as a
// texture created at runtime, is no root either and goes when nothing refers to it.
bool IsRoot(const CollectorEntry& entry)
{
    if (entry.IsNeverUnload())
        return true;
    if (entry.IsPersistent())
        return false;
    const ClassIDType classID = entry.GetClassID();
    if (classID == ClassIDOf("MonoBehaviour"))
    {
        // A script object that belongs to no game object is an asset like any other.
        const Component* component = dynamic_cast<const Component*>(entry.object);
        return component != nullptr && component->GetGameObjectPtr() != nullptr;
    }
    return IsDerivedFromClassID(classID, ClassIDOf("Component"));
}

/// Drops the scene game objects and transforms and every asset bundle from the table, and marks the roots.
void FindRoots(CollectorTable& table)
{
    dynamic_array<CollectorEntry>& entries = table.entries;
    for (size_t i = 0; i < entries.size();)
    {
        const CollectorEntry& entry = entries[i];
        const ClassIDType classID = entry.GetClassID();
        const bool sceneObject =
            !entry.IsPersistent() && (classID == ClassIDOf("GameObject") || classID == ClassIDOf("Transform"));
        if (sceneObject || classID == ClassIDOf("AssetBundle"))
        {
            // The last entry fills the gap and `i` stays, so the moved entry is examined next:
            // removing B from A B C D gives A D C, with D up at index 1. Indices already in the
            // roots are smaller than `i` and stay valid. A dropped entry can be neither marked nor
            // deleted by this collection.
            entries[i] = entries.back();
            entries.pop_back();
            continue;
        }
        if (IsRoot(entry))
        {
            entries[i].bits |= CollectorEntry::kMarkedBit;
            // A leaf root is kept by its mark alone; it is left out of the list because its
            // references are not followed.
            if (!IsCollectorLeafClass(classID))
                table.roots.push_back(int32_t(i));
        }
        ++i;
    }
}

/// Maps the ID of every unmarked entry to its index; false when the map could not be allocated.
bool CreateObjectMapping(CollectorTable& table)
{
    // Has to run after FindRoots, whose removals move entries to other indices. Roots are left
    // out, since finding a marked entry would have no effect anyway.
    try
    {
        table.mapping.clear();
        // The map needs both reserved keys before its first use, and neither -1 nor -2 may be
        // inserted as an instance ID.
        table.mapping.set_empty_key(-1);
        table.mapping.set_deleted_key(-2);
        // Sized for twice the entries, 2000 for 1000 objects, so that inserting does not rehash.
        table.mapping.resize(table.entries.size() * 2);
        for (size_t i = 0; i < table.entries.size(); ++i)
        {
            const CollectorEntry& entry = table.entries[i];
            if (!entry.IsMarked())
                table.mapping.insert({entry.object->GetInstanceID(), int32_t(i)});
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

void DeleteObjects(const CollectorTable& table)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    // Reserving comes before any script is told, so a failure here leaves every object as it was.
    if (!ids.reserve(table.entries.size()))
    {
        ErrorString("UnloadUnusedAssets: out of memory; nothing was unloaded");
        return;
    }
    for (const CollectorEntry& entry : table.entries)
    {
        if (!entry.IsMarked())
            ids.push_back(entry.object->GetInstanceID());
    }
    // Scripts are told first; what they do may destroy objects, so each is looked up by its ID again.
    size_t position = 0;
    for (const CollectorEntry& entry : table.entries)
    {
        if (entry.IsMarked())
            continue;
        // `ids` was filled from the same unmarked entries in the same order, so the position must
        // advance before the class test. With a texture of ID 10 and a behaviour of ID 12, the
        // texture uses up slot 0 and the behaviour reads slot 1.
        const InstanceID id = ids[position++];
        if (entry.GetClassID() != ClassIDOf("MonoBehaviour"))
            continue;
        if (Object* behaviour = Object::FindInstanceIDInMap(id))
            GetScriptingServices().NotifyBehaviourUnload(*behaviour);
    }
    DestroyObjectsByInstanceID(ids.data(), int32_t(ids.size()));
}
} // namespace

void UnloadUnusedAssets(bool includeManagedReferences)
{
    const uint64_t start = GetTicks();
    CollectorTable table;
    table.includeManagedReferences = includeManagedReferences;
    table.liveCountAtStart = GetLiveObjectCount();

    if (!FindLiveObjects(table))
    {
        ErrorString("UnloadUnusedAssets: out of memory; nothing was unloaded");
        return;
    }
    FindRoots(table);
    const uint64_t afterFind = GetTicks();

    if (!CreateObjectMapping(table))
    {
        ErrorString("UnloadUnusedAssets: out of memory; nothing was unloaded");
        return;
    }
    const uint64_t afterMapping = GetTicks();

    {
        // The scope destroys the marker before deletion starts and counts its teardown as marking
        // time.
        GenericSlowGarbageCollector marker(table);
        marker.MarkObjects();
    }
    const uint64_t afterMark = GetTicks();

    // The table is a snapshot: an object loaded while marking has no entry and cannot be marked.
    // The mismatch is only logged, and deletion still follows.
    if (GetLiveObjectCount() != table.liveCountAtStart)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    DeleteObjects(table);
    const uint64_t end = GetTicks();

    const int32_t liveNow = GetLiveObjectCount();
    // The first number is the drop in the live count, 800 when 5000 objects become 4200, so it
    // also reflects what scripts created or destroyed when they were told.
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                  table.liveCountAtStart - liveNow, liveNow);
    // The FindLiveObjects time includes FindRoots, because its end is taken after both.
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                  "DeleteObjects: %f ms)\n\n",
                  double(TicksToMilliseconds(end - start)), double(TicksToMilliseconds(afterFind - start)),
                  double(TicksToMilliseconds(afterMapping - afterFind)),
                  double(TicksToMilliseconds(afterMark - afterMapping)), double(TicksToMilliseconds(end - afterMark)));
}
