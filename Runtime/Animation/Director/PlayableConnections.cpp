#include "Runtime/Animation/Director/PlayableConnections.h"

#include "Runtime/Core/Allocator/Memory.h"

PlayableConnections::PlayableConnections(int32_t cls)
    : link{nullptr}, inputs(kMemDirector), outputs(kMemDirector), sizeClass(cls)
{
    inputs.reserve(ClassCapacity());
    outputs.reserve(ClassCapacity());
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
    PlayableConnections* record = QUARN_NEW(PlayableConnections, kMemDirector)(cls);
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
        int32_t expected = m_RanDry.load();
        while (!m_RanDry.compare_exchange_weak(expected, 1))
        {
        }
    }
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

void PlayableConnectionsPool::Release(PlayableConnections* record)
{
    m_InUse[record->sizeClass].fetch_sub(1);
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
    PlayableConnections* grown = Acquire(record->sizeClass + 1);
    grown->inputs.assign(record->inputs.begin(), record->inputs.end());
    grown->outputs.assign(record->outputs.begin(), record->outputs.end());
    Release(record);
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
            LockFreeNode* next = node->next;
            QuarnDelete(reinterpret_cast<PlayableConnections*>(node), kMemDirector);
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
