#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/LockFreeStack.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr int kThreadCount = 8;

/// Runs `body(index)` on kThreadCount engine threads released together, and joins them.
template <typename Body>
void RunOnEightThreads(Body body)
{
    struct Start
    {
        Body* body;
        std::atomic<int>* ready;
        int index;
    };
    std::atomic<int> ready{0};
    Thread threads[kThreadCount];
    Start starts[kThreadCount];
    for (int i = 0; i < kThreadCount; ++i)
    {
        starts[i] = Start{&body, &ready, i};
        ASSERT_TRUE(threads[i].Run(
            [](void* data) -> void* {
                Start& start = *static_cast<Start*>(data);
                // Spin until all threads exist, so the operations really overlap.
                start.ready->fetch_add(1);
                while (start.ready->load() < kThreadCount)
                    SpinPause();
                (*start.body)(start.index);
                return nullptr;
            },
            &starts[i]));
    }
    for (Thread& thread : threads)
        thread.WaitForExit(0);
}

struct StackNode : LockFreeNode
{
    int id;
};
} // namespace

TEST(LockFreeStress, EightThreadsOnOneStackLoseAndDuplicateNoNode)
{
    constexpr int kNodes = 512;
    constexpr int kRounds = 20000;
    LockFreeStack* stack = CreateLockFreeStack();
    ASSERT_NE(stack, nullptr);
    std::vector<StackNode> nodes(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        nodes[i].id = i;
        stack->Push(&nodes[i]);
    }

    // Every thread takes a few nodes, sometimes hands them back as one chain, and pushes the rest singly;
    // the same nodes going round and round is what provokes ABA on the head.
    RunOnEightThreads([stack](int index) {
        for (int round = 0; round < kRounds; ++round)
        {
            LockFreeNode* taken[4];
            int count = 0;
            const int want = 1 + (round + index) % 4;
            if (round % 5 == 1)
            {
                // Several at once: the walk below the head races with the other threads' changes.
                uint32_t chained = 0;
                for (LockFreeNode* node = stack->PopChain(uint32_t(want), chained); node != nullptr;
                     node = __atomic_load_n(&node->next, __ATOMIC_RELAXED))
                    taken[count++] = node;
                if (uint32_t(count) != chained)
                    std::abort();
            }
            else
            {
                while (count < want && (taken[count] = stack->Pop()) != nullptr)
                    ++count;
            }
            if (count >= 2 && round % 3 == 0)
            {
                // Another thread may still read these links through a stale head (and then fail its
                // compare-and-swap), so they are written atomically like the stack's own links.
                for (int i = 0; i + 1 < count; ++i)
                    __atomic_store_n(&taken[i]->next, taken[i + 1], __ATOMIC_RELAXED);
                stack->PushChain(taken[0], taken[count - 1]);
            }
            else
            {
                for (int i = 0; i < count; ++i)
                    stack->Push(taken[i]);
            }
        }
    });

    std::vector<int> seen(kNodes, 0);
    int total = 0;
    for (LockFreeNode* node = stack->PopAll(); node != nullptr && total <= kNodes; node = node->next, ++total)
    {
        const int id = static_cast<StackNode*>(node)->id;
        ASSERT_GE(id, 0);
        ASSERT_LT(id, kNodes);
        ++seen[id];
    }
    EXPECT_EQ(total, kNodes);
    for (int i = 0; i < kNodes; ++i)
        EXPECT_EQ(seen[i], 1) << "node " << i;
    EXPECT_TRUE(stack->IsEmpty());
    DestroyLockFreeStack(stack);
}

TEST(LockFreeStress, EightThreadsOnOneQueueDeliverEveryElementOnceAndInOrder)
{
    constexpr int kProducers = kThreadCount / 2;
    constexpr int kPerProducer = 20000;
    LockFreeQueue* queue = CreateLockFreeQueue();
    ASSERT_NE(queue, nullptr);
    // Nodes circulate: a consumer recycles every node it gets, producers take from the same free stack.
    LockFreeStack* freeNodes = CreateLockFreeStack();
    std::vector<LockFreeQueueNode> nodes(256);
    for (LockFreeQueueNode& node : nodes)
        freeNodes->Push(&node);

    std::atomic<int> received{0};
    std::vector<std::vector<uint32_t>> seen(kThreadCount * kProducers);
    std::atomic<int> orderViolations{0};
    RunOnEightThreads([&](int index) {
        if (index < kProducers)
        {
            for (int i = 0; i < kPerProducer; ++i)
            {
                LockFreeQueueNode* node;
                while ((node = static_cast<LockFreeQueueNode*>(freeNodes->Pop())) == nullptr)
                    SpinPause();
                // Stale consumers may read a recycled node's payload: store it atomically.
                __atomic_store_n(&node->payload[0], reinterpret_cast<void*>(uintptr_t(index)), __ATOMIC_RELAXED);
                __atomic_store_n(&node->payload[1], reinterpret_cast<void*>(uintptr_t(i)), __ATOMIC_RELAXED);
                queue->Enqueue(node);
            }
            return;
        }
        std::vector<int64_t> last(kProducers, -1);
        while (received.load() < kProducers * kPerProducer)
        {
            LockFreeQueueNode* node = queue->Dequeue();
            if (node == nullptr)
            {
                SpinPause();
                continue;
            }
            const uintptr_t producer = reinterpret_cast<uintptr_t>(node->payload[0]);
            const uintptr_t sequence = reinterpret_cast<uintptr_t>(node->payload[1]);
            freeNodes->Push(node);
            received.fetch_add(1);
            if (producer >= uintptr_t(kProducers) || sequence >= uintptr_t(kPerProducer))
            {
                orderViolations.fetch_add(1);
                continue;
            }
            // One consumer sees each producer's elements in the order they were enqueued.
            if (int64_t(sequence) <= last[producer])
                orderViolations.fetch_add(1);
            last[producer] = int64_t(sequence);
            seen[index * kProducers + producer].push_back(uint32_t(sequence));
        }
    });

    EXPECT_EQ(received.load(), kProducers * kPerProducer);
    EXPECT_EQ(orderViolations.load(), 0);
    for (int p = 0; p < kProducers; ++p)
    {
        std::vector<int> count(kPerProducer, 0);
        for (int c = 0; c < kThreadCount; ++c)
            for (uint32_t sequence : seen[c * kProducers + p])
                ++count[sequence];
        int wrong = 0;
        for (int i = 0; i < kPerProducer; ++i)
            wrong += count[i] != 1;
        EXPECT_EQ(wrong, 0) << "producer " << p << ": elements lost or duplicated";
    }
    EXPECT_TRUE(queue->IsEmpty());

    // The dummy may be one of our nodes now; swap the queue's own node back in before destroying it.
    LockFreeQueueNode* dummy = queue->GetDummy();
    if (dummy >= nodes.data() && dummy < nodes.data() + nodes.size())
    {
        LockFreeQueueNode* own = static_cast<LockFreeQueueNode*>(freeNodes->Pop());
        while (own != nullptr && own >= nodes.data() && own < nodes.data() + nodes.size())
            own = static_cast<LockFreeQueueNode*>(freeNodes->Pop());
        ASSERT_NE(own, nullptr);
        queue->Enqueue(own);
        ASSERT_EQ(queue->Dequeue(), dummy);
    }
    DestroyLockFreeQueue(queue);
    DestroyLockFreeStack(freeNodes);
}
