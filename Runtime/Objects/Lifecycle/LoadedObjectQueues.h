// LoadedObjectQueues: a group of objects that come into existence together, kept in ten buckets chosen by
// ClassID so that they are entered into the registry and awakened in a fixed class order (managers, assets,
// canvases, rect transforms, rigid bodies, 2D colliders, game objects and components, animators, scripts).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

struct LoadedObjectEntry
{
    Object* object;
    InstanceID instanceID;
    ClassIDType classID;
};

/// Answers the execution order of a script behaviour's script (0 without one); installed by the scripting
/// classes.
using ScriptExecutionOrderFunction = int32_t (*)(Object* behaviour);
/// Installs the answer; null removes it (every behaviour then counts as order 0).
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);

class LoadedObjectQueues
{
public:
    static constexpr int32_t kBucketCount = 10;

    /// Ten empty buckets whose memory comes from `label`.
    explicit LoadedObjectQueues(MemoryLabel label);
    LoadedObjectQueues(const LoadedObjectQueues&) = delete;
    LoadedObjectQueues& operator=(const LoadedObjectQueues&) = delete;

    /// The bucket a class goes to; the first matching rule wins.
    static int32_t GetBucketForClassID(ClassIDType classID);

    /// Reserves room for `count` entries in every bucket but the first.
    void Reserve(size_t count);
    /// Appends the object with its ID and the ClassID of its flag word to its bucket. Null is refused (logged).
    bool Add(Object* object);
    /// Add for a caller that knows the object's ID and flag-word ClassID already, so the object itself is not
    /// read.
    bool Add(Object* object, InstanceID instanceID, ClassIDType classID);
    /// Under the registry lock, in bucket then insertion order: writes each object's ClassID bits and enters it
    /// into the instance-ID map, then repairs the hierarchy links of the transforms entered
    /// (Transform::RepairLinks) and runs CheckConsistency on every object entered (CheckAllConsistency), so
    /// that nothing awakens or queries an object whose stored state was not repaired. False when any object
    /// could not be entered (each refusal is logged).
    bool RegisterAll();
    /// In bucket then insertion order: CheckConsistency on each object still registered under its ID. A
    /// repair may delete objects of the batch (a merged transform); they are skipped.
    void CheckAllConsistency();
    /// Per bucket 0-9: sorts by ascending ID and calls AwakeAfterLoad(3) on each object still alive.
    void AwakeInInstanceIDOrder();
    /// Per bucket 0-9 in insertion order (bucket 9 sorted by script execution order, then descending ID):
    /// calls AwakeAfterLoad(mode) on each object still alive.
    void AwakeAll(int32_t mode);
    /// Frees the buckets' memory; the objects are not touched.
    void Clear();

    const dynamic_array<LoadedObjectEntry>& GetBucket(int32_t bucket) const { return m_Buckets[bucket]; }
    size_t GetTotalCount() const;

private:
    void AwakeBucket(int32_t bucket, int32_t mode);

    MemoryLabel m_Label;
    /// Buckets of recently added classes, by the low bits of the ClassID: a loaded file mostly alternates
    /// between a few classes.
    struct RecentBucket
    {
        ClassIDType classID = -1;
        int32_t bucket = 0;
    };
    RecentBucket m_RecentBuckets[4];
    dynamic_array<LoadedObjectEntry> m_Buckets[kBucketCount];
};
