/*
 * Follows threads through their time in the runtime: attaching, allocating, collecting, invoking
 * managed methods and detaching, on the main thread and on workers. A worker stores what it saw in
 * locals or atomics of the test, and the main thread asserts on them only after join, which is why
 * plain bools suffice. Tests that expect a refusal also capture the log and look for its message.
 * The global test environment has started the runtime beforehand, on the thread that runs the
 * tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Threads.h"

namespace
{
using namespace tollan;
using tollan_test::Classes;
using tollan_test::Node;

TEST(TollanThreads, TheInitialisingThreadIsAttachedAndMain)
{
    Domain* domain = GetCurrentDomain();
    ASSERT_NE(domain, nullptr);
    EXPECT_STREQ(GetDomainName(domain), "Tollan Test Domain");
    EXPECT_NE(GetCurrentThread(), nullptr);
    EXPECT_TRUE(IsMainThread());
    EXPECT_EQ(AttachThread(domain), GetCurrentThread()); // attaching again gives the same handle
    // A null domain yields an empty string, not a null pointer.
    EXPECT_STREQ(GetDomainName(nullptr), "");
}

TEST(TollanThreads, AttachAllocateAndDetachOnAnotherThread)
{
    tollan_test::LogCapture log;
    // Each flag starts at the value that fails its assertion, so a step the worker never reaches
    // cannot pass.
    bool unattachedBefore = false, attached = false, sameHandle = false, allocated = false, detached = false;
    bool refusedBefore = false, refusedAfter = false, isMain = true;
    std::thread worker([&] {
        unattachedBefore = GetCurrentThread() == nullptr;
        refusedBefore = NewObject(Classes().counter) == nullptr;
        Thread* thread = AttachThread(GetCurrentDomain());
        attached = thread != nullptr && GetCurrentThread() == thread;
        sameHandle = AttachThread(GetCurrentDomain()) == thread;
        isMain = IsMainThread();
        allocated = NewObject(Classes().counter) != nullptr && NewString("text") != nullptr;
        // The operands run left to right: the thread detaches first, and only then must it have no
        // current handle.
        detached = DetachThread(thread) && GetCurrentThread() == nullptr;
        refusedAfter = NewObject(Classes().counter) == nullptr;
    });
    worker.join();
    EXPECT_TRUE(unattachedBefore);
    EXPECT_TRUE(refusedBefore);
    EXPECT_TRUE(attached);
    EXPECT_TRUE(sameHandle);
    EXPECT_FALSE(isMain);
    EXPECT_TRUE(allocated);
    EXPECT_TRUE(detached);
    EXPECT_TRUE(refusedAfter);
    EXPECT_TRUE(log.Contains("not attached"));
}

TEST(TollanThreads, BadAttachAndDetachCallsAreRefused)
{
    tollan_test::LogCapture log;
    EXPECT_EQ(AttachThread(nullptr), nullptr);
    EXPECT_FALSE(DetachThread(nullptr));
    Thread* mainThread = GetCurrentThread();
    bool refused = false;
    std::thread worker([&] {
        Thread* own = AttachThread(GetCurrentDomain());
        refused = !DetachThread(mainThread); // another thread's handle
        DetachThread(own);
    });
    worker.join();
    EXPECT_TRUE(refused);
    // The refused call must also have left the main thread's own attachment untouched.
    EXPECT_EQ(GetCurrentThread(), mainThread);
    EXPECT_TRUE(log.Contains("a thread can only detach itself"));
}

TEST(TollanThreads, AThreadThatEndsAttachedIsDetachedForTheCollector)
{
    for (int i = 0; i < 4; ++i)
    {
        std::thread worker([] {
            AttachThread(GetCurrentDomain());
            NewObject(Classes().counter);
        });
        worker.join();
    }
    // A collection after those threads are gone must not wait for them.
    CollectGarbage();
    // There is no value to compare: reaching this line is the pass, since a collector waiting for
    // an ended thread would hang above.
    SUCCEED();
}

/// Builds a list on the thread's stack only and checks it survives collections from every thread.
bool BuildAndCheckList(int32_t seed)
{
    // The rest of the list is reached only through this local, each node through the one before
    // it.
    Node* head = nullptr;
    for (int round = 0; round < 5; ++round)
    {
        for (int32_t i = 0; i < 2000; ++i)
        {
            auto* node = static_cast<Node*>(NewObject(Classes().node));
            if (node == nullptr)
                return false;
            node->value = seed + i;
            // The node is not linked yet, so only this frame refers to it while the string is
            // allocated and other threads may collect.
            node->payload = NewString("payload");
            node->next = head;
            head = node;
            NewObject(Classes().counter); // garbage
        }
        CollectGarbage();
        int32_t count = 0;
        for (Node* node = head; node != nullptr; node = node->next.Get(), ++count)
            if (node->klass != Classes().node || StringToUTF8(static_cast<String*>(node->payload)) != "payload")
                return false;
        // The list keeps growing from round to round: 2000 nodes after the first, 10000 after the
        // fifth. A shorter chain means a link was lost.
        if (count != (round + 1) * 2000)
            return false;
    }
    return true;
}

TEST(TollanThreads, ObjectsOnEveryAttachedThreadSurviveCollections)
{
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&good, t] {
            Thread* thread = AttachThread(GetCurrentDomain());
            good += BuildAndCheckList(t * 100000) ? 1 : 0;
            DetachThread(thread);
        });
    // Runs before the joins, so that collections started here overlap with the workers'
    // allocations.
    const bool mainGood = BuildAndCheckList(-1000000);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(mainGood);
    EXPECT_EQ(good.load(), 4);
}

TEST(TollanThreads, InvokeAndExceptionsOnWorkerThreads)
{
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&good] {
            Thread* thread = AttachThread(GetCurrentDomain());
            for (int i = 0; i < 200; ++i)
            {
                String* message = NewString("worker");
                // A reference argument goes in as the object pointer itself, not as the address of
                // a variable holding it.
                void* arguments[] = {message};
                // Reset on each turn, so a call that failed to throw cannot be counted by the
                // previous exception.
                Object* exception = nullptr;
                Invoke(FindMethod(Classes().thrower, "Throw"), nullptr, arguments, &exception);
                if (exception != nullptr && StringToUTF8(GetExceptionMessage(exception)) == "worker")
                    ++good;
            }
            DetachThread(thread);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with 200 calls each, every one of which must bring back its own message.
    EXPECT_EQ(good.load(), 800);
}
} // namespace
