/*
 * Exercises a lock-free stack, a lock-free queue, a pointer-and-version pair and a queue of calls
 * for the main thread, first step by step on one thread and then under contention. The nodes
 * belong to the tests, in local arrays or vectors, while the queue brings one heap node of its own
 * as its dummy. Because a dequeue hands out the old dummy and keeps the newest node, the queue
 * tests cycle the heap node back in before destroying the queue. The contention test also uses a
 * stack as the free list that feeds the queue's producers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Core/Statics/MainThreadCallQueue.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/AtomicPair.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

namespace
{
// Carries a number in a pointer-sized payload slot. The result is compared or cast back, not
// dereferenced.
void* Word(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}
} // namespace

TEST(LockFreeStack, EmptyPopsReturnNullAndLeaveTheTag)
{
    LockFreeStack* stack = CreateLockFreeStack();
    ASSERT_NE(stack, nullptr);
    // A 16-byte compare-and-swap, such as the one on x86-64, needs its operand on a 16-byte
    // boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stack) % 16, 0u);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->GetTag(), 0u);
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_EQ(stack->PopAll(), nullptr);
    // Starts nonzero so that the 0 below proves PopChain writes the count on an empty stack too.
    uint32_t count = 7;
    EXPECT_EQ(stack->PopChain(4, count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stack->GetTag(), 0u);
    DestroyLockFreeStack(stack);
}

TEST(LockFreeStack, LastInFirstOutAndChains)
{
    LockFreeStack stack;
    LockFreeNode nodes[5] = {};
    stack.Push(&nodes[0]);
    stack.Push(&nodes[1]);
    // A chain 2 -> 3 -> 4 goes on top in one step.
    nodes[2].next = &nodes[3];
    nodes[3].next = &nodes[4];
    // Left in place, this link would close the cycle 2 -> 3 -> 4 -> 2 and cut off nodes 1 and 0.
    nodes[4].next = &nodes[2]; // overwritten by the push
    const uint64_t tagBefore = stack.GetTag();
    stack.PushChain(&nodes[2], &nodes[4]);
    // The tag moves by one per operation, not per node: three nodes went on, and it rose by 1.
    EXPECT_EQ(stack.GetTag(), tagBefore + 1);

    // Several from the top in one step, cut off from the rest.
    uint32_t count = 0;
    // From the top the stack holds 2, 3, 4, 1, 0. Taking two returns 2 -> 3 with the link of 3 set
    // to null, and leaves 4, 1, 0.
    LockFreeNode* taken = stack.PopChain(2, count);
    ASSERT_EQ(count, 2u);
    ASSERT_EQ(taken, &nodes[2]);
    EXPECT_EQ(taken->next, &nodes[3]);
    EXPECT_EQ(nodes[3].next, nullptr);
    EXPECT_EQ(stack.GetTag(), tagBefore + 2);
    LockFreeNode* all = stack.PopAll();
    ASSERT_EQ(all, &nodes[4]);
    EXPECT_EQ(all->next, &nodes[1]);
    EXPECT_EQ(all->next->next, &nodes[0]);
    EXPECT_EQ(all->next->next->next, nullptr);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(LockFreeStack, ReusedHeadChangesTheTag)
{
    // A thread that read {A, tag} before A was popped and pushed back must not succeed with that snapshot.
    LockFreeStack stack;
    LockFreeNode a{}, b{};
    stack.Push(&b);
    stack.Push(&a);
    const uint64_t snapshot = stack.GetTag();
    ASSERT_EQ(stack.Pop(), &a);
    ASSERT_EQ(stack.Pop(), &b);
    // The head is again the address of a, as in the snapshot, but b is no longer on the stack. A
    // compare on the address alone would succeed and install b as the head; the changed tag
    // prevents that.
    stack.Push(&a);
    EXPECT_NE(stack.GetTag(), snapshot);
    EXPECT_EQ(a.next, nullptr); // the stale "next" (b) is no longer what the head links to
}

TEST(LockFreeQueue, SingleElementRoundTripMakesTheEnqueuedNodeTheDummy)
{
    LockFreeQueue* queue = CreateLockFreeQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);

    LockFreeQueueNode element{};
    element.payload[0] = Word(11);
    element.payload[1] = Word(22);
    element.payload[2] = Word(33);
    // Remembered because the first dequeue is expected to return this node rather than the one
    // enqueued.
    LockFreeQueueNode* firstDummy = queue->GetDummy();
    queue->Enqueue(&element);
    EXPECT_FALSE(queue->IsEmpty());

    LockFreeQueueNode* out = queue->Dequeue();
    // The payload of element has been moved into the old dummy, so a caller must read it from the
    // returned node. The element node itself stays in use by the queue until a later dequeue
    // returns it.
    ASSERT_EQ(out, firstDummy);
    EXPECT_EQ(out->payload[0], Word(11));
    EXPECT_EQ(out->payload[1], Word(22));
    EXPECT_EQ(out->payload[2], Word(33));
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->GetDummy(), &element);

    // Cycle the heap node back in so that the queue's dummy, which it frees, is a heap node again.
    LockFreeQueueNode* heapNode = out;
    heapNode->payload[0] = Word(44);
    queue->Enqueue(heapNode);
    LockFreeQueueNode* second = queue->Dequeue();
    EXPECT_EQ(second, &element);
    EXPECT_EQ(second->payload[0], Word(44));
    DestroyLockFreeQueue(queue); // frees heapNode, the dummy again
}

TEST(LockFreeQueue, EnqueueChainDequeuesInOrder)
{
    LockFreeQueue* queue = CreateLockFreeQueue();
    LockFreeQueueNode nodes[3] = {};
    for (int i = 0; i < 3; ++i)
        nodes[i].payload[0] = Word(100 + i);
    nodes[0].next = &nodes[1];
    nodes[1].next = &nodes[2];
    // Payloads come out one node behind: 100 in the queue's first dummy, 101 in nodes[0], 102 in
    // nodes[1].
    queue->EnqueueChain(&nodes[0], &nodes[2]);

    LockFreeQueueNode* returned[3];
    for (int i = 0; i < 3; ++i)
    {
        returned[i] = queue->Dequeue();
        ASSERT_NE(returned[i], nullptr);
        EXPECT_EQ(returned[i]->payload[0], Word(100 + i));
    }
    EXPECT_EQ(queue->Dequeue(), nullptr);
    // The queue's own first dummy came back out; the last chained node is now the dummy.
    EXPECT_EQ(queue->GetDummy(), &nodes[2]);
    LockFreeQueueNode* ownDummy = returned[0];
    // One enqueue and one dequeue push nodes[2] out and leave the heap node as the dummy, so the
    // local array is no longer referenced when the queue is destroyed.
    queue->Enqueue(ownDummy);
    EXPECT_EQ(queue->Dequeue(), &nodes[2]);
    DestroyLockFreeQueue(queue);
}

TEST(AtomicPair, OperationsAndStaleVersions)
{
    alignas(16) AtomicPair pair;
    AtomicPairStore(&pair, Word(0x1000), 7);
    AtomicPairValue loaded = AtomicPairLoad(&pair);
    EXPECT_EQ(loaded.low, Word(0x1000));
    EXPECT_EQ(loaded.high, 7u);
    EXPECT_EQ(AtomicPairLoadLow(&pair), Word(0x1000));
    EXPECT_EQ(AtomicPairLoadHigh(&pair), 7u);

    // Both halves must match. The pointer does, but version 6 is not the stored 7, so the pair
    // stays as it was.
    EXPECT_EQ(AtomicPairTakeLow(&pair, Word(0x1000), 6), nullptr); // stale version
    EXPECT_EQ(AtomicPairLoadLow(&pair), Word(0x1000));
    // A successful take empties the low half and raises the version from 7 to 8, so a second take
    // with version 7 would fail.
    EXPECT_EQ(AtomicPairTakeLow(&pair, Word(0x1000), 7), Word(0x1000));
    EXPECT_EQ(AtomicPairLoadLow(&pair), nullptr);
    EXPECT_EQ(AtomicPairLoadHigh(&pair), 8u);

    LockFreeNode a{}, b{}, c{};
    a.next = &b;
    // The caller links a to b; the push sets the link of the last node to the old low value, here
    // null.
    EXPECT_TRUE(AtomicPairPushChainIfHigh(&pair, &a, &b, 8));
    EXPECT_EQ(b.next, nullptr);
    // A push leaves the version at 8, so several pushes can be made under one version. A chain of
    // one node passes it as both first and last.
    EXPECT_TRUE(AtomicPairPushChainIfHigh(&pair, &c, &c, 8));
    EXPECT_EQ(c.next, &a);
    EXPECT_EQ(AtomicPairLoadHigh(&pair), 8u);
    EXPECT_EQ(AtomicPairLoadLow(&pair), &c);

    // Takes the whole chain and installs version 9 in one step, which makes later pushes that
    // still expect 8 fail.
    EXPECT_EQ(AtomicPairExchange(&pair, 9), &c);
    EXPECT_EQ(AtomicPairLoadLow(&pair), nullptr);
    EXPECT_EQ(AtomicPairLoadHigh(&pair), 9u);
    LockFreeNode d{};
    EXPECT_FALSE(AtomicPairPushChainIfHigh(&pair, &d, &d, 8)); // the version moved on
    EXPECT_EQ(AtomicPairLoadLow(&pair), nullptr);

    AtomicPairClear(&pair);
    loaded = AtomicPairLoad(&pair);
    EXPECT_EQ(loaded.low, nullptr);
    EXPECT_EQ(loaded.high, 0u);
}

TEST(LockFreeStress, StackAndQueueUnderContention)
{
    constexpr int kThreads = 4;
    constexpr int kNodesPerThread = 64;
    constexpr int kRounds = 20000;

    // Stack: every thread pops and pushes nodes of a shared pool; no node may be lost or duplicated.
    LockFreeStack* stack = CreateLockFreeStack();
    std::vector<LockFreeNode> pool(kThreads * kNodesPerThread);
    for (LockFreeNode& node : pool)
        stack->Push(&node);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([stack] {
            for (int round = 0; round < kRounds; ++round)
            {
                LockFreeNode* taken[3];
                int count = 0;
                // Stops at the first null, so count is the number of valid entries in taken.
                for (; count < 3; ++count)
                    if ((taken[count] = stack->Pop()) == nullptr)
                        break;
                // Pushing in the order popped reverses the nodes on the stack, so their links keep
                // changing between rounds.
                for (int i = 0; i < count; ++i)
                    stack->Push(taken[i]);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
    size_t count = 0;
    // Plain reads of next are enough here because all the threads have been joined.
    for (LockFreeNode* node = stack->PopAll(); node != nullptr; node = node->next)
        ++count;
    EXPECT_EQ(count, pool.size());
    DestroyLockFreeStack(stack);

    // Queue: producers enqueue (thread, sequence) payloads, consumers recycle the nodes they get;
    // each producer's sequence must arrive complete and in order.
    LockFreeQueue* queue = CreateLockFreeQueue();
    constexpr int kProducers = 2;
    constexpr int kPerProducer = 20000;
    LockFreeStack* freeNodes = CreateLockFreeStack();
    // 40001 nodes for 40000 elements: producers can finish even if the consumers have not recycled
    // a single node.
    std::vector<LockFreeQueueNode> queueNodes(kProducers * kPerProducer + 1);
    for (LockFreeQueueNode& node : queueNodes)
        freeNodes->Push(&node);
    std::atomic<int> received{0};
    // One vector per pair of consumer and producer, so no two threads append to the same one.
    // Consumer 1 with producer 0 uses index 1 * 2 + 0 = 2.
    std::vector<std::vector<uintptr_t>> seen(kProducers * 2);
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([=] {
            for (int i = 0; i < kPerProducer; ++i)
            {
                LockFreeQueueNode* node;
                while ((node = static_cast<LockFreeQueueNode*>(freeNodes->Pop())) == nullptr)
                    SpinPause();
                // Stale consumers may read a recycled node's payload: store it atomically.
                __atomic_store_n(&node->payload[0], Word(uintptr_t(p)), __ATOMIC_RELAXED);
                __atomic_store_n(&node->payload[1], Word(uintptr_t(i)), __ATOMIC_RELAXED);
                queue->Enqueue(node);
            }
        });
    for (int c = 0; c < kProducers; ++c)
        threads.emplace_back([&, c] {
            std::vector<uintptr_t> last(kProducers, 0);
            // Sequence 0 is a valid first element and would fail the greater-than check against
            // the initial 0 in last, hence a separate flag.
            bool first[kProducers];
            for (bool& f : first)
                f = true;
            // Ends on the total shared by both consumers, since an empty queue may just mean that
            // the producers are behind.
            while (received.load() < kProducers * kPerProducer)
            {
                LockFreeQueueNode* node = queue->Dequeue();
                if (node == nullptr)
                {
                    SpinPause();
                    continue;
                }
                // Both words must be read before the node goes back to freeNodes, where a producer
                // may take it and overwrite them at once.
                uintptr_t producer = reinterpret_cast<uintptr_t>(node->payload[0]);
                uintptr_t sequence = reinterpret_cast<uintptr_t>(node->payload[1]);
                // Within one consumer, a producer's elements arrive in increasing order.
                if (!first[producer])
                {
                    // Gaps are fine, as the other consumer takes the elements in between: 0, 3, 4
                    // passes, 3, 0 does not.
                    EXPECT_GT(sequence, last[producer]);
                }
                first[producer] = false;
                last[producer] = sequence;
                seen[c * kProducers + producer].push_back(sequence);
                freeNodes->Push(node);
                received.fetch_add(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(received.load(), kProducers * kPerProducer);
    for (int p = 0; p < kProducers; ++p)
    {
        // Merges what both consumers saw of one producer: a duplicate finds its flag already set,
        // a lost element leaves its flag false.
        std::vector<bool> got(kPerProducer, false);
        for (int c = 0; c < kProducers; ++c)
            for (uintptr_t sequence : seen[c * kProducers + p])
            {
                ASSERT_LT(sequence, uintptr_t(kPerProducer));
                EXPECT_FALSE(got[sequence]);
                got[sequence] = true;
            }
        for (int i = 0; i < kPerProducer; ++i)
            EXPECT_TRUE(got[i]) << "producer " << p << " element " << i;
    }
    EXPECT_TRUE(queue->IsEmpty());
    // The dummy may be one of our nodes now; take it back so the queue frees only its own node.
    LockFreeQueueNode* dummy = queue->GetDummy();
    if (dummy >= queueNodes.data() && dummy < queueNodes.data() + queueNodes.size())
    {
        // The queue's own node came out with the first dequeue and was recycled into freeNodes, so
        // popping until a node lies outside the vector finds it. Null also ends the loop, and the
        // assert below catches it.
        LockFreeQueueNode* own = static_cast<LockFreeQueueNode*>(freeNodes->Pop());
        while (own >= queueNodes.data() && own < queueNodes.data() + queueNodes.size())
            own = static_cast<LockFreeQueueNode*>(freeNodes->Pop());
        ASSERT_NE(own, nullptr);
        queue->Enqueue(own);
        ASSERT_EQ(queue->Dequeue(), dummy);
    }
    DestroyLockFreeQueue(queue);
    DestroyLockFreeStack(freeNodes);
}

namespace
{
// Counts its run and, if order is given, records its id. The counter is atomic, but order is a
// plain vector without a lock, so calls sharing one must run on one thread at a time.
struct CountingCall : MainThreadCall
{
    explicit CountingCall(std::atomic<int>* counter, std::vector<int>* order, int id)
        : counter(counter), order(order), id(id)
    {
    }
    void Run() override
    {
        counter->fetch_add(1);
        if (order != nullptr)
            order->push_back(id);
    }
    std::atomic<int>* counter;
    std::vector<int>* order;
    int id;
};
} // namespace

TEST(MainThreadCallQueue, CallsFromManyThreadsRunOnDrain)
{
    CreateRuntimeStatics();
    std::atomic<int> counter{0};
    std::vector<int> order;
    // Posting doubles as a probe: it returns false once the statics are destroyed, which this test
    // does at its end, so a repeat in the same process is skipped.
    if (!PostMainThreadFunction([] {}))
        GTEST_SKIP() << "the runtime statics of this process were already destroyed by an earlier test";
    // Runs the probe call, so that the queue is empty before the counted calls are posted.
    DrainMainThreadCalls();
    for (int i = 0; i < 12; ++i) // more than the pre-allocated nodes
        ASSERT_TRUE(PostMainThreadCall(QUARN_NEW(CountingCall, kMemMessageLoop)(&counter, &order, i)));
    DrainMainThreadCalls();
    EXPECT_EQ(counter.load(), 12);
    ASSERT_EQ(order.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(order[i], i);

    counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&counter] {
            for (int i = 0; i < 250; ++i)
                PostMainThreadFunction([&counter] { counter.fetch_add(1); });
        });
    int drained = 0;
    // Drains while the four threads are still posting 250 calls each. The limit on attempts keeps
    // a lost call from hanging the test.
    while (drained++ < 100000 && counter.load() < 1000)
        DrainMainThreadCalls();
    for (std::thread& thread : threads)
        thread.join();
    // Picks up calls posted after the loop used up its attempts, so the total of 1000 does not
    // depend on timing.
    DrainMainThreadCalls();
    EXPECT_EQ(counter.load(), 1000);

    // Calls left at shutdown are released without running (the leak checker sees any left behind).
    PostMainThreadCall(QUARN_NEW(CountingCall, kMemMessageLoop)(&counter, nullptr, 0));
    DestroyRuntimeStatics();
    // Had the pending call run during shutdown, the counter would be 1001.
    EXPECT_EQ(counter.load(), 1000);
    EXPECT_FALSE(PostMainThreadFunction([] {}));
}
