/*
 * Records live blocks as single bits in leaf bitmaps, reached from an address through its high
 * part and three levels of child tables. Tables are made on demand, published atomically and freed
 * only by the destructor, so lookups walk them without a lock; m_ClaimLock serialises only the
 * adding of a new high region. Regions fill a fixed array first and then a linked list. Each
 * thread also remembers recently used leaves, matched by the tracker's serial, which lets FindLeaf
 * skip the walk. The destructor takes no lock, so other threads must have finished with the
 * tracker by then.
 */
#include "Runtime/Core/Allocator/StripedPointerTracker.h"

#include <new>

using namespace PointerTrackerTables;

namespace
{
// The acquire load pairs with the exchange in ChildOrNew: a thread that sees the pointer also sees
// the zeroed table behind it.
template <class T> inline T* LoadChild(T* const& slot)
{
    return __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
}

/// The child in `slot`, created (zeroed) when missing; null when no table can be had.
template <class T> T* ChildOrNew(T*& slot, size_t bytes)
{
    T* child = LoadChild(slot);
    if (child != nullptr)
        return child;
    // A zeroed table is ready for use as it is: null children, or a leaf with no bit set. It is
    // built before publication, so no thread meets a half-made one.
    T* created = static_cast<T*>(LowLevelAllocator::Calloc(bytes / sizeof(uint64_t), sizeof(uint64_t)));
    if (created == nullptr)
        return nullptr;
    T* expected = nullptr;
    // If two threads both find the slot empty, one exchange succeeds; the other fails and leaves
    // the winner's pointer in `expected`, so both return the same table.
    if (__atomic_compare_exchange_n(&slot, &expected, created, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return created;
    LowLevelAllocator::Free(created); // another thread put one there first
    return expected;
}

// Serials are handed out in rising order and not reused, so a hint left by a destroyed tracker
// does not match a later one at the same address. Relaxed order is enough, as only uniqueness
// matters.
std::atomic<uint64_t> s_NextTrackerSerial{1};
} // namespace

constinit thread_local StripedPointerTracker::Hint StripedPointerTracker::t_Hints[kHintCount];

StripedPointerTracker::StripedPointerTracker() : m_Serial(s_NextTrackerSerial.fetch_add(1, std::memory_order_relaxed)) {}

void StripedPointerTracker::RememberLeaf(uintptr_t a, Leaf* leaf) const
{
    // Tables stay in place for the tracker's life, so a remembered leaf never dangles while it can match.
    Hint& hint = HintOf(m_Serial);
    // Trackers can share a hint slot, so another tracker's leaves are dropped, not shifted.
    // Otherwise the newest leaf goes first: after A, B and C the hint holds C and B.
    if (hint.serial != m_Serial)
        hint = Hint{m_Serial, {LeafSpan(a), 0}, {leaf, nullptr}};
    else
        hint = Hint{m_Serial, {LeafSpan(a), hint.span[0]}, {leaf, hint.leaf[0]}};
}

StripedPointerTracker::~StripedPointerTracker()
{
    const int used = m_EntriesUsed.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i)
        FreeRegionTables(m_Entries[i].table.load(std::memory_order_relaxed));
    OverflowEntry* node = m_Overflow.load(std::memory_order_acquire);
    while (node != nullptr)
    {
        // The link is read first because the node's memory is gone after the Free below.
        OverflowEntry* next = node->next;
        FreeRegionTables(node->entry.table.load(std::memory_order_relaxed));
        // The node was built by placement new in low-level memory, so it is destroyed and freed in
        // two steps.
        node->~OverflowEntry();
        LowLevelAllocator::Free(node);
        node = next;
    }
}

StripedPointerTracker::Level1* StripedPointerTracker::Find(uint32_t high) const
{
    // Entry 0 is reserved for high part 0, so low addresses need no search; its table is null
    // until the first claim.
    if (high == 0)
        return m_Entries[0].table.load(std::memory_order_acquire);
    // Pairs with the release store of the count in FindOrClaim: entries below `used` are
    // completely written, which is why their high parts can be read relaxed.
    const int used = m_EntriesUsed.load(std::memory_order_acquire);
    for (int i = 1; i < used; ++i)
        if (m_Entries[i].high.load(std::memory_order_relaxed) == high)
            return m_Entries[i].table.load(std::memory_order_acquire);
    // A node's link and contents are set before it becomes the head and its link does not change
    // afterwards, so acquiring the head is enough to walk the list.
    for (const OverflowEntry* node = m_Overflow.load(std::memory_order_acquire); node != nullptr; node = node->next)
        if (node->entry.high.load(std::memory_order_relaxed) == high)
            return node->entry.table.load(std::memory_order_acquire);
    return nullptr;
}

// Sums from the leaves upwards and charges a table only when a bit is set somewhere below it, so
// emptied tables that stay allocated cost nothing here. Two live blocks in different leaves under
// one Level3 give 2 * kLevel4Bytes plus one table of each upper level. The table passed in must
// not be null.
size_t StripedPointerTracker::LiveTableBytes(const Level1* l1)
{
    size_t below = 0;
    for (const Level2* const& l2Slot : l1->child)
    {
        const Level2* l2 = LoadChild(l2Slot);
        if (l2 == nullptr)
            continue;
        size_t belowL2 = 0;
        for (const Level3* const& l3Slot : l2->child)
        {
            const Level3* l3 = LoadChild(l3Slot);
            if (l3 == nullptr)
                continue;
            size_t belowL3 = 0;
            for (const Leaf* const& leafSlot : l3->child)
            {
                const Leaf* leaf = LoadChild(leafSlot);
                if (leaf == nullptr)
                    continue;
                for (const uint64_t& word : leaf->words)
                {
                    // One non-zero word proves the leaf is in use, so the rest of it is skipped.
                    if (__atomic_load_n(&word, __ATOMIC_RELAXED) != 0)
                    {
                        belowL3 += kLevel4Bytes;
                        break;
                    }
                }
            }
            if (belowL3 != 0)
                belowL2 += belowL3 + kLevel3Bytes;
        }
        if (belowL2 != 0)
            below += belowL2 + kLevel2Bytes;
    }
    return below != 0 ? below + kLevel1Bytes : 0;
}

size_t StripedPointerTracker::OverheadSum() const
{
    size_t total = 0;
    const int used = m_EntriesUsed.load(std::memory_order_acquire);
    // Entry 0 may have no table yet, hence the null test. Blocks added or removed by other threads
    // during the walk may or may not be counted.
    for (int i = 0; i < used; ++i)
        if (const Level1* l1 = m_Entries[i].table.load(std::memory_order_acquire))
            total += LiveTableBytes(l1);
    for (const OverflowEntry* node = m_Overflow.load(std::memory_order_acquire); node != nullptr; node = node->next)
        total += LiveTableBytes(node->entry.table.load(std::memory_order_acquire));
    return total;
}

// Called with m_ClaimLock held, and regions are added only under that lock, so relaxed loads
// suffice. Regions whose blocks are all gone are not counted, though they keep their entries.
int StripedPointerTracker::LiveHighRegions() const
{
    int live = 0;
    const int used = m_EntriesUsed.load(std::memory_order_relaxed);
    for (int i = 1; i < used; ++i)
        if (LiveTableBytes(m_Entries[i].table.load(std::memory_order_relaxed)) != 0)
            ++live;
    for (const OverflowEntry* node = m_Overflow.load(std::memory_order_relaxed); node != nullptr; node = node->next)
        if (LiveTableBytes(node->entry.table.load(std::memory_order_relaxed)) != 0)
            ++live;
    return live;
}

StripedPointerTracker::Level1* StripedPointerTracker::FindOrClaim(uint32_t high)
{
    if (Level1* table = Find(high))
        return table;

    Level1* table = nullptr;
    bool report = false;
    {
        SpinLockGuard lock(m_ClaimLock);
        // Searched again under the lock, since another thread may have claimed the region after
        // the first search; without this, one region could get two tables.
        table = Find(high);
        if (table != nullptr)
            return table;
        table = static_cast<Level1*>(LowLevelAllocator::Calloc(kLevel1Bytes / sizeof(uint64_t), sizeof(uint64_t)));
        if (table == nullptr)
            return nullptr;
        if (high == 0)
        {
            m_Entries[0].table.store(table, std::memory_order_release);
            return table;
        }
        // Four regions above 4 GiB fit beside the low one; a fifth in use at once is worth a report.
        report = LiveHighRegions() >= kRegionCount - 1;
        // The new region is not yet published, so the count above covers only the others.
        const int used = m_EntriesUsed.load(std::memory_order_relaxed);
        if (used < kEntryCount)
        {
            m_Entries[used].high.store(high, std::memory_order_relaxed);
            m_Entries[used].table.store(table, std::memory_order_relaxed);
            // Raising the count publishes the entry, so it must come after both stores above.
            m_EntriesUsed.store(used + 1, std::memory_order_release);
        }
        else
        {
            void* memory = LowLevelAllocator::Malloc(sizeof(OverflowEntry));
            if (memory == nullptr)
            {
                // The table was not published yet, so no other thread can hold it.
                LowLevelAllocator::Free(table);
                return nullptr;
            }
            OverflowEntry* node = new (memory) OverflowEntry();
            node->entry.high.store(high, std::memory_order_relaxed);
            node->entry.table.store(table, std::memory_order_relaxed);
            node->next = m_Overflow.load(std::memory_order_relaxed);
            m_Overflow.store(node, std::memory_order_release);
        }
    }
    if (report)
        ReportRegionsBeyondEntries(1); // no lock held: the report may allocate
    return table;
}

// Creates missing tables from the top down. If a lower one cannot be had, those already made stay
// linked and are used by a later call.
Leaf* StripedPointerTracker::FindOrMakeLeaf(uintptr_t a)
{
    Level1* l1 = FindOrClaim(High(a));
    if (l1 == nullptr)
        return nullptr;
    Level2* l2 = ChildOrNew(l1->child[Index1(a)], kLevel2Bytes);
    if (l2 == nullptr)
        return nullptr;
    Level3* l3 = ChildOrNew(l2->child[Index2(a)], kLevel3Bytes);
    if (l3 == nullptr)
        return nullptr;
    Leaf* leaf = ChildOrNew(l3->child[Index3(a)], kLevel4Bytes);
    if (leaf != nullptr)
        RememberLeaf(a, leaf);
    return leaf;
}

bool StripedPointerTracker::AddUnhinted(uintptr_t a)
{
    Leaf* leaf = FindOrMakeLeaf(a);
    if (leaf == nullptr)
        return false;
    // The bit is set last, once the whole path exists, so a false return means no block was
    // recorded.
    SetBit(leaf, a);
    return true;
}

bool StripedPointerTracker::RemoveUnhinted(uintptr_t a)
{
    // The lookup creates nothing: a missing leaf means the address is not held, and the answer is
    // false.
    Leaf* leaf = FindLeaf(a);
    return leaf != nullptr && ClearBit(leaf, a);
}

bool StripedPointerTracker::Contains(const void* block) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    const Leaf* leaf = FindLeaf(a);
    return leaf != nullptr && (__atomic_load_n(&leaf->words[WordIndex(a)], __ATOMIC_ACQUIRE) & BitMask(a)) != 0;
}

PointerTrackerTables::Leaf* StripedPointerTracker::FindLeaf(uintptr_t a) const
{
    if (Leaf* hinted = HintedLeaf(a))
        return hinted;
    const Level1* l1 = Find(High(a));
    if (l1 == nullptr)
        return nullptr;
    const Level2* l2 = LoadChild(l1->child[Index1(a)]);
    if (l2 == nullptr)
        return nullptr;
    const Level3* l3 = LoadChild(l2->child[Index2(a)]);
    Leaf* leaf = l3 != nullptr ? LoadChild(l3->child[Index3(a)]) : nullptr;
    // A miss is not remembered, because another thread may create the leaf at any moment.
    if (leaf != nullptr)
        RememberLeaf(a, leaf);
    return leaf;
}
