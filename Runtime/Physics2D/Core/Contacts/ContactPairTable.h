// ContactPairTable: the open-addressing hash table of contact pairs, keyed by the two colliders (lower
// InstanceID first): a power-of-two bucket count of at least 32, triangular probing, tombstones for erased
// entries, growth before an insert would pass half full and lazy shrinking at the next insert. Iteration runs
// in bucket order. Every live pair is also linked into the lists of its two colliders and its two rigidbodies,
// so the operations on one collider's or rigidbody's pairs visit those pairs only.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Physics2D/Core/Contacts/ContactPairRecord.h"
#include "Runtime/Physics2D/Core/Contacts/PairSlotLinks.h"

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

    Entry* FindEntry(const Key& key);
    /// The entry under `key`, inserted with a zeroed record when absent.
    Entry& InsertEntry(const Key& key);
    ContactPairRecord* Find(const Key& key)
    {
        Entry* entry = FindEntry(key);
        return entry != nullptr ? &entry->record : nullptr;
    }
    ContactPairRecord& Insert(const Key& key) { return InsertEntry(key).record; }
    void Erase(Entry& entry);
    /// Sets the record's two rigidbodies, moving the pair into their lists.
    void SetRigidbodies(Entry& entry, Rigidbody2D* a, Rigidbody2D* b);

    /// Every pair naming `collider` in its key gets `state`, but for Dead ones.
    void SetStateOfPairsOf(const Collider2D* collider, ContactPairState state);
    void ErasePairsOf(const Collider2D* collider);
    /// Erases every pair whose record names `rigidbody`.
    void ErasePairsOf(const Rigidbody2D* rigidbody);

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
    /// The object entry `entry` is listed under in `role` (null when none).
    static const void* OwnerOf(const Entry& entry, int role);
    /// The list head `role` of `entry` hangs from, or null when the role has no owner.
    static int32_t* HeadOf(const Entry& entry, int role);
    void Link(int32_t index, int role);
    void Unlink(int32_t index, int role);
    /// The first slot of `owner`'s list in `head`; a head left by another table is dropped.
    int32_t FirstSlot(int32_t& head, const void* owner);

    dynamic_array<Entry> m_Buckets;
    /// Each bucket's links in its owners' lists (roles: the key's two colliders, the record's two
    /// rigidbodies), apart from the entries so that the report's walk over the buckets does not read them.
    dynamic_array<PairSlotLinks> m_Links;
    size_t m_Live = 0;
    size_t m_Used = 0;
    bool m_ShrinkCheck = false;
};
