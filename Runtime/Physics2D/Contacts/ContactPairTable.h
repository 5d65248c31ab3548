// ContactPairTable: the open-addressing hash table of contact pairs, keyed by the two colliders (lower
// InstanceID first): a power-of-two bucket count of at least 32, triangular probing, tombstones for erased
// entries, growth before an insert would pass half full and lazy shrinking at the next insert. Iteration runs
// in bucket order.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Physics2D/Contacts/ContactPairRecord.h"

class ContactPairTable
{
public:
    struct Key
    {
        const Collider2D* a;
        const Collider2D* b;
        bool operator==(const Key& other) const { return a == other.a && b == other.b; }
    };
    struct Entry
    {
        Key key;
        ContactPairRecord record;
    };

    ContactPairTable();

    /// The key of a pair: the collider with the lower InstanceID first.
    static Key MakeKey(const Collider2D* a, const Collider2D* b);
    static uint32_t Hash(int32_t idA, int32_t idB);

    ContactPairRecord* Find(const Key& key);
    /// The record under `key`, inserted zeroed when absent.
    ContactPairRecord& Insert(const Key& key);
    void Erase(Entry& entry);

    size_t size() const { return m_Live; }
    size_t GetBucketCount() const { return m_Buckets.size(); }
    /// Entry `index` when it holds a live pair, else null (for iteration in bucket order).
    Entry* LiveEntryAt(size_t index)
    {
        Entry& entry = m_Buckets[index];
        return IsEmpty(entry.key) || IsErased(entry.key) ? nullptr : &entry;
    }

private:
    static bool IsEmpty(const Key& key) { return key.a == nullptr && key.b == nullptr; }
    /// An erased bucket's key: both pointers all bits set.
    static bool IsErased(const Key& key)
    {
        const auto* erased = reinterpret_cast<const Collider2D*>(~uintptr_t(0));
        return key.a == erased && key.b == erased;
    }
    void Rebuild(size_t bucketCount);
    size_t StartBucket(const Key& key) const;

    dynamic_array<Entry> m_Buckets;
    size_t m_Live = 0;
    size_t m_Used = 0;
    bool m_ShrinkCheck = false;
};
