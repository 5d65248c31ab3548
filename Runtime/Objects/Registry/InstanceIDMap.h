// The instance-ID map: the process-wide map from InstanceID to Object, its mutex and the runtime ID counter.
#pragma once

#include "Runtime/Core/Containers/FlatHashMap.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// Hash of instance IDs for the tables keyed by them. IDs are even and handed out in runs (a file's objects,
/// objects created one after another), so runs of 1024 consecutive IDs keep neighbouring buckets and
/// walking a run touches the table in order; the run number is mixed by the integer hash, so IDs far apart
/// (a file can space its local IDs at will) still spread over the whole table.
struct InstanceIDHash
{
    size_t operator()(InstanceID id) const
    {
        const uint32_t half = uint32_t(id) >> 1;
        return size_t((half & 1023u) | (IntegerHash32(half >> 10) << 10));
    }
};

/// Map from ID to object with empty key -1 and deleted key -2, starting with 131072 buckets.
class InstanceIDMap : public FlatHashMap<InstanceID, Object*, InstanceIDHash>
{
public:
    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;
    static constexpr size_t kInitialBucketCount = 131072;

    InstanceIDMap();
};

/// The map; null outside the runtime statics' lifetime.
InstanceIDMap* GetInstanceIDMap();

/// The runtime ID counter's current value (the last ID handed out, or -10 at start).
InstanceID GetRuntimeInstanceIDCounter();
