// LoadedObjectQueues: bucket choice, registration under one lock and the two awake passes.
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace
{
ScriptExecutionOrderFunction gScriptExecutionOrder = nullptr;

constexpr ClassIDType kUnregisteredEarlyClassID = 156;

constexpr int32_t kAwakeFromLoad = 3;
/// How many entries ahead the registration pass fetches objects into the cache.
constexpr size_t kPrefetchDistance = 8;

/// Execution order of a bucket-9 entry: its script's order when it is a live script behaviour, else 0.
int32_t ExecutionOrderOf(InstanceID id)
{
    Object* object = ResolvePersistentReference(id);
    if (object == nullptr || gScriptExecutionOrder == nullptr ||
        !IsDerivedFromClassID(object->GetDynamicClassID(), ClassIDOf("MonoBehaviour")))
        return 0;
    return gScriptExecutionOrder(object);
}

struct OrderedEntry
{
    int32_t executionOrder;
    LoadedObjectEntry entry;
};

/// Ascending execution order, then descending ID. Orders are taken once, before any call, so the keys cannot
/// change under the sort; the entries are rewritten in place.
void SortByExecutionOrder(dynamic_array<LoadedObjectEntry>& entries, MemoryLabel label)
{
    if (entries.size() < 2)
        return;
    dynamic_array<OrderedEntry> ordered(label);
    if (!ordered.reserve(entries.size()))
    {
        ErrorString("LoadedObjectQueues::AwakeAll: out of memory; scripts awake in insertion order");
        return;
    }
    for (const LoadedObjectEntry& entry : entries)
        ordered.push_back({ExecutionOrderOf(entry.instanceID), entry});
    std::sort(ordered.begin(), ordered.end(), [](const OrderedEntry& a, const OrderedEntry& b) {
        if (a.executionOrder != b.executionOrder)
            return a.executionOrder < b.executionOrder;
        return a.entry.instanceID > b.entry.instanceID;
    });
    for (size_t i = 0; i < ordered.size(); ++i)
        entries[i] = ordered[i].entry;
}
} // namespace

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    gScriptExecutionOrder = function;
}

LoadedObjectQueues::LoadedObjectQueues(MemoryLabel label) : m_Label(label)
{
    for (dynamic_array<LoadedObjectEntry>& bucket : m_Buckets)
        bucket = dynamic_array<LoadedObjectEntry>(label);
}

int32_t LoadedObjectQueues::GetBucketForClassID(ClassIDType classID)
{
    if (classID == ClassIDOf("Animator"))
        return 8;
    if (classID == ClassIDOf("MonoBehaviour"))
        return 9;
    if (classID == kUnregisteredEarlyClassID)
        return 1;
    if (classID == ClassIDOf("Rigidbody2D") || classID == ClassIDOf("Rigidbody"))
        return 5;
    if (IsDerivedFromClassID(classID, ClassIDOf("Collider2D")))
        return 6;
    if (classID == ClassIDOf("GameObject"))
        return 7;
    if (classID == ClassIDOf("Canvas"))
        return 3;
    if (classID == ClassIDOf("RectTransform"))
        return 4;
    if (IsDerivedFromClassID(classID, ClassIDOf("Component")))
        return 7;
    if (IsDerivedFromClassID(classID, ClassIDOf("GameManager")))
        return 0;
    return 2;
}

void LoadedObjectQueues::Reserve(size_t count)
{
    for (int32_t bucket = 1; bucket < kBucketCount; ++bucket)
        m_Buckets[bucket].reserve(count);
}

bool LoadedObjectQueues::Add(Object* object)
{
    if (object == nullptr)
    {
        ErrorString("LoadedObjectQueues::Add: null object");
        return false;
    }
    return Add(object, object->GetInstanceID(), object->GetClassID());
}

bool LoadedObjectQueues::Add(Object* object, InstanceID instanceID, ClassIDType classID)
{
    if (object == nullptr)
    {
        ErrorString("LoadedObjectQueues::Add: null object");
        return false;
    }
    RecentBucket& recent = m_RecentBuckets[uint32_t(classID) & 3u];
    if (recent.classID != classID)
        recent = {classID, GetBucketForClassID(classID)};
    if (!m_Buckets[recent.bucket].push_back({object, instanceID, classID}))
    {
        ErrorString("LoadedObjectQueues::Add: out of memory");
        return false;
    }
    return true;
}

