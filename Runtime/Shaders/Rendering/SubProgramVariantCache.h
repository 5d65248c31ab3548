// SubProgramVariantCache: requested keyword sets to the variant chosen for them (null: none fits), an
// open-addressing table hashed on the set's first word with quadratic probing; it only grows. The last key
// found is kept beside the table, so a pass drawn again with the same keywords skips the probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"

namespace Lumenkit
{
class SubProgram;

class SubProgramVariantCache
{
public:
    SubProgramVariantCache() { Reset(); }

    /// True with `out` set (possibly null) when `key` is cached.
    bool Find(const ShaderKeywordSet& key, SubProgram*& out) const;
    /// Caches `value` for `key` (replacing an earlier value), growing the table first when needed.
    void Insert(const ShaderKeywordSet& key, SubProgram* value);
    /// Back to an empty table of 32 buckets.
    void Reset();

    size_t GetBucketCount() const { return m_Buckets.size(); }
    size_t GetCount() const { return m_Count; }
    /// The first bucket probed for `firstWord` in a table of `buckets` (a power of two).
    static size_t FirstBucket(uint64_t firstWord, size_t buckets);

private:
    struct Bucket
    {
        uint64_t key[2];
        SubProgram* value;
    };
    size_t Probe(const ShaderKeywordSet& key) const;
    void Rebuild(size_t buckets);

    std::vector<Bucket, stl_allocator<Bucket, kMemSTL, 16>> m_Buckets;
    size_t m_Count = 0;
    size_t m_EnlargeThreshold = 0;
    size_t m_ShrinkThreshold = 0;
    // The set whose words equal the empty-bucket marker is kept beside the table.
    bool m_HasMarkerKey = false;
    SubProgram* m_MarkerValue = nullptr;
    // The last key found and its value.
    mutable bool m_HasLast = false;
    mutable ShaderKeywordSet m_LastKey;
    mutable SubProgram* m_LastValue = nullptr;
};
} // namespace Lumenkit
