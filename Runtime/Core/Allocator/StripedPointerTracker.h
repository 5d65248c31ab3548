// StripedPointerTracker: the lock-free pointer tracker of the general heap; threads whose blocks sit in
// different address ranges touch different tables and share no cache line.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/PointerTrackerTables.h"
#include "Runtime/Core/Threads/SpinLock.h"

/// The same four-level tables as PointerTracker (one bit per 16-byte granule, the same table sizes), changed
/// without locks: a bit is set and cleared by one atomic operation on its word and tables are created by
/// compare-and-swap into their parent. Tables stay in place once created (so that no thread ever walks into
/// freed memory; they are freed with the tracker); the overhead counts, as the tables that empty would be
/// freed, only the tables with a block below them, found by walking them when asked.
///
/// Regions: an entry per 4 GiB of address space, claimed once under a spin lock and kept for that region.
/// Claiming a region while four others above 4 GiB hold blocks is reported as a sixth region once the lock
/// is released (the report may allocate). Only the claim is locked; look-ups and changes never are.
///
/// Each thread remembers the last two leaves it reached in each of the few trackers it uses (with the
/// tracker's serial number, so that a tracker made later at the same address never meets another's leaf):
/// most calls then skip the region search and the walk down the tables and go straight to the one atomic
/// operation on the word.
class StripedPointerTracker
{
public:
    /// Region entries kept inline; further regions go to a list.
    static constexpr int kEntryCount = 64;

    StripedPointerTracker();
    ~StripedPointerTracker();
    StripedPointerTracker(const StripedPointerTracker&) = delete;
    StripedPointerTracker& operator=(const StripedPointerTracker&) = delete;

    /// Sets the bit of `block`; false (nothing set) when a table cannot be had.
    bool Add(const void* block)
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(block);
        PointerTrackerTables::Leaf* leaf = HintedLeaf(a);
        if (__builtin_expect(leaf == nullptr, 0))
            return AddUnhinted(a);
        SetBit(leaf, a);
        return true;
    }
    /// Clears the bit of `block`; true when it was set.
    bool Remove(const void* block)
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(block);
        PointerTrackerTables::Leaf* leaf = HintedLeaf(a);
        if (__builtin_expect(leaf == nullptr, 0))
            return RemoveUnhinted(a);
        return ClearBit(leaf, a);
    }
    /// Whether the bit of `block`'s granule is set.
    bool Contains(const void* block) const;

    /// Bytes of the tables with a block below them (a walk of the tables: for reports and tests).
    size_t OverheadSum() const;

private:
    using Level1 = PointerTrackerTables::Level1;

    struct Entry
    {
        std::atomic<uint64_t> high{0};
        std::atomic<Level1*> table{nullptr};
    };
    struct OverflowEntry
    {
        Entry entry;
        OverflowEntry* next = nullptr;
    };

    /// The level-1 table of `high`, or null.
    Level1* Find(uint32_t high) const;
    /// The level-1 table of `high`, claiming an entry for it; null when none can be had.
    Level1* FindOrClaim(uint32_t high);
    /// The leaf holding the bit of `a`, or null when a table on its way is missing.
    PointerTrackerTables::Leaf* FindLeaf(uintptr_t a) const;
    /// The leaf holding the bit of `a`, created when missing; null when a table cannot be had.
    PointerTrackerTables::Leaf* FindOrMakeLeaf(uintptr_t a);
    /// The calling thread's remembered leaf of `a` in this tracker, else null.
    PointerTrackerTables::Leaf* HintedLeaf(uintptr_t a) const
    {
        const Hint& hint = HintOf(m_Serial);
        if (hint.serial != m_Serial)
            return nullptr;
        const uintptr_t span = LeafSpan(a);
        if (hint.span[0] == span)
            return hint.leaf[0];
        return hint.span[1] == span ? hint.leaf[1] : nullptr;
    }
    void RememberLeaf(uintptr_t a, PointerTrackerTables::Leaf* leaf) const;
    bool AddUnhinted(uintptr_t a);
    bool RemoveUnhinted(uintptr_t a);
    static void SetBit(PointerTrackerTables::Leaf* leaf, uintptr_t a)
    {
        // Only the block's own bit is asked for, which the processor answers by one bit-test-and-set.
        __atomic_fetch_or(&leaf->words[PointerTrackerTables::WordIndex(a)], PointerTrackerTables::BitMask(a),
                          __ATOMIC_ACQ_REL);
    }
    static bool ClearBit(PointerTrackerTables::Leaf* leaf, uintptr_t a)
    {
        const uint64_t mask = PointerTrackerTables::BitMask(a);
        uint64_t& word = leaf->words[PointerTrackerTables::WordIndex(a)];
        // Most releases are of tracked blocks; a foreign pointer is answered without writing.
        if ((__atomic_load_n(&word, __ATOMIC_RELAXED) & mask) == 0)
            return false;
        // Of two threads releasing one block, only one clears its bit.
        return (__atomic_fetch_and(&word, ~mask, __ATOMIC_ACQ_REL) & mask) != 0;
    }

    /// The last two leaves a thread reached, and in which tracker (serial 0: none; leaf null: no leaf):
    /// blocks on both sides of a leaf's edge do not push each other out.
    struct Hint
    {
        uint64_t serial = 0;
        uintptr_t span[2] = {};
        PointerTrackerTables::Leaf* leaf[2] = {};
    };
    /// One hint per tracker of the few a thread uses in turn (the standard heaps have consecutive serials,
    /// so they never share one): a loader alternating between two heaps keeps both hints.
    static constexpr uint64_t kHintCount = 4;
    static constinit thread_local Hint t_Hints[kHintCount];
    static Hint& HintOf(uint64_t serial) { return t_Hints[serial & (kHintCount - 1)]; }
    /// A leaf spans 8 KiB of addresses: the address bits above those name it, region included.
    static uintptr_t LeafSpan(uintptr_t a) { return a >> 13; }
    /// How many regions above 4 GiB hold blocks.
    int LiveHighRegions() const;
    /// Bytes of the tables of one region that have a block below them.
    static size_t LiveTableBytes(const Level1* l1);

    Entry m_Entries[kEntryCount]; ///< entry 0: addresses below 4 GiB
    std::atomic<int> m_EntriesUsed{1};
    std::atomic<OverflowEntry*> m_Overflow{nullptr};
    SpinLock m_ClaimLock;
    const uint64_t m_Serial; ///< unique per tracker made in this process
};
