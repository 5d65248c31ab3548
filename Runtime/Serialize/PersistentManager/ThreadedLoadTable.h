// ThreadedLoadEntry and the threaded-load table: every object the persistent manager is loading, from its
// production until its integration into the instance-ID registry.
#pragma once

#include "Runtime/Core/Containers/FlatHashMap.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;
class TypeTree;

struct ThreadedLoadEntry
{
    InstanceID instanceID = 0;
    /// The stored layout the object was read with (owned by its file), null before the read.
    const TypeTree* typeTree = nullptr;
    Object* object = nullptr;
    bool readTolerantly = false;
    /// The read has finished.
    bool loaded = false;
    /// A read has been started or is about to be; clear for a placeholder.
    bool loadStarted = false;
};

/// The table: empty key -1, deleted key -2, at least 32 buckets; hashed like the instance-ID map, so that a
/// file's objects (consecutive IDs) sit in neighbouring buckets.
class ThreadedLoadTable : public FlatHashMap<InstanceID, ThreadedLoadEntry, InstanceIDHash>
{
public:
    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;
    static constexpr size_t kMinimumBuckets = 32;

    /// A whole-file load sizes the table for all its objects at once, and filling fresh buckets is much of
    /// its cost: up to this fill the table keeps its buckets (half-full tables need up to twice as many).
    static constexpr float kMaximumLoadFactor = 0.8f;

    ThreadedLoadTable() : FlatHashMap<InstanceID, ThreadedLoadEntry, InstanceIDHash>(kMinimumBuckets / 2 - 1)
    {
        set_empty_key(kEmptyKey);
        set_deleted_key(kDeletedKey);
        max_load_factor(kMaximumLoadFactor);
    }

    /// find() that answers "absent" for the two reserved keys instead of handing them to the table.
    iterator Find(InstanceID id) { return id == kEmptyKey || id == kDeletedKey ? end() : find(id); }

    /// Removes every entry; the table goes back to its minimum bucket count.
    void Reset() { clear(); }
};
