/*
 * Finds the shared copy of a common type or field name and compares names cheaply. A lookup hashes
 * the text, picks one of the buckets of a table built from the constant buffer, and compares text
 * only where the full hashes match. The table stores pointers into that buffer, so results stay
 * valid for the whole run.
 */
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeCommonStrings.h"

#include <cstring>

namespace
{
/// The common names grouped by bucket: a fixed table over the constant buffer, so the set needs no heap.
struct CommonStringTable
{
    static constexpr int kMaxNames = 128;

    struct Entry
    {
        uint32_t hash;
        const char* name;
    };

    Entry entries[kMaxNames];
    /// Entries of bucket b are [bucketStart[b], bucketStart[b + 1]).
    int bucketStart[CommonStringSet::kBucketCount + 1];

    CommonStringTable()
    {
        Entry all[kMaxNames];
        int count = 0;
        // Each step skips a name and its NUL: "AABB" at 0 leads to the next name at 5.
        for (const char* name = CommonString::kBufferBegin; name < CommonString::kBufferEnd && count < kMaxNames;
             name += std::strlen(name) + 1)
            all[count++] = {CommonStringHash(name), name};

        // Counting sort by bucket keeps buffer order inside each bucket.
        int written = 0;
        for (int bucket = 0; bucket < CommonStringSet::kBucketCount; ++bucket)
        {
            bucketStart[bucket] = written;
            for (int i = 0; i < count; ++i)
                if (int(all[i].hash % CommonStringSet::kBucketCount) == bucket)
                    entries[written++] = all[i];
        }
        // The extra bound gives the last bucket an end, so Find needs no special case.
        bucketStart[CommonStringSet::kBucketCount] = written;
    }
};

const CommonStringTable& GetCommonStringTable()
{
    // The language makes this initialisation run once, even when threads make the first call
    // together.
    static const CommonStringTable table;
    return table;
}
} // namespace

bool TypeTreeNamesEqual(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    // Each name occurs once in the buffer, so two different common names, such as those at 222 and
    // 241, need no text comparison.
    if (IsCommonString(a) && IsCommonString(b))
        return false;
    return std::strcmp(a, b) == 0;
}

uint32_t CommonStringHash(const char* name)
{
    uint32_t hash = 0;
    for (const char* p = name; *p != '\0'; ++p)
    {
        // For "map" the hash goes 0x6D, 0x731, 0x7380, which is 29568 and falls in bucket 4. Once
        // the top four bits fill, they are folded into bits 4 to 7 and cleared, so the result
        // stays below 2^28.
        hash = (hash << 4) + uint32_t(int32_t(static_cast<signed char>(*p)));
        const uint32_t high = hash & 0xF0000000u;
        if (high != 0)
            hash ^= high >> 24;
        hash &= ~high;
    }
    return hash;
}

const char* CommonStringSet::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (IsCommonString(name))
        return name;
    const CommonStringTable& table = GetCommonStringTable();
    const uint32_t hash = CommonStringHash(name);
    const int bucket = int(hash % kBucketCount);
    for (int i = table.bucketStart[bucket]; i < table.bucketStart[bucket + 1]; ++i)
        if (table.entries[i].hash == hash && std::strcmp(table.entries[i].name, name) == 0)
            return table.entries[i].name;
    return nullptr;
}
