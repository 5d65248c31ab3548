// PlayableConnections: the pooled port storage of playable nodes, recycled through five size classes so that
// graphs built and torn down every frame do not reach the general allocator. A record's ports of its class live
// right after it in the same block, so reading a port follows no pointer past the record.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

class Playable;

/// One port: the weight (inputs only) and the playable on the other side; null for an empty port.
struct PlayableInput
{
    float weight;
    Playable* source;
};
/// An output port; only the pointer is used.
using PlayableOutput = PlayableInput;

/// The ports of one playable. The link comes first so that a record is its own free-list node. Both sides view
/// the room of the record's class that follows the record in its block; a class-4 side that outgrows it moves to
/// a buffer of its own.
struct PlayableConnections
{
    LockFreeNode link;
    dynamic_array<PlayableInput> inputs;
    dynamic_array<PlayableOutput> outputs;
    /// 0 to 4: room for 4 << sizeClass ports on each side.
    int32_t sizeClass;

    /// A record of class `cls` in a new block (label "Director") holding its ports; `Destroy` frees it.
    static PlayableConnections* Create(int32_t cls);
    static void Destroy(PlayableConnections* record);
    /// A class-0 record made in `storage` (kBlockSize0 bytes at 16-byte alignment), which its owner keeps; it
    /// is never released to the pool; `DestroyIn` ends it, leaving the storage to its owner.
    static PlayableConnections* CreateIn(void* storage);
    static void DestroyIn(PlayableConnections* record);
    /// Room of each side for this record's class.
    size_t ClassCapacity() const { return ClassCapacity(sizeClass); }
    static constexpr size_t ClassCapacity(int32_t cls) { return size_t(4) << cls; }
    /// The bytes of a record of class `cls` with its ports.
    static constexpr size_t BlockSize(int32_t cls);

private:
    explicit PlayableConnections(int32_t cls);
    ~PlayableConnections() = default;
};

/// Where a record's ports start in its block: past the record, at the ports' alignment.
inline constexpr size_t kPlayablePortsOffset =
    (sizeof(PlayableConnections) + alignof(PlayableInput) - 1) / alignof(PlayableInput) * alignof(PlayableInput);

constexpr size_t PlayableConnections::BlockSize(int32_t cls)
{
    return kPlayablePortsOffset + 2 * ClassCapacity(cls) * sizeof(PlayableInput);
}

/// Free lists of port records per size class.
class PlayableConnectionsPool
{
public:
    static constexpr int32_t kClassCount = 5;

    PlayableConnectionsPool();
    ~PlayableConnectionsPool();
    PlayableConnectionsPool(const PlayableConnectionsPool&) = delete;
    PlayableConnectionsPool& operator=(const PlayableConnectionsPool&) = delete;

    /// A new record of that class (label "Director"), counted as allocated and in use.
    PlayableConnections* Allocate(int32_t cls);
    /// A record from the class's free list, or a new one (which marks the pool as run dry); both sides empty.
    PlayableConnections* Acquire(int32_t cls);
    /// Puts the record back on its class's free list.
    void Release(PlayableConnections* record);
    /// A record with twice the room holding the same ports (the old one is released); at class 4 the arrays
    /// double in place and the same record is returned.
    PlayableConnections* Grow(PlayableConnections* record);
    /// A record of the next class holding the ports of `record` (below class 4), which stays as it is.
    PlayableConnections* AcquireCopy(const PlayableConnections& record);
    /// Once per frame: when a class ran dry, refills each empty free list of a class in use with as many
    /// records as were ever allocated for it.
    void Restock();
    /// Frees every record on the free lists (records in use are their owners').
    void FreeAll();

    int32_t GetAllocatedCount(int32_t cls) const { return m_Allocated[cls].load(); }
    int32_t GetInUseCount(int32_t cls) const { return m_InUse[cls].load(); }
    bool RanDry() const { return m_RanDry.load() != 0; }

private:
    float m_GrowthFactor = 1.0f;
    std::atomic<int32_t> m_RanDry{0};
    std::atomic<int32_t> m_Allocated[kClassCount];
    std::atomic<int32_t> m_InUse[kClassCount];
    LockFreeStack m_Free[kClassCount];
};

/// The process-wide pool, which the director manager owns; it exists from first use.
PlayableConnectionsPool& GetPlayableConnectionsPool();
