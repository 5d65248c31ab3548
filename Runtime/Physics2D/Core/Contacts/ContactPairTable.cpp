/*
 * Keeps one record per collider pair in an open-addressed hash table and threads the entries
 * through lists whose heads live in the colliders and rigidbodies they name. An erased bucket
 * keeps a marker so that entries further along its probe path stay reachable; m_Live counts pairs,
 * m_Used pairs and markers. The lists hold bucket numbers, so Rebuild has to lay them anew. A
 * pointer to an entry holds only until an insertion rebuilds the table.
 */
#include "Runtime/Physics2D/Core/Contacts/ContactPairTable.h"

#include <cstdint>

#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"

namespace
{
const Collider2D* const kErased = reinterpret_cast<const Collider2D*>(~uintptr_t(0));
constexpr size_t kMinBuckets = 32;
} // namespace

ContactPairTable::ContactPairTable()
{
    Rebuild(kMinBuckets);
}

// Ordering by instance ID gives one key for both fixture orders: IDs 12 and 7 make the pair (7,
// 12) either way.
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

// The mask needs a power-of-two bucket count, which holds because sizes start at 32 and only
// double or halve.
size_t ContactPairTable::StartBucket(const Key& key) const
{
    return Hash(key.a->GetInstanceID(), key.b->GetInstanceID()) & (m_Buckets.size() - 1);
}

ContactPairTable::Entry* ContactPairTable::FindEntry(const Key& key)
{
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = StartBucket(key);
    // The step grows by one each time: from bucket 5 the search goes on to 6, 8, 11 and 15, and
    // with a power-of-two size it reaches every bucket. An empty bucket proves the key absent; an
    // erased one does not and is passed over.
    for (size_t i = 1; i <= m_Buckets.size(); ++i)
    {
        Entry& entry = m_Buckets[bucket];
        if (IsEmpty(entry.key))
            return nullptr;
        if (entry.key == key)
            return &entry;
        bucket = (bucket + i) & mask;
    }
    return nullptr;
}

ContactPairTable::Entry& ContactPairTable::InsertEntry(const Key& key)
{
    if (Entry* found = FindEntry(key))
        return *found;
    // Shrinking waits for an insertion, so that Erase never moves entries. With 20 live pairs in
    // 256 buckets, 100 is below 256 and 128 but not below 64, so the table goes to 64.
    if (m_ShrinkCheck)
    {
        m_ShrinkCheck = false;
        size_t buckets = m_Buckets.size();
        while (buckets > kMinBuckets && m_Live * 5 < buckets)
            buckets /= 2;
        if (buckets != m_Buckets.size())
            Rebuild(buckets);
    }
    // Markers count towards the half-full limit, which keeps an empty bucket available to end
    // every probe. At 32 buckets with 16 used, 16 live pairs lead to 64 buckets, while 5 live ones
    // rebuild at 32 and just shed the markers.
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
    // A reused marker is already counted in m_Used; only a fresh bucket adds to it.
    if (tombstone == nullptr)
        ++m_Used;
    // The key must be in place before Link, which finds the colliders through it. The new record
    // has no rigidbodies yet; SetRigidbodies links those.
    target->key = key;
    target->record = ContactPairRecord();
    ++m_Live;
    const int32_t index = int32_t(target - m_Buckets.data());
    m_Links[size_t(index)] = PairSlotLinks();
    Link(index, kPairColliderA);
    Link(index, kPairColliderB);
    return *target;
}

void ContactPairTable::Erase(Entry& entry)
{
    if (IsEmpty(entry.key) || IsErased(entry.key))
        return;
    const int32_t index = int32_t(&entry - m_Buckets.data());
    // Comes before the key is overwritten, because the owners are reached through the key and the
    // record. m_Used is left alone, as the marker still takes up the bucket.
    for (int role = 0; role < kPairRoleCount; ++role)
        Unlink(index, role);
    entry.key = {kErased, kErased};
    --m_Live;
    m_ShrinkCheck = true;
}

void ContactPairTable::Rebuild(size_t bucketCount)
{
    dynamic_array<Entry> old(std::move(m_Buckets));
    m_Buckets = dynamic_array<Entry>(kMemPhysics2D);
    m_Buckets.resize_uninitialized(bucketCount);
    m_Links = dynamic_array<PairSlotLinks>(kMemPhysics2D);
    m_Links.resize_uninitialized(bucketCount);
    // Probing reads the keys, so each must be emptied after the uninitialized resize. Records and
    // links are set when a bucket is filled.
    for (Entry& entry : m_Buckets)
        entry.key = {nullptr, nullptr};
    m_Live = m_Used = 0;
    // The owners' lists are laid again over the new buckets.
    for (const Entry& entry : old)
        if (!IsEmpty(entry.key) && !IsErased(entry.key))
            for (int role = 0; role < kPairRoleCount; ++role)
                if (int32_t* head = HeadOf(entry, role))
                    *head = -1;
    // The heads were all reset before this second pass. Resetting them while relinking would cut
    // off the pairs already linked for an owner that has several.
    const size_t mask = bucketCount - 1;
    for (Entry& entry : old)
    {
        if (IsEmpty(entry.key) || IsErased(entry.key))
            continue;
        size_t bucket = StartBucket(entry.key);
        for (size_t i = 1; !IsEmpty(m_Buckets[bucket].key); ++i)
            bucket = (bucket + i) & mask;
        m_Buckets[bucket].key = entry.key;
        m_Buckets[bucket].record = entry.record;
        m_Links[bucket] = PairSlotLinks();
        for (int role = 0; role < kPairRoleCount; ++role)
            Link(int32_t(bucket), role);
        ++m_Live;
        ++m_Used;
    }
}

