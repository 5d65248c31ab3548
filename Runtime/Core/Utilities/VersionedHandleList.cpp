// VersionedHandleList: slot array with an intrusive free list threaded through the slots' index bits.
#include "Runtime/Core/Utilities/VersionedHandleList.h"

#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr uint32_t kIndexMask = VersionedHandleList::kIndexMask;
constexpr uint32_t kVersionMask = ~kIndexMask;
constexpr uint32_t kNoFreeHead = 0xFFFFFFFFu;
} // namespace

VersionedHandleList::VersionedHandleList(MemoryLabel label) : m_Slots(label), m_FreeHead(1)
{
    m_Slots.push_back(kIndexMask);
}

uint32_t VersionedHandleList::Allocate()
{
    if (m_FreeHead == m_Slots.size())
    {
        // Indices are 24 bits wide: 0xFFFFFF is the last one that can be handed out.
        if (m_FreeHead > kIndexMask)
        {
            ErrorString("VersionedHandleList: no free handle left.");
            return kInvalidHandle;
        }
        if (!m_Slots.push_back(uint32_t(m_Slots.size() + 1) & kIndexMask))
            return kInvalidHandle;
    }
    if (m_FreeHead >= m_Slots.size())
    {
        // Only after Reset: the list holds no slots any more.
        ErrorString("VersionedHandleList: allocation from a list that was reset.");
        return kInvalidHandle;
    }
    const uint32_t index = m_FreeHead;
    uint32_t& slot = m_Slots[index];
    // Link 0 can only stand for index 0x1000000, one past the last slot: the list is then full.
    const uint32_t link = slot & kIndexMask;
    m_FreeHead = link == 0 ? uint32_t(m_Slots.size()) : link;
    const uint32_t version = ((slot >> kVersionShift) + 1) & 0xFF;
    slot = index | version << kVersionShift;
    return slot;
}

void VersionedHandleList::Free(uint32_t handle)
{
    // A stale handle would free the slot of its index's current owner.
    if (!IsValid(handle))
    {
        ErrorString("VersionedHandleList: freeing a stale or unknown handle.");
        return;
    }
    FreeIndex(handle & kIndexMask);
}

void VersionedHandleList::FreeIndex(uint32_t index)
{
    // A slot that is out of range, already free or slot 0 would tie the free list into a loop and
    // later hand one index to two owners: refuse it.
    if (index == 0 || index >= m_Slots.size() || (m_Slots[index] & kIndexMask) != index)
    {
        ErrorString("VersionedHandleList: freeing a handle that is not in use.");
        return;
    }
    uint32_t& slot = m_Slots[index];
    slot = (slot & kVersionMask) | (m_FreeHead & kIndexMask);
    m_FreeHead = index;
}

bool VersionedHandleList::IsValid(uint32_t handle) const
{
    const uint32_t index = handle & kIndexMask;
    return index < m_Slots.size() && m_Slots[index] == handle;
}

void VersionedHandleList::RebuildFreeList()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
        if ((m_Slots[index] & kIndexMask) == index)
            FreeIndex(index);
}

void VersionedHandleList::Reset()
{
    m_Slots = dynamic_array<uint32_t>(m_Slots.get_label());
    m_FreeHead = kNoFreeHead;
}
