// GUIElementRegistry: the process's enabled GUI elements as an ordered set of instance IDs (never pointers)
// in pool-allocated tree nodes, and the queue of adds and removes that reaches the set only when a GUI layer
// renders, so the set stays fixed between two renders. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "Runtime/Gfx/Core/MemoryPoolNodes.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class GUIElementRegistry
{
public:
    using IDSet = std::set<InstanceID, std::less<InstanceID>, memory_pool_allocator<InstanceID>>;

    /// The registry, or null outside the GUI layer class's lifetime.
    static GUIElementRegistry* Get();
    /// Made by the GUI layer class's static initialisation, destroyed by its clean-up.
    static void Create();
    static void Destroy();

    void QueueAdd(InstanceID id) { m_Pending.push_back(Change{1, id}); }
    void QueueRemove(InstanceID id) { m_Pending.push_back(Change{0, id}); }
    /// Applies the queue in order (an add of a listed ID and a remove of an unlisted one do nothing), then
    /// empties it.
    void ApplyPendingChanges();

    const IDSet& GetIDs() const { return m_IDs; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct Change
    {
        uint8_t add;
        InstanceID id;
    };
    IDSet m_IDs;
    std::vector<Change> m_Pending;
};
