/*
 * Removes pairs in two stages: MarkRemoved flags an entry and queues its key, and EraseRemoved
 * later deletes what is still flagged.
 */
#include "Runtime/Physics/Contacts/TriggerPairMap.h"

TriggerPairMap::Entry* TriggerPairMap::FindLive(const Key& key)
{
    auto found = m_Entries.find(key);
    return found != m_Entries.end() && !found->second.removed ? &found->second : nullptr;
}

void TriggerPairMap::Insert(const Key& key, Collider* trigger, Collider* other)
{
    m_Entries[key] = Entry{false, trigger, other};
}

void TriggerPairMap::MarkRemoved(Map::iterator entry)
{
    if (entry->second.removed)
        return;
    entry->second.removed = true;
    m_Removals.push_back(entry->first);
}

void TriggerPairMap::EraseRemoved()
{
    for (const Key& key : m_Removals)
    {
        auto found = m_Entries.find(key);
        // A key inserted again after marking is live and must survive. One marked, inserted and
        // marked again is queued twice, so its second lookup finds nothing.
        if (found != m_Entries.end() && found->second.removed)
            m_Entries.erase(found);
    }
    m_Removals.clear();
}

void TriggerPairMap::Clear()
{
    m_Entries.clear();
    m_Removals.clear();
}

size_t TriggerPairMap::LiveCount() const
{
    size_t count = 0;
    for (const auto& entry : m_Entries)
        count += entry.second.removed ? 0 : 1;
    return count;
}
