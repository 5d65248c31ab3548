// 128-bit compare-and-swap on {pointer, counter} pairs and the pair operations built on it.
#include "Runtime/Core/Threads/AtomicPair.h"

static_assert(sizeof(AtomicPair) == 16 && alignof(AtomicPair) == 16, "pairs must be one aligned 128-bit word");
static_assert(sizeof(void*) == 8, "pairs hold a 64-bit pointer");

namespace
{
// The pair is accessed as one 128-bit integer; may_alias keeps that access well-defined.
typedef unsigned __int128 __attribute__((may_alias)) PairWord;

inline PairWord Pack(void* low, uint64_t high)
{
    return PairWord(reinterpret_cast<uintptr_t>(low)) | (PairWord(high) << 64);
}

inline AtomicPairValue Unpack(PairWord word)
{
    return AtomicPairValue{reinterpret_cast<void*>(uintptr_t(uint64_t(word))), uint64_t(word >> 64)};
}

inline PairWord* AsWord(AtomicPair* pair)
{
    return reinterpret_cast<PairWord*>(pair);
}
} // namespace

bool AtomicPairCompareExchange(AtomicPair* pair, AtomicPairValue& expected, void* newLow, uint64_t newHigh)
{
    PairWord want = Pack(expected.low, expected.high);
    PairWord seen = __sync_val_compare_and_swap(AsWord(pair), want, Pack(newLow, newHigh));
    if (seen == want)
        return true;
    expected = Unpack(seen);
    return false;
}

AtomicPairValue AtomicPairLoad(AtomicPair* pair)
{
    // A compare-and-swap that writes back what it finds is the one 128-bit atomic read available.
    return Unpack(__sync_val_compare_and_swap(AsWord(pair), PairWord(0), PairWord(0)));
}

// Acquire loads: a node read through the loaded head (its link, its payload) was published by the
// compare-and-swap that stored it. Free on x86-64, and it keeps the ordering visible to race detectors.
void* AtomicPairLoadLow(const AtomicPair* pair)
{
    return __atomic_load_n(&pair->low, __ATOMIC_ACQUIRE);
}

uint64_t AtomicPairLoadHigh(const AtomicPair* pair)
{
#if defined(__SANITIZE_THREAD__)
    // The race detector keys synchronisation by address: a read of the high word alone would not see the
    // release of the 128-bit swap that wrote it (a finished group's version, say). Read the whole pair.
    return AtomicPairLoad(const_cast<AtomicPair*>(pair)).high;
#else
    return __atomic_load_n(&pair->high, __ATOMIC_ACQUIRE);
#endif
}

void AtomicPairStore(AtomicPair* pair, void* low, uint64_t high)
{
    AtomicPairValue current{AtomicPairLoadLow(pair), AtomicPairLoadHigh(pair)};
    while (!AtomicPairCompareExchange(pair, current, low, high))
    {
    }
}

void AtomicPairClear(AtomicPair* pair)
{
    AtomicPairStore(pair, nullptr, 0);
}

void* AtomicPairExchange(AtomicPair* pair, uint64_t high)
{
    AtomicPairValue current{AtomicPairLoadLow(pair), AtomicPairLoadHigh(pair)};
    while (!AtomicPairCompareExchange(pair, current, nullptr, high))
    {
    }
    return current.low;
}

void* AtomicPairTakeLow(AtomicPair* pair, void* expectedLow, uint64_t expectedHigh)
{
    AtomicPairValue expected{expectedLow, expectedHigh};
    return AtomicPairCompareExchange(pair, expected, nullptr, expectedHigh + 1) ? expectedLow : nullptr;
}

bool AtomicPairPushChainIfHigh(AtomicPair* pair, LockFreeNode* first, LockFreeNode* last, uint64_t expectedHigh)
{
    AtomicPairValue current{AtomicPairLoadLow(pair), AtomicPairLoadHigh(pair)};
    while (current.high == expectedHigh)
    {
        __atomic_store_n(&last->next, static_cast<LockFreeNode*>(current.low), __ATOMIC_RELAXED);
        if (AtomicPairCompareExchange(pair, current, first, expectedHigh))
            return true;
    }
    return false;
}
