// The threaded-load table: the slot array of a preallocated range and the hash map of every other ID.
#include "Runtime/Serialize/PersistentManager/ThreadedLoadTable.h"

#include <algorithm>

ThreadedLoadTable::ThreadedLoadTable() : m_Map(kMinimumBuckets / 2 - 1), m_Range(kMemSerialization)
{
    // These two keys mark buckets, so no entry can live under -1 or -2; Find, Insert and Erase
    // turn both away before they reach the map.
    m_Map.set_empty_key(kEmptyKey);
    m_Map.set_deleted_key(kDeletedKey);
    m_Map.max_load_factor(kMaximumLoadFactor);
}

ThreadedLoadEntry* ThreadedLoadTable::RangeSlot(InstanceID id)
{
    if (m_Range.empty() || id < m_RangeStart)
        return nullptr;
    // The difference is taken in 64 bits. With start 100 and 3 slots, ID 104 gives offset 4 and
    // slot 2; 103 is odd and 106 gives slot 3, so both belong to the map.
    const int64_t offset = int64_t(id) - int64_t(m_RangeStart);
    if ((offset & 1) != 0 || size_t(offset / 2) >= m_Range.size())
        return nullptr;
    return &m_Range[size_t(offset / 2)];
}

ThreadedLoadEntry* ThreadedLoadTable::Find(InstanceID id)
{
    // An ID inside the range is answered from its slot alone; when the slot is free the map is not
    // asked.
    if (ThreadedLoadEntry* slot = RangeSlot(id))
        return slot->instanceID == id ? slot : nullptr;
    if (id == kEmptyKey || id == kDeletedKey || m_Map.empty())
        return nullptr;
    auto found = m_Map.find(id);
    return found != m_Map.end() ? &found->second : nullptr;
}

ThreadedLoadEntry* ThreadedLoadTable::Insert(const ThreadedLoadEntry& entry)
{
    if (ThreadedLoadEntry* slot = RangeSlot(entry.instanceID))
    {
        if (slot->instanceID != entry.instanceID)
        {
            *slot = entry;
            ++m_RangeCount;
        }
        return slot;
    }
    if (entry.instanceID == kEmptyKey || entry.instanceID == kDeletedKey || entry.instanceID == 0)
        return nullptr;
    return &m_Map.insert(std::make_pair(entry.instanceID, entry)).first->second;
}

void ThreadedLoadTable::Erase(InstanceID id)
{
    if (ThreadedLoadEntry* slot = RangeSlot(id))
    {
        // The test keeps m_RangeCount right when the slot is already free.
        if (slot->instanceID == id)
        {
            *slot = ThreadedLoadEntry{};
            --m_RangeCount;
        }
        return;
    }
    if (id == kEmptyKey || id == kDeletedKey || m_Map.empty())
        return;
    auto found = m_Map.find(id);
    if (found != m_Map.end())
        m_Map.erase(found);
}

void ThreadedLoadTable::Reserve(size_t count)
{
    m_Map.resize(m_Map.size() + count);
}

bool ThreadedLoadTable::ReserveRange(InstanceID start, size_t slots)
{
    // Slots are found by their distance from m_RangeStart, so moving the start under live entries
    // would put them under other IDs.
    if (m_RangeCount != 0)
        return false;
    // Free slots are all zero, so only the slots beyond the earlier range's need writing.
    const size_t previous = m_Range.size();
    if (slots > previous)
    {
        if (!m_Range.resize_uninitialized(slots))
        {
            // Back to the earlier length, so that no unwritten slot counts as part of the array;
            // the earlier range stays in force.
            m_Range.resize_uninitialized(previous);
            return false;
        }
        std::fill(m_Range.begin() + previous, m_Range.end(), ThreadedLoadEntry{});
    }
    else
        m_Range.resize_uninitialized(slots);
    m_RangeStart = start;
    return true;
}

void ThreadedLoadTable::Reset()
{
    // Leaves each slot free again, which ReserveRange relies on when it reuses them without
    // writing.
    if (m_RangeCount != 0)
        std::fill(m_Range.begin(), m_Range.end(), ThreadedLoadEntry{});
    m_RangeCount = 0;
    m_Map.clear();
}
