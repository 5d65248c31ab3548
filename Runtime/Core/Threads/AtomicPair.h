// Atomic {pointer, counter} pairs read and written as one 128-bit unit, and the node link they chain.
#pragma once

#include <cstdint>

/// Intrusive link: any record whose first field is the next pointer.
struct LockFreeNode
{
    LockFreeNode* next;
};

/// A {low word (pointer), high word (64-bit version)} pair updated as one 128-bit unit.
struct alignas(16) AtomicPair
{
    void* low;
    uint64_t high;
};

/// A plain snapshot of an AtomicPair.
struct AtomicPairValue
{
    void* low;
    uint64_t high;
};

/// 128-bit compare-and-swap (full barrier). On failure `expected` receives the values observed.
bool AtomicPairCompareExchange(AtomicPair* pair, AtomicPairValue& expected, void* newLow, uint64_t newHigh);

/// Stores {null, 0}.
void AtomicPairClear(AtomicPair* pair);
/// Both halves, read as one unit (acquire).
AtomicPairValue AtomicPairLoad(AtomicPair* pair);
/// Both halves read one after the other, without a write: they may come from different moments, so the
/// result is only fit to feed a compare-and-swap (which then fails) or a check that a mismatch cannot fool.
inline AtomicPairValue AtomicPairSnapshot(const AtomicPair* pair);
/// One half (relaxed).
void* AtomicPairLoadLow(const AtomicPair* pair);
uint64_t AtomicPairLoadHigh(const AtomicPair* pair);
/// Stores both halves as one unit.
void AtomicPairStore(AtomicPair* pair, void* low, uint64_t high);
/// Stores {null, high} and returns the low word it replaced.
void* AtomicPairExchange(AtomicPair* pair, uint64_t high);
/// Swaps {expectedLow, expectedHigh} for {null, expectedHigh + 1}; returns the taken low word, or null on failure.
void* AtomicPairTakeLow(AtomicPair* pair, void* expectedLow, uint64_t expectedHigh);
/// While the high word equals `expectedHigh`, links last->next to the current low word and swaps `first` in.
/// True on success; false as soon as the high word differs.
bool AtomicPairPushChainIfHigh(AtomicPair* pair, LockFreeNode* first, LockFreeNode* last, uint64_t expectedHigh);

inline AtomicPairValue AtomicPairSnapshot(const AtomicPair* pair)
{
    return AtomicPairValue{AtomicPairLoadLow(pair), AtomicPairLoadHigh(pair)};
}

/// Stores the low word alone (the high word stays as it is), as one atomic 64-bit store.
inline void AtomicPairStoreLow(AtomicPair* pair, void* low)
{
    __atomic_store_n(&pair->low, low, __ATOMIC_RELEASE);
}

/// One processor yield hint for spin-waits.
inline void SpinPause()
{
    __builtin_ia32_pause();
}

/// Sets the node's next pointer (plain store) and returns the previous one.
inline LockFreeNode* SetNodeNext(LockFreeNode* node, LockFreeNode* next)
{
    LockFreeNode* previous = node->next;
    node->next = next;
    return previous;
}
