// Lock-free stack operations over the {head, tag} pair.
#include "Runtime/Core/Threads/LockFreeStack.h"

#include "Runtime/Core/Allocator/Memory.h"

#include <new>

void LockFreeStack::Push(LockFreeNode* node)
{
    PushChain(node, node);
}

void LockFreeStack::PushChain(LockFreeNode* first, LockFreeNode* last)
{
    // Halves read apart may not match; the compare-and-swap then fails and returns the real pair.
    AtomicPairValue current{AtomicPairLoadLow(&m_Top), AtomicPairLoadHigh(&m_Top)};
    do
    {
        // Release: a thread holding a stale head may follow this link and read the node it leads to.
        __atomic_store_n(&last->next, static_cast<LockFreeNode*>(current.low), __ATOMIC_RELEASE);
    } while (!AtomicPairCompareExchange(&m_Top, current, first, current.high + 1));
}

LockFreeNode* LockFreeStack::Pop()
{
    AtomicPairValue current{AtomicPairLoadLow(&m_Top), AtomicPairLoadHigh(&m_Top)};
    for (;;)
    {
        LockFreeNode* head = static_cast<LockFreeNode*>(current.low);
        if (head == nullptr)
            return nullptr;
        // The head may be popped and reused meanwhile; the tag then makes the swap fail.
        LockFreeNode* next = __atomic_load_n(&head->next, __ATOMIC_RELAXED);
        if (AtomicPairCompareExchange(&m_Top, current, next, current.high + 1))
            return head;
    }
}

LockFreeNode* LockFreeStack::PopChain(uint32_t maxCount, uint32_t& count)
{
    AtomicPairValue current{AtomicPairLoadLow(&m_Top), AtomicPairLoadHigh(&m_Top)};
    for (;;)
    {
        LockFreeNode* head = static_cast<LockFreeNode*>(current.low);
        if (head == nullptr || maxCount == 0)
        {
            count = 0;
            return nullptr;
        }
        // The nodes walked may be popped and reused meanwhile; the tag then makes the swap fail, and a
        // swap that succeeds proves the walk saw the stack as it was.
        LockFreeNode* last = head;
        uint32_t taken = 1;
        LockFreeNode* rest = __atomic_load_n(&last->next, __ATOMIC_RELAXED);
        while (taken < maxCount && rest != nullptr)
        {
            last = rest;
            ++taken;
            rest = __atomic_load_n(&last->next, __ATOMIC_RELAXED);
        }
        if (AtomicPairCompareExchange(&m_Top, current, rest, current.high + 1))
        {
            __atomic_store_n(&last->next, static_cast<LockFreeNode*>(nullptr), __ATOMIC_RELAXED);
            count = taken;
            return head;
        }
    }
}

LockFreeNode* LockFreeStack::PopAll()
{
    AtomicPairValue current{AtomicPairLoadLow(&m_Top), AtomicPairLoadHigh(&m_Top)};
    for (;;)
    {
        if (current.low == nullptr)
            return nullptr;
        if (AtomicPairCompareExchange(&m_Top, current, nullptr, current.high + 1))
            return static_cast<LockFreeNode*>(current.low);
    }
}

LockFreeStack* CreateLockFreeStack()
{
    void* memory = AllocateLabelled(sizeof(LockFreeStack), alignof(LockFreeStack), kMemThread, kAllocateOptionNone, "", __LINE__);
    return memory != nullptr ? new (memory) LockFreeStack() : nullptr;
}

void DestroyLockFreeStack(LockFreeStack* stack)
{
    QuarnDelete(stack, kMemThread);
}