// Collider roles follow the key's instance ID order, rigidbody roles the record's fixture order,
// so role A of one need not be the same side as role A of the other.
const void* ContactPairTable::OwnerOf(const Entry& entry, int role)
{
    switch (role)
    {
    case kPairColliderA:
        return entry.key.a;
    case kPairColliderB:
        return entry.key.b;
    case kPairRigidbodyA:
        return entry.record.rigidbodyA;
    default:
        return entry.record.rigidbodyB;
    }
}

int32_t* ContactPairTable::HeadOf(const Entry& entry, int role)
{
    switch (role)
    {
    case kPairColliderA:
        return &entry.key.a->GetContactPairHeads().table;
    case kPairColliderB:
        return &entry.key.b->GetContactPairHeads().table;
    case kPairRigidbodyA:
        return entry.record.rigidbodyA != nullptr ? &entry.record.rigidbodyA->GetContactPairHeads().table : nullptr;
    default:
        return entry.record.rigidbodyB != nullptr ? &entry.record.rigidbodyB->GetContactPairHeads().table : nullptr;
    }
}

void ContactPairTable::Link(int32_t index, int role)
{
    if (int32_t* head = HeadOf(m_Buckets[size_t(index)], role))
    {
        // Clears a stale head first, so that the new slot is not chained to a bucket that no
        // longer lists this owner.
        FirstSlot(*head, OwnerOf(m_Buckets[size_t(index)], role));
        LinkPairSlot([this](int32_t i) -> PairSlotLinks& { return m_Links[size_t(i)]; }, *head, index, role);
    }
}

void ContactPairTable::Unlink(int32_t index, int role)
{
    if (int32_t* head = HeadOf(m_Buckets[size_t(index)], role))
        UnlinkPairSlot([this](int32_t i) -> PairSlotLinks& { return m_Links[size_t(i)]; }, *head, index, role);
}

int32_t ContactPairTable::FirstSlot(int32_t& head, const void* owner)
{
    if (head < 0)
        return -1;
    const size_t index = size_t(PairSlotIndex(head));
    const int role = PairSlotRole(head);
    // A head is current exactly when the pair it names is live and lists the owner in that role: a pair that
    // names an owner is always in the owner's list.
    if (index >= m_Buckets.size() || IsEmpty(m_Buckets[index].key) || IsErased(m_Buckets[index].key) ||
        !m_Links[index].IsLinked(role) || OwnerOf(m_Buckets[index], role) != owner)
        head = -1;
    return head;
}

void ContactPairTable::SetRigidbodies(Entry& entry, Rigidbody2D* a, Rigidbody2D* b)
{
    const int32_t index = int32_t(&entry - m_Buckets.data());
    if (entry.record.rigidbodyA != a)
    {
        // Unlinking finds the list through the rigidbody still in the record, so it has to precede
        // the assignment.
        Unlink(index, kPairRigidbodyA);
        entry.record.rigidbodyA = a;
    }
    if (entry.record.rigidbodyB != b)
    {
        Unlink(index, kPairRigidbodyB);
        entry.record.rigidbodyB = b;
    }
    if (!m_Links[size_t(index)].IsLinked(kPairRigidbodyA))
        Link(index, kPairRigidbodyA);
    if (!m_Links[size_t(index)].IsLinked(kPairRigidbodyB))
        Link(index, kPairRigidbodyB);
}

void ContactPairTable::SetStateOfPairsOf(const Collider2D* collider, ContactPairState state)
{
    int32_t& head = collider->GetContactPairHeads().table;
    for (int32_t slot = FirstSlot(head, collider); slot >= 0;)
    {
        Entry& entry = m_Buckets[size_t(PairSlotIndex(slot))];
        // Dead is final here: if such a pair became Suspended, the next report would send an exit
        // for it.
        if (entry.record.state != kContactDead)
            entry.record.state = state;
        slot = m_Links[size_t(PairSlotIndex(slot))].next[PairSlotRole(slot)];
    }
}

void ContactPairTable::ErasePairsOf(const Collider2D* collider)
{
    int32_t& head = collider->GetContactPairHeads().table;
    // Each Erase takes the pair out of the list and moves the head on, so the head is read afresh
    // every round. No rebuild can happen in between, so the bucket numbers hold.
    while (FirstSlot(head, collider) >= 0)
        Erase(m_Buckets[size_t(PairSlotIndex(head))]);
}

void ContactPairTable::ErasePairsOf(const Rigidbody2D* rigidbody)
{
    int32_t& head = rigidbody->GetContactPairHeads().table;
    // A pair with this rigidbody on both sides is listed under two roles, and one Erase removes
    // both links.
    while (FirstSlot(head, rigidbody) >= 0)
        Erase(m_Buckets[size_t(PairSlotIndex(head))]);
}
