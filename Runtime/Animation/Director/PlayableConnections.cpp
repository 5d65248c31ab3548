/*
 * Builds port records inside single memory blocks and recycles them through one lock-free list per
 * size class. Acquire pops a record or allocates one, Release pushes it back, and Grow or
 * AcquireCopy moves the ports into a record of the next class. An Acquire that finds its list
 * empty sets a flag shared by all classes, which Restock later reads to refill empty lists. Two
 * counters per class track the records that exist and those handed out.
 */
#include "Runtime/Animation/Director/PlayableConnections.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
/// Copies every port of `from` into `to`, which has room for them in place.
void CopyPorts(const dynamic_array<PlayableInput>& from, dynamic_array<PlayableInput>& to)
{
    // The resize only sets the size; the slots hold nothing valid until the memcpy fills them.
    if (to.resize_uninitialized(from.size()) && from.size() != 0)
        std::memcpy(static_cast<void*>(to.data()), from.data(), from.size() * sizeof(PlayableInput));
}
} // namespace

PlayableConnections::PlayableConnections(int32_t cls)
    : link{nullptr}, inputs(kMemDirector), outputs(kMemDirector), sizeClass(cls)
{
    // The block must span BlockSize(cls) bytes: for class 1 the inputs view slots 0 to 7 and the
    // outputs slots 8 to 15.
    PlayableInput* ports =
        reinterpret_cast<PlayableInput*>(reinterpret_cast<unsigned char*>(this) + kPlayablePortsOffset);
    const size_t room = ClassCapacity();
    // Views of the whole room, emptied: pushes fill it in place and only growth past it allocates.
    inputs.assign_view(ports, ports + room);
    inputs.clear();
    outputs.assign_view(ports + room, ports + 2 * room);
    outputs.clear();
}

PlayableConnections* PlayableConnections::Create(int32_t cls)
{
    void* block = AllocateLabelled(BlockSize(cls), alignof(PlayableConnections) < 16 ? 16 : alignof(PlayableConnections),
                                   kMemDirector, kAllocateOptionNone, "", __LINE__);
    return block != nullptr ? new (block) PlayableConnections(cls) : nullptr;
}

PlayableConnections* PlayableConnections::CreateIn(void* storage)
{
    return new (storage) PlayableConnections(0);
}

void PlayableConnections::DestroyIn(PlayableConnections* record)
{
    record->~PlayableConnections();
}

void PlayableConnections::Destroy(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    record->~PlayableConnections();
    FreeLabelled(record, kMemDirector);
}

PlayableConnectionsPool::PlayableConnectionsPool()
{
    for (int32_t i = 0; i < kClassCount; ++i)
    {
        m_Allocated[i].store(0);
        m_InUse[i].store(0);
    }
}

PlayableConnectionsPool::~PlayableConnectionsPool()
{
    FreeAll();
}

PlayableConnections* PlayableConnectionsPool::Allocate(int32_t cls)
{
    PlayableConnections* record = PlayableConnections::Create(cls);
    m_Allocated[cls].fetch_add(1);
    m_InUse[cls].fetch_add(1);
    return record;
}

PlayableConnections* PlayableConnectionsPool::Acquire(int32_t cls)
{
    PlayableConnections* record = reinterpret_cast<PlayableConnections*>(m_Free[cls].Pop());
    if (record != nullptr)
        m_InUse[cls].fetch_add(1);
    else
    {
        record = Allocate(cls);
        // A failed exchange reloads `expected`, so the loop ends with the flag at 1 whatever other
        // threads stored meanwhile.
        int32_t expected = m_RanDry.load();
        while (!m_RanDry.compare_exchange_weak(expected, 1))
        {
        }
    }
    // Release leaves the ports as they were, so a recycled record still lists its previous owner's
    // until this point.
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

void PlayableConnectionsPool::Release(PlayableConnections* record)
{
    m_InUse[record->sizeClass].fetch_sub(1);
    // The record must not be touched after the push, since another thread may already have
    // acquired it.
    m_Free[record->sizeClass].Push(&record->link);
}

PlayableConnections* PlayableConnectionsPool::Grow(PlayableConnections* record)
{
    if (record->sizeClass >= kClassCount - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    // The caller must switch to the returned record, as the old one may be reused at once. A
    // record made by CreateIn goes through AcquireCopy instead, because Grow would put its owner's
    // storage on a free list.
    PlayableConnections* grown = AcquireCopy(*record);
    Release(record);
    return grown;
}

PlayableConnections* PlayableConnectionsPool::AcquireCopy(const PlayableConnections& record)
{
    PlayableConnections* grown = Acquire(record.sizeClass + 1);
    // Copied into the larger record's own room (an assign would leave it for a buffer of the exact size).
    CopyPorts(record.inputs, grown->inputs);
    CopyPorts(record.outputs, grown->outputs);
    return grown;
}

void PlayableConnectionsPool::Restock()
{
    if (m_RanDry.load() == 0)
        return;
    for (int32_t cls = 0; cls < kClassCount; ++cls)
    {
        const int32_t allocated = m_Allocated[cls].load();
        if (allocated < 1 || !m_Free[cls].IsEmpty())
            continue;
        const int32_t count = int32_t(float(allocated) * m_GrowthFactor);
        // Allocate counts the record as in use and Release takes that back, so only the allocated
        // count rises: with 6 allocated and an empty list, 6 more are added, making 12.
        for (int32_t i = 0; i < count; ++i)
            Release(Allocate(cls));
    }
    m_RanDry.store(0);
}

void PlayableConnectionsPool::FreeAll()
{
    for (int32_t cls = 0; cls < kClassCount; ++cls)
    {
        LockFreeNode* node = m_Free[cls].PopAll();
        while (node != nullptr)
        {
            // Read first, because Destroy frees the block that holds the node.
            LockFreeNode* next = node->next;
            PlayableConnections::Destroy(reinterpret_cast<PlayableConnections*>(node));
            m_Allocated[cls].fetch_sub(1);
            node = next;
        }
    }
}

PlayableConnectionsPool& GetPlayableConnectionsPool()
{
    static PlayableConnectionsPool pool;
    return pool;
}
