// LockFreeStack: an intrusive last-in, first-out stack whose head carries a change counter against ABA.
#pragma once

#include <cstdint>

#include "Runtime/Core/Threads/AtomicPair.h"

/// Lock-free intrusive stack of caller-owned nodes. The tag grows by one at every successful change.
/// Nodes must stay readable while the stack is in use (they come from pools that keep their memory).
class alignas(16) LockFreeStack
{
public:
    LockFreeStack() { m_Top.low = nullptr; m_Top.high = 0; }
    LockFreeStack(const LockFreeStack&) = delete;
    LockFreeStack& operator=(const LockFreeStack&) = delete;

    void Push(LockFreeNode* node);
    /// Links an already chained run first ... last on top in one step; last's next is overwritten.
    void PushChain(LockFreeNode* first, LockFreeNode* last);
    /// The top node, or null when empty.
    LockFreeNode* Pop();
    /// The whole chain, top first; null when empty.
    LockFreeNode* PopAll();
    /// Up to `maxCount` nodes from the top in one step, as a chain ending with a null next; `count` receives
    /// how many. Null (count 0) when empty.
    LockFreeNode* PopChain(uint32_t maxCount, uint32_t& count);
    bool IsEmpty() const { return AtomicPairLoadLow(&m_Top) == nullptr; }
    /// !IsEmpty(), read in the single order of sequentially consistent operations, which every change of
    /// the stack (a full-barrier swap) takes part in.
    bool HasTop() const { return __atomic_load_n(&m_Top.low, __ATOMIC_SEQ_CST) != nullptr; }
    /// The change counter.
    uint64_t GetTag() const { return AtomicPairLoadHigh(&m_Top); }

private:
    AtomicPair m_Top; // low: head node, high: tag
};

/// A new empty stack (label "Thread", 16-byte aligned).
LockFreeStack* CreateLockFreeStack();
/// Frees the stack; nodes still on it are not touched.
void DestroyLockFreeStack(LockFreeStack* stack);
