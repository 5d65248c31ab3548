// ThreadedLoadEntry and the threaded-load table: every object the persistent manager is loading, from its
// production until its integration into the instance-ID registry.
#pragma once

#include <cstddef>

#include "Runtime/Core/Containers/FlatHashMap.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;
class TypeTree;

struct ThreadedLoadEntry
{
    /// The key; 0 marks a free slot of the range store.
    InstanceID instanceID = 0;
    /// The stored layout the object was read with (owned by its file), null before the read.
    const TypeTree* typeTree = nullptr;
    Object* object = nullptr;
    /// The ClassID of the object's flag word, noted when it is produced.
    ClassIDType classID = -1;
    bool readTolerantly = false;
    /// The read has finished.
    bool loaded = false;
    /// A read has been started or is about to be; clear for a placeholder.
    bool loadStarted = false;
};

/// The table. A whole-file load with preallocated IDs (every other ID of a range) keeps its entries in a
/// slot array indexed by the ID, kept between loads; every other ID goes to a hash map (empty key -1,
/// deleted key -2, at least 32 buckets, hashed like the instance-ID map). Entry addresses stay valid until
/// the next insertion.
class ThreadedLoadTable
{
public:
    ThreadedLoadTable();
    ThreadedLoadTable(const ThreadedLoadTable&) = delete;
    ThreadedLoadTable& operator=(const ThreadedLoadTable&) = delete;

    /// The entry of `id`, null when absent.
    ThreadedLoadEntry* Find(InstanceID id);
    /// Adds the entry under its ID (an existing entry of that ID is kept and answered); null when out of memory.
    ThreadedLoadEntry* Insert(const ThreadedLoadEntry& entry);
    /// Removes the entry of `id`, if any.
    void Erase(InstanceID id);

    size_t size() const { return m_Map.size() + m_RangeCount; }
    bool empty() const { return size() == 0; }

    /// Makes room for `count` more entries of arbitrary IDs.
    void Reserve(size_t count);
    /// Makes the IDs start, start + 2, ... start + 2 (slots - 1) go to the slot array. Refused (false, the
    /// IDs then go to the hash map) while the array holds entries of an earlier range or when out of memory.
    bool ReserveRange(InstanceID start, size_t slots);

    /// Calls `visit(entry)` on every entry: the range's in ID order, then the others. The visit must not
    /// insert or erase.
    template <class Visit> void ForEach(Visit&& visit)
    {
        // The visits read the entries, which carry what they need of the objects (ID, ClassID), so the
        // objects themselves stay out of this walk.
        const size_t slots = m_RangeCount != 0 ? m_Range.size() : 0;
        for (size_t i = 0; i < slots; ++i)
        {
            if (m_Range[i].instanceID != 0)
                visit(m_Range[i]);
        }
        for (auto& item : m_Map)
            visit(item.second);
    }

    /// Removes every entry; the hash map goes back to its minimum bucket count, the slot array keeps its memory.
    void Reset();

private:
    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;
    static constexpr size_t kMinimumBuckets = 32;
    /// A whole-file load sizes the table for all its objects at once, and filling fresh buckets is much of
    /// its cost: up to this fill the table keeps its buckets (half-full tables need up to twice as many).
    static constexpr float kMaximumLoadFactor = 0.8f;

    /// The slot of `id` in the range, or null when the ID is outside it.
    ThreadedLoadEntry* RangeSlot(InstanceID id);

    FlatHashMap<InstanceID, ThreadedLoadEntry, InstanceIDHash> m_Map;
    dynamic_array<ThreadedLoadEntry> m_Range;
    InstanceID m_RangeStart = 0;
    size_t m_RangeCount = 0;
};
