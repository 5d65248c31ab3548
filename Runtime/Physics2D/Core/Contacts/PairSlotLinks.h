// PairSlotLinks: the links of one contact pair in four intrusive lists, those of the pair's two colliders and
// its two rigidbodies. A slot is an index into the pairs' storage times four plus the role; the links live in
// an array beside the pairs and the heads in the owners (ContactPairHeads), so joining and leaving allocate
// nothing and an owner's visit costs its own pairs only.
#pragma once

#include <cstdint>

enum ContactPairRole : int32_t
{
    kPairColliderA = 0,
    kPairColliderB = 1,
    kPairRigidbodyA = 2,
    kPairRigidbodyB = 3,
    kPairRoleCount = 4,
};

struct PairSlotLinks
{
    static constexpr int32_t kUnlinked = -2;
    int32_t next[kPairRoleCount] = {kUnlinked, kUnlinked, kUnlinked, kUnlinked};
    int32_t prev[kPairRoleCount] = {kUnlinked, kUnlinked, kUnlinked, kUnlinked};

    bool IsLinked(int role) const { return prev[role] != kUnlinked; }
};

inline int32_t PairSlot(int32_t index, int role)
{
    return index * kPairRoleCount + role;
}
inline int32_t PairSlotIndex(int32_t slot)
{
    return slot / kPairRoleCount;
}
inline int PairSlotRole(int32_t slot)
{
    return int(slot % kPairRoleCount);
}

/// Puts pair `index` at the front of the list `head` starts in `role`; `linksAt(i)` gives pair i's links.
template <class LinksAt> void LinkPairSlot(LinksAt&& linksAt, int32_t& head, int32_t index, int role)
{
    PairSlotLinks& links = linksAt(index);
    links.prev[role] = -1;
    links.next[role] = head;
    if (head >= 0)
        linksAt(PairSlotIndex(head)).prev[PairSlotRole(head)] = PairSlot(index, role);
    head = PairSlot(index, role);
}

/// Takes pair `index` out of its list in `role` (nothing when it is not in one).
template <class LinksAt> void UnlinkPairSlot(LinksAt&& linksAt, int32_t& head, int32_t index, int role)
{
    PairSlotLinks& links = linksAt(index);
    if (!links.IsLinked(role))
        return;
    const int32_t prev = links.prev[role], next = links.next[role];
    if (prev >= 0)
        linksAt(PairSlotIndex(prev)).next[PairSlotRole(prev)] = next;
    else
        head = next;
    if (next >= 0)
        linksAt(PairSlotIndex(next)).prev[PairSlotRole(next)] = prev;
    links.prev[role] = links.next[role] = PairSlotLinks::kUnlinked;
}
