// SortedHashSet: a lazily sorted set of 128-bit hashes (appends between queries; sorted, de-duplicated and
// hashed as a whole only when a query needs it), with the content hash and the difference of two sets.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Loading/Settings/BuildSettings.h" // Hash128Less, the order of GI hashes

/// The chained hash of `count` 16-byte keys `stride` bytes apart, in order; (0, 0) for none.
Hash128 ChainKeyHashes(const void* firstKey, size_t count, size_t stride);

class SortedHashSet
{
public:
    SortedHashSet() : m_Elements(kMemDefault) {}

    void Insert(const Hash128& hash);
    /// Whether it was present.
    bool Remove(const Hash128& hash);
    void Clear();
    bool Contains(const Hash128& hash) const;
    /// The hashes in order (sorting first).
    const dynamic_array<Hash128>& GetSorted() const;
    size_t Size() const { return GetSorted().size(); }
    /// The chained hash of the sorted hashes; (0, 0) for none.
    Hash128 GetContentHash() const;

    /// Equal content hashes.
    static bool Equal(const SortedHashSet& a, const SortedHashSet& b);
    /// What `wanted` has and `current` lacks, and the reverse; the number of entries of both lists.
    static size_t Difference(const SortedHashSet& current, const SortedHashSet& wanted, dynamic_array<Hash128>& toAdd,
                             dynamic_array<Hash128>& toRemove);

private:
    void Sort() const;

    mutable dynamic_array<Hash128> m_Elements;
    mutable bool m_Unsorted = false;
    mutable bool m_HashStale = true;
    mutable Hash128 m_ContentHash;
};
