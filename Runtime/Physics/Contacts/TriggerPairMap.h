// TriggerPairMap: the touching trigger pairs the contact reports keep between the kit's touch-found and
// touch-lost reports, ordered by (trigger shape, other shape). Entries are only marked removed and queued while
// messages are sent, so scripts that disable colliders inside a message leave the map safe to walk; the queued
// ones are erased afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <functional>
#include <utility>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace PhysicsKit
{
class Shape;
}
class Collider;

class TriggerPairMap
{
public:
    /// (trigger shape, other shape), ordered by the first, then the second.
    struct Key
    {
        const PhysicsKit::Shape* first = nullptr;
        const PhysicsKit::Shape* second = nullptr;
        bool operator<(const Key& o) const
        {
            return std::less<const void*>()(first, o.first) ||
                   (first == o.first && std::less<const void*>()(second, o.second));
        }
    };
    struct Entry
    {
        bool removed = false;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };
    using Map = std::map<Key, Entry, std::less<Key>, stl_allocator<std::pair<const Key, Entry>, kMemPhysics>>;

    TriggerPairMap() : m_Removals(kMemPhysics) {}

    /// The live entry of the key, or null (a removed one counts as absent).
    Entry* FindLive(const Key& key);
    /// Inserts or overwrites the key with a live entry.
    void Insert(const Key& key, Collider* trigger, Collider* other);
    /// Marks a live entry removed and queues its key.
    void MarkRemoved(Map::iterator entry);
    /// Erases the queued keys still present and marked removed; empties the queue.
    void EraseRemoved();
    void Clear();

    Map& Entries() { return m_Entries; }
    const Map& Entries() const { return m_Entries; }
    /// The number of live entries.
    size_t LiveCount() const;

private:
    Map m_Entries;
    dynamic_array<Key> m_Removals;
};
