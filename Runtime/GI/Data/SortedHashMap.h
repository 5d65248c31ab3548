// SortedHashMap: the keyed form of SortedHashSet, a lazily sorted array of 128-bit keys each with an 8- or
// 16-byte value. Sorting, de-duplication, search and the content hash use the key alone; of several entries
// inserted under one key since the last sort the latest survives.
#pragma once

#include <algorithm>
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/GI/Data/SortedHashSet.h"
#include "Runtime/Loading/Settings/BuildSettings.h" // Hash128Less, the order of GI hashes

template <class Value>
class SortedHashMap
{
public:
    struct Entry
    {
        Hash128 key;
        Value value;
    };
    static_assert(sizeof(Value) == 8 || sizeof(Value) == 16, "GI map values are 8 or 16 bytes");
    static_assert(sizeof(Entry) == 16 + sizeof(Value), "entries hold the key and the value, unpadded");

    SortedHashMap() : m_Entries(kMemDefault) {}

    /// Adds the entry; an entry of the same key is replaced at the next sort.
    void Insert(const Hash128& key, const Value& value)
    {
        m_Entries.push_back(Entry{key, value});
        m_Unsorted = true;
        m_HashStale = true;
    }
    /// Whether an entry of the key was present.
    bool Remove(const Hash128& key)
    {
        Entry* found = Search(key);
        if (found == nullptr)
            return false;
        *found = m_Entries.back();
        m_Entries.pop_back();
        m_Unsorted = true;
        m_HashStale = true;
        return true;
    }
    void Clear()
    {
        m_Entries = dynamic_array<Entry>(kMemDefault);
        m_Unsorted = true;
        m_HashStale = true;
    }
    /// The value of the key; null when absent.
    const Value* Find(const Hash128& key) const
    {
        const Entry* found = Search(key);
        return found != nullptr ? &found->value : nullptr;
    }
    bool Contains(const Hash128& key) const { return Search(key) != nullptr; }
    /// The entries in key order (sorting first).
    const dynamic_array<Entry>& GetSorted() const
    {
        Sort();
        return m_Entries;
    }
    size_t Size() const { return GetSorted().size(); }
    /// The chained hash of the sorted keys; (0, 0) for none.
    Hash128 GetContentHash() const
    {
        Sort();
        if (m_HashStale)
        {
            m_ContentHash = ChainKeyHashes(m_Entries.data(), m_Entries.size(), sizeof(Entry));
            m_HashStale = false;
        }
        return m_ContentHash;
    }
    static bool Equal(const SortedHashMap& a, const SortedHashMap& b) { return a.GetContentHash() == b.GetContentHash(); }

private:
    static bool KeyLess(const Entry& a, const Entry& b) { return Hash128Less(a.key, b.key); }

    void Sort() const
    {
        if (!m_Unsorted)
            return;
        if (m_Entries.size() >= 2)
        {
            // Stable, so that among equal keys the latest insert is last; keep that one.
            std::stable_sort(m_Entries.begin(), m_Entries.end(), &KeyLess);
            size_t kept = 0;
            for (size_t i = 0; i < m_Entries.size(); ++i)
            {
                if (kept > 0 && m_Entries[kept - 1].key == m_Entries[i].key)
                    m_Entries[kept - 1] = m_Entries[i];
                else
                    m_Entries[kept++] = m_Entries[i];
            }
            m_Entries.resize_uninitialized(kept);
        }
        m_Unsorted = false;
    }
    Entry* Search(const Hash128& key) const
    {
        Sort();
        Entry probe{key, Value{}};
        Entry* found = std::lower_bound(m_Entries.begin(), m_Entries.end(), probe, &KeyLess);
        return found != m_Entries.end() && found->key == key ? found : nullptr;
    }

    mutable dynamic_array<Entry> m_Entries;
    mutable bool m_Unsorted = false;
    mutable bool m_HashStale = true;
    mutable Hash128 m_ContentHash;
};
