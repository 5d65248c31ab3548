// The instance-ID map: the process-wide map from InstanceID to Object, its mutex and the runtime ID counter.
#pragma once

#include "Runtime/Core/Containers/FlatHashMap.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// Map from ID to object with empty key -1 and deleted key -2, starting with 131072 buckets.
class InstanceIDMap : public FlatHashMap<InstanceID, Object*>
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
