/*
 * Maps a pair of colliders, in either order, to its contact record in an open-addressed hash
 * table. The bucket count stays a power of two, which the masks and the probing rely on. Erased
 * entries remain as markers until they are reused or a Rebuild drops them. Insert may rebuild,
 * which moves the records, so pointers and references obtained earlier must not be kept across it.
 */
#include "Runtime/Physics2D/Contacts/ContactPairTable.h"

#include <cstdint>

#include "Runtime/Physics2D/Colliders/Collider2D.h"

namespace
{
// Differs from null, which marks an empty bucket: a search stops at empty but must walk past
// erased.
const Collider2D* const kErased = reinterpret_cast<const Collider2D*>(~uintptr_t(0));
constexpr size_t kMinBuckets = 32;
} // namespace

ContactPairTable::ContactPairTable()
{
    Rebuild(kMinBuckets);
}

// Ordering by instance ID gives (a, b) and (b, a) the same key; both colliders must be non-null.
ContactPairTable::Key ContactPairTable::MakeKey(const Collider2D* a, const Collider2D* b)
{
    if (b->GetInstanceID() < a->GetInstanceID())
        return {b, a};
    return {a, b};
}

uint32_t ContactPairTable::Hash(int32_t idA, int32_t idB)
{
    uint32_t h = uint32_t(idA) * 4097u + 0x7ED55D16u;
    h = h ^ 0xC761C23Cu ^ (h >> 19) ^ uint32_t(idB);
    h = h * 33u + 0x165667B1u;
    h = (h + 0xD3A2646Cu) ^ (h << 9);
    return h;
}

size_t ContactPairTable::StartBucket(const Key& key) const
{
    return Hash(key.a->GetInstanceID(), key.b->GetInstanceID()) & (m_Buckets.size() - 1);
}

ContactPairRecord* ContactPairTable::Find(const Key& key)
{
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = StartBucket(key);
    for (size_t i = 1; i <= m_Buckets.size(); ++i)
    {
        Entry& entry = m_Buckets[bucket];
        if (IsEmpty(entry.key))
            return nullptr;
        if (entry.key == key)
            return &entry.record;
        // Steps of 1, 2, 3 give offsets 0, 1, 3, 6, which reach every bucket of a power-of-two
        // table.
        bucket = (bucket + i) & mask;
    }
    return nullptr;
}

ContactPairRecord& ContactPairTable::Insert(const Key& key)
{
    if (ContactPairRecord* found = Find(key))
        return *found;
    if (m_ShrinkCheck)
    {
        m_ShrinkCheck = false;
        size_t buckets = m_Buckets.size();
        // With 256 buckets and 20 live entries this halves to 128, then to 64, and stops as 100 is
        // not below 64.
        while (buckets > kMinBuckets && m_Live * 5 < buckets)
            buckets /= 2;
        if (buckets != m_Buckets.size())
            Rebuild(buckets);
    }
    // m_Used includes erased entries, so at least half the buckets stay truly empty and the
    // endless probe below ends.
    if (m_Used + 1 > m_Buckets.size() / 2)
    {
        size_t buckets = kMinBuckets;
        while (buckets / 2 <= m_Live + 1)
            buckets *= 2;
        Rebuild(buckets);
    }
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = StartBucket(key);
    Entry* tombstone = nullptr;
    for (size_t i = 1;; ++i)
    {
        Entry& entry = m_Buckets[bucket];
        if (IsEmpty(entry.key))
            break;
        if (tombstone == nullptr && IsErased(entry.key))
            tombstone = &entry;
        bucket = (bucket + i) & mask;
    }
    Entry* target = tombstone != nullptr ? tombstone : &m_Buckets[bucket];
    // A reused marker was already counted in m_Used.
    if (tombstone == nullptr)
        ++m_Used;
    target->key = key;
    target->record = ContactPairRecord();
    ++m_Live;
    return target->record;
}

void ContactPairTable::Erase(Entry& entry)
{
    if (IsEmpty(entry.key) || IsErased(entry.key))
        return;
    entry.key = {kErased, kErased};
    --m_Live;
    // Shrinking waits for the next Insert, so erasing never moves other entries.
    m_ShrinkCheck = true;
}

void ContactPairTable::Rebuild(size_t bucketCount)
{
    dynamic_array<Entry> old(std::move(m_Buckets));
    // The new array must be in place before rehashing, as StartBucket masks with its size. It also
    // reads the instance IDs, so colliders in live keys must still exist.
    m_Buckets = dynamic_array<Entry>(kMemPhysics2D);
    m_Buckets.resize_uninitialized(bucketCount);
    for (Entry& entry : m_Buckets)
        entry.key = {nullptr, nullptr};
    m_Live = m_Used = 0;
    const size_t mask = bucketCount - 1;
    for (Entry& entry : old)
    {
        if (IsEmpty(entry.key) || IsErased(entry.key))
            continue;
        size_t bucket = StartBucket(entry.key);
        for (size_t i = 1; !IsEmpty(m_Buckets[bucket].key); ++i)
            bucket = (bucket + i) & mask;
        m_Buckets[bucket] = entry;
        ++m_Live;
        ++m_Used;
    }
}