bool LoadedObjectQueues::RegisterAll()
{
    bool allEntered = true;
    dynamic_array<Quarn::Transform*> transforms(kMemTempAlloc);
    bool outOfMemory = false;
    LockInstanceIDMap();
    for (dynamic_array<LoadedObjectEntry>& bucket : m_Buckets)
    {
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            // A whole file's objects do not fit in the caches: the next ones are fetched while this one enters.
            if (i + kPrefetchDistance < bucket.size())
                __builtin_prefetch(bucket[i + kPrefetchDistance].object);
            LoadedObjectEntry& entry = bucket[i];
            if (!Object::InsertIntoInstanceIDMapWithClassID(entry.object))
            {
                allEntered = false;
                continue;
            }
            if (!IsDerivedFromClassID(entry.classID, Quarn::Transform::kClassID))
                continue;
            auto* transform = dynamic_cast<Quarn::Transform*>(entry.object);
            if (transform != nullptr && !transforms.push_back(transform))
                outOfMemory = true;
        }
    }
    UnlockInstanceIDMap();
    if (outOfMemory)
        ErrorString("LoadedObjectQueues::RegisterAll: out of memory; the links of some transforms are not repaired");
    // Stored links can loop or disagree; they are made a tree before anything walks them.
    Quarn::Transform::RepairLinks(transforms.data(), transforms.size());
    // The repairs ask whether the objects a stored state names exist, so they run once the whole batch is in.
    CheckAllConsistency();
    return allEntered;
}

void LoadedObjectQueues::CheckAllConsistency()
{
    for (const dynamic_array<LoadedObjectEntry>& bucket : m_Buckets)
    {
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            if (i + kPrefetchDistance < bucket.size())
                __builtin_prefetch(bucket[i + kPrefetchDistance].object);
            // Only the object this entry entered: a refused entry's ID may name another object.
            const LoadedObjectEntry& entry = bucket[i];
            Object* object = Object::FindInstanceIDInMap(entry.instanceID);
            if (object != nullptr && object == entry.object)
                object->CheckConsistency();
        }
    }
}

void LoadedObjectQueues::AwakeBucket(int32_t bucket, int32_t mode)
{
    // Index loop: an awake call may not add to this queue, but the stored pointer is never trusted; the ID is
    // resolved again so that an object destroyed by an earlier call is skipped.
    const dynamic_array<LoadedObjectEntry>& entries = m_Buckets[bucket];
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Fetching never faults, so the stored pointer may serve as a hint for the objects ahead.
        if (i + kPrefetchDistance < entries.size())
            __builtin_prefetch(entries[i + kPrefetchDistance].object);
        if (Object* object = ResolvePersistentReference(entries[i].instanceID))
            object->AwakeAfterLoad(mode);
    }
}

void LoadedObjectQueues::AwakeInInstanceIDOrder()
{
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
    {
        dynamic_array<LoadedObjectEntry>& entries = m_Buckets[bucket];
        const auto byID = [](const LoadedObjectEntry& a, const LoadedObjectEntry& b) {
            return a.instanceID < b.instanceID;
        };
        // A whole file loaded with preallocated IDs arrives in ID order: one look instead of a sort.
        if (!std::is_sorted(entries.begin(), entries.end(), byID))
            std::sort(entries.begin(), entries.end(), byID);
        AwakeBucket(bucket, kAwakeFromLoad);
    }
}

void LoadedObjectQueues::AwakeAll(int32_t mode)
{
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
    {
        if (bucket == 9)
            SortByExecutionOrder(m_Buckets[bucket], m_Label);
        AwakeBucket(bucket, mode);
    }
}

void LoadedObjectQueues::Clear()
{
    for (dynamic_array<LoadedObjectEntry>& bucket : m_Buckets)
        bucket = dynamic_array<LoadedObjectEntry>(m_Label);
}

size_t LoadedObjectQueues::GetTotalCount() const
{
    size_t count = 0;
    for (const dynamic_array<LoadedObjectEntry>& bucket : m_Buckets)
        count += bucket.size();
    return count;
}
