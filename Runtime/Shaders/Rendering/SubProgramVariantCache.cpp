/*
 * Caches the variant chosen for each keyword set in an open-addressing table whose empty buckets
 * hold a reserved key. Find and Insert treat a set equal to that key apart, then share Probe to
 * locate a bucket. Insert keeps the table at most half full, which Probe relies on to stop. A null
 * variant is a valid cached answer, so callers must go by Find's return value.
 */
#include "Runtime/Shaders/Rendering/SubProgramVariantCache.h"

namespace Lumenkit
{
namespace
{
constexpr uint64_t kEmptyKey0 = ~uint64_t(0);
constexpr uint64_t kEmptyKey1 = 0;
constexpr size_t kMinimumBuckets = 32;

bool IsMarker(const ShaderKeywordSet& key)
{
    return key.words[0] == kEmptyKey0 && key.words[1] == kEmptyKey1;
}
} // namespace

// Just the first word is hashed, so sets differing in the second word alone start at the same
// bucket and are told apart by probing. The final mask works as a modulo only for a power of two.
size_t SubProgramVariantCache::FirstBucket(uint64_t w, size_t buckets)
{
    uint64_t h = w + (w << 12) + 0x7ED55D16u;
    h = h ^ (h >> 19) ^ 0xC761C23Cu;
    h = h + (h << 5) + 0x165667B1u;
    return size_t(h) & (buckets - 1);
}

void SubProgramVariantCache::Reset()
{
    m_Buckets.assign(kMinimumBuckets, Bucket{{kEmptyKey0, kEmptyKey1}, nullptr});
    m_Count = 0;
    m_EnlargeThreshold = kMinimumBuckets / 2;
    m_ShrinkThreshold = size_t(double(kMinimumBuckets) * 0.2);
    m_HasMarkerKey = false;
    m_MarkerValue = nullptr;
    m_HasLast = false;
    m_LastValue = nullptr;
}

// Returns the key's bucket or the first empty one on its path, so callers must compare the key
// afterwards. Steps grow by one: from bucket 5 it visits 6, 8, 11. In a power-of-two table this
// reaches every bucket, so the loop ends as long as one is empty.
size_t SubProgramVariantCache::Probe(const ShaderKeywordSet& key) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = FirstBucket(key.words[0], m_Buckets.size());
    for (size_t k = 1;; ++k)
    {
        const Bucket& b = m_Buckets[bucket];
        if ((b.key[0] == key.words[0] && b.key[1] == key.words[1]) ||
            (b.key[0] == kEmptyKey0 && b.key[1] == kEmptyKey1))
            return bucket;
        bucket = (bucket + k) & mask;
    }
}

bool SubProgramVariantCache::Find(const ShaderKeywordSet& key, SubProgram*& out) const
{
    // Probe would take this key for an empty bucket.
    if (IsMarker(key))
    {
        out = m_MarkerValue;
        return m_HasMarkerKey;
    }
    if (m_HasLast && m_LastKey == key)
    {
        out = m_LastValue;
        return true;
    }
    const Bucket& b = m_Buckets[Probe(key)];
    if (b.key[0] != key.words[0] || b.key[1] != key.words[1])
        return false;
    out = b.value;
    // Written even though the method is const, so concurrent Find calls need outside
    // synchronization. A miss leaves the remembered key alone.
    m_HasLast = true;
    m_LastKey = key;
    m_LastValue = b.value;
    return true;
}

void SubProgramVariantCache::Rebuild(size_t buckets)
{
    // Entries are moved out first because Probe works on m_Buckets, and each one's position
    // depends on the new size.
    std::vector<Bucket, stl_allocator<Bucket, kMemSTL, 16>> old;
    old.swap(m_Buckets);
    m_Buckets.assign(buckets, Bucket{{kEmptyKey0, kEmptyKey1}, nullptr});
    for (const Bucket& b : old)
        if (b.key[0] != kEmptyKey0 || b.key[1] != kEmptyKey1)
        {
            ShaderKeywordSet key;
            key.words[0] = b.key[0];
            key.words[1] = b.key[1];
            m_Buckets[Probe(key)] = b;
        }
    m_EnlargeThreshold = size_t(double(buckets) * 0.5);
    m_ShrinkThreshold = size_t(double(buckets) * 0.2);
}

void SubProgramVariantCache::Insert(const ShaderKeywordSet& key, SubProgram* value)
{
    if (IsMarker(key))
    {
        m_Count += m_HasMarkerKey ? 0 : 1;
        m_HasMarkerKey = true;
        m_MarkerValue = value;
        return;
    }
    // Growth comes before probing, since a rebuild would invalidate the bucket reference. With 32
    // buckets the 17th entry triggers it: 17 < 16 fails, 17 < 32 holds, so the table becomes 64.
    if (m_Count + 1 > m_EnlargeThreshold)
    {
        size_t size = kMinimumBuckets;
        while (!(double(m_Count + 1) < double(size) * 0.5))
            size *= 2;
        if (size > m_Buckets.size())
            Rebuild(size);
    }
    Bucket& b = m_Buckets[Probe(key)];
    if (b.key[0] != key.words[0] || b.key[1] != key.words[1])
    {
        b.key[0] = key.words[0];
        b.key[1] = key.words[1];
        ++m_Count;
    }
    b.value = value;
    // Without this, Find would keep returning the replaced value.
    if (m_HasLast && m_LastKey == key)
        m_LastValue = value;
}
} // namespace Lumenkit
