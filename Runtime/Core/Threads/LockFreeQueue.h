// LockFreeQueue: an intrusive multi-producer, multi-consumer first-in, first-out queue with a dummy node.
#pragma once

#include <cstdint>

#include "Runtime/Core/Threads/AtomicPair.h"

/// Queue node: the link and three payload words. A consumer holding a stale head may read the payload
/// of a node that was recycled meanwhile (its swap then fails); write the words of a reused node with
/// relaxed atomic stores so that read stays defined.
struct LockFreeQueueNode : LockFreeNode
{
    void* payload[3];
};

/// Lock-free queue of caller-owned nodes. The head points at a dummy node; the elements follow it.
/// Dequeue hands back a different node than was enqueued, carrying the oldest element's payload.
class alignas(64) LockFreeQueue
{
public:
    /// The queue starts with `dummy` (next cleared) as both head and tail.
    explicit LockFreeQueue(LockFreeQueueNode* dummy);
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    void Enqueue(LockFreeQueueNode* node);
    /// Appends an already chained run first ... last in one step.
    void EnqueueChain(LockFreeQueueNode* first, LockFreeQueueNode* last);
    /// A node carrying the oldest element's payload, owned by the caller from now on; null when empty.
    LockFreeQueueNode* Dequeue();
    bool IsEmpty() const;
    /// False only while nothing was enqueued since the last element was taken; true as soon as an enqueue
    /// has swapped the tail, even before its link is visible. Reads the tail in the order of that swap.
    bool HasEnqueued() const;

    /// The current dummy node.
    LockFreeQueueNode* GetDummy() const { return static_cast<LockFreeQueueNode*>(AtomicPairLoadLow(&m_Head)); }

private:
    AtomicPair m_Head; // low: dummy node, high: tag
    /// On a cache line of its own: producers exchange it while consumers swap the head.
    alignas(64) LockFreeQueueNode* m_Tail;
};

/// A new empty queue and its first dummy node (label "Thread", 16-byte aligned).
LockFreeQueue* CreateLockFreeQueue();
/// Frees the queue and its dummy node. The queue should be empty; remaining elements stay with their owners.
void DestroyLockFreeQueue(LockFreeQueue* queue);
