// Lock-free queue operations: producers exchange the tail, consumers swap the {dummy, tag} head.
#include "Runtime/Core/Threads/LockFreeQueue.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"

#include <new>

namespace
{
inline LockFreeQueueNode* NextOf(LockFreeQueueNode* node)
{
    return static_cast<LockFreeQueueNode*>(__atomic_load_n(&node->next, __ATOMIC_ACQUIRE));
}
} // namespace

LockFreeQueue::LockFreeQueue(LockFreeQueueNode* dummy) : m_Tail(dummy)
{
    dummy->next = nullptr;
    m_Head.low = dummy;
    m_Head.high = 0;
}

void LockFreeQueue::Enqueue(LockFreeQueueNode* node)
{
    EnqueueChain(node, node);
}

void LockFreeQueue::EnqueueChain(LockFreeQueueNode* first, LockFreeQueueNode* last)
{
    __atomic_store_n(&last->next, static_cast<LockFreeNode*>(nullptr), __ATOMIC_RELAXED);
    // Sequentially consistent: a reader of HasEnqueued that comes later in that order sees this element.
    LockFreeQueueNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_SEQ_CST);
    // Until this store a consumer sees the queue ending at `previous`.
    __atomic_store_n(&previous->next, static_cast<LockFreeNode*>(first), __ATOMIC_RELEASE);
}

LockFreeQueueNode* LockFreeQueue::Dequeue()
{
    constexpr uint32_t kMaxBackoff = 64;
    uint32_t backoff = 1;
    AtomicPairValue current{AtomicPairLoadLow(&m_Head), AtomicPairLoadHigh(&m_Head)};
    for (;;)
    {
        LockFreeQueueNode* head = static_cast<LockFreeQueueNode*>(current.low);
        LockFreeQueueNode* next = NextOf(head);
        if (next == nullptr)
        {
            // The head read may be stale (already dequeued and recycled): answer empty only for the live head.
            void* liveHead = AtomicPairLoadLow(&m_Head);
            if (liveHead == head)
                return nullptr;
            current = AtomicPairValue{liveHead, AtomicPairLoadHigh(&m_Head)};
            continue;
        }
        void* payload[3];
        for (int i = 0; i < 3; ++i)
            payload[i] = __atomic_load_n(&next->payload[i], __ATOMIC_RELAXED);
        if (AtomicPairCompareExchange(&m_Head, current, next, current.high + 1))
        {
            // `next` is the new dummy; the old dummy carries the element out. A consumer holding a
            // stale head may still read these words (and then fail its swap), hence atomic stores.
            for (int i = 0; i < 3; ++i)
                __atomic_store_n(&head->payload[i], payload[i], __ATOMIC_RELAXED);
            return head;
        }
        // Another consumer won: let it finish before competing for the head's cache line again.
        for (uint32_t spin = 0; spin < backoff; ++spin)
            SpinPause();
        backoff = backoff < kMaxBackoff ? backoff * 2 : kMaxBackoff;
    }
}

bool LockFreeQueue::IsEmpty() const
{
    return NextOf(GetDummy()) == nullptr;
}

bool LockFreeQueue::HasEnqueued() const
{
    return __atomic_load_n(&m_Tail, __ATOMIC_SEQ_CST) != GetDummy();
}

LockFreeQueue* CreateLockFreeQueue()
{
    LockFreeQueueNode* dummy = static_cast<LockFreeQueueNode*>(
        AllocateLabelled(sizeof(LockFreeQueueNode), 16, kMemThread, kAllocateOptionNone, "", __LINE__));
    if (dummy == nullptr)
        return nullptr;
    void* memory = AllocateLabelled(sizeof(LockFreeQueue), alignof(LockFreeQueue), kMemThread, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
    {
        FreeLabelled(dummy, kMemThread);
        return nullptr;
    }
    return new (memory) LockFreeQueue(dummy);
}

void DestroyLockFreeQueue(LockFreeQueue* queue)
{
    if (queue == nullptr)
        return;
    // The dummy always belongs to the queue (the first one, or an enqueued node whose payload was handed
    // out). Freeing it rather than the tail keeps the caller's nodes intact if elements remain.
    if (!queue->IsEmpty())
        ErrorString("DestroyLockFreeQueue: the queue is not empty; its remaining elements are dropped");
    FreeLabelled(queue->GetDummy(), kMemThread);
    QuarnDelete(queue, kMemThread);
}
