/*
 * Keeps a set of hashes as a plain array that is put in order only when something reads it.
 * Changes to the set edit the array and raise two flags, one for the order and one for the cached
 * content hash. Queries sort first, and the content hash is computed again only if its flag is up.
 * Sets with the same members therefore hash alike whatever order they were filled in, which the
 * comparison and the difference of two sets rely on.
 */
#include "Runtime/GI/Data/SortedHashSet.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Utilities/SpookyHash.h"

Hash128 ChainKeyHashes(const void* firstKey, size_t count, size_t stride)
{
    uint64_t h1 = 0, h2 = 0;
    const auto* key = static_cast<const uint8_t*>(firstKey);
    // Each key is hashed with the halves left by the one before as seeds, so the order of keys
    // matters. The stride lets SortedHashMap pass whole entries while only their keys count.
    for (size_t i = 0; i < count; ++i, key += stride)
        SpookyHash::Hash128(key, 16, &h1, &h2);
    Hash128 result;
    std::memcpy(result.bytes, &h1, 8);
    std::memcpy(result.bytes + 8, &h2, 8);
    return result;
}

void SortedHashSet::Sort() const
{
    if (!m_Unsorted)
        return;
    if (m_Elements.size() >= 2)
    {
        std::sort(m_Elements.begin(), m_Elements.end(), &Hash128Less);
        // Only neighbouring duplicates are dropped, which is why the sort has to come first.
        Hash128* last = std::unique(m_Elements.begin(), m_Elements.end());
        m_Elements.resize_uninitialized(size_t(last - m_Elements.begin()));
    }
    m_Unsorted = false;
}

void SortedHashSet::Insert(const Hash128& hash)
{
    m_Elements.push_back(hash);
    m_Unsorted = true;
    m_HashStale = true;
}

bool SortedHashSet::Remove(const Hash128& hash)
{
    Sort();
    Hash128* found = std::lower_bound(m_Elements.begin(), m_Elements.end(), hash, &Hash128Less);
    if (found == m_Elements.end() || !(*found == hash))
        return false;
    *found = m_Elements.back();
    m_Elements.pop_back();
    // The last element now fills the gap, so the order is lost until the next sort.
    m_Unsorted = true;
    m_HashStale = true;
    return true;
}

void SortedHashSet::Clear()
{
    m_Elements = dynamic_array<Hash128>(kMemDefault);
    m_Unsorted = true;
    m_HashStale = true;
}

bool SortedHashSet::Contains(const Hash128& hash) const
{
    Sort();
    const Hash128* found = std::lower_bound(m_Elements.begin(), m_Elements.end(), hash, &Hash128Less);
    return found != m_Elements.end() && *found == hash;
}

const dynamic_array<Hash128>& SortedHashSet::GetSorted() const
{
    Sort();
    return m_Elements;
}

Hash128 SortedHashSet::GetContentHash() const
{
    Sort();
    if (m_HashStale)
    {
        m_ContentHash = ChainKeyHashes(m_Elements.data(), m_Elements.size(), sizeof(Hash128));
        m_HashStale = false;
    }
    return m_ContentHash;
}

bool SortedHashSet::Equal(const SortedHashSet& a, const SortedHashSet& b)
{
    return a.GetContentHash() == b.GetContentHash();
}

size_t SortedHashSet::Difference(const SortedHashSet& current, const SortedHashSet& wanted,
                                 dynamic_array<Hash128>& toAdd, dynamic_array<Hash128>& toRemove)
{
    toAdd.clear();
    toRemove.clear();
    // Equal content skips the walk below.
    if (Equal(current, wanted))
        return 0;
    const dynamic_array<Hash128>& have = current.GetSorted();
    const dynamic_array<Hash128>& want = wanted.GetSorted();
    size_t i = 0, j = 0;
    while (i < have.size() && j < want.size())
    {
        // Both arrays are in the same order, so one pass is enough. With have {1, 3} and want {2,
        // 3}, 1 goes to toRemove, 2 to toAdd, 3 is passed over, and the result is 2.
        if (have[i] == want[j])
            ++i, ++j;
        else if (Hash128Less(want[j], have[i]))
            toAdd.push_back(want[j++]);
        else
            toRemove.push_back(have[i++]);
    }
    for (; j < want.size(); ++j)
        toAdd.push_back(want[j]);
    for (; i < have.size(); ++i)
        toRemove.push_back(have[i]);
    return toAdd.size() + toRemove.size();
}
