// Thread-shared objects: the reference count, the labelled release and the deleting release, across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

namespace
{
std::atomic<int> g_Destructions{0};

/// A block that counts its destructions and carries a value its holders read.
class CountedBlock : public ThreadSharedObject
{
public:
    ~CountedBlock() override { g_Destructions.fetch_add(1); }
    int value = 0;
};

TEST(ThreadSharedObject, EachReleaseDestroysOnlyAtTheLastReference)
{
    // Labelled release and deleting release alike: a block of two owners outlives the first release with its
    // contents untouched; the second destroys it (the leak check reports a block never freed).
    for (const bool labelled : {true, false})
    {
        SCOPED_TRACE(labelled ? "labelled release" : "deleting release");
        g_Destructions = 0;
        CountedBlock* block = labelled ? QUARN_NEW(CountedBlock, kMemTempAlloc)() : new CountedBlock();
        EXPECT_EQ(block->GetRefCount(), 1);
        block->value = 42;
        block->AddRef();
        EXPECT_EQ(block->GetRefCount(), 2);
        if (labelled)
            EXPECT_EQ(block->Release(kMemTempAlloc), 1);
        else
            block->ReleaseAndDelete();
        EXPECT_EQ(g_Destructions.load(), 0);
        EXPECT_EQ(block->GetRefCount(), 1);
        EXPECT_EQ(block->value, 42);
        if (labelled)
            EXPECT_EQ(block->Release(kMemTempAlloc), 0);
        else
            block->ReleaseAndDelete();
        EXPECT_EQ(g_Destructions.load(), 1);
    }
}

TEST(ThreadSharedObject, OwnersOnOtherThreadsSeeTheContentsAndTheLastReleaseDestroysOnce)
{
    // Each thread takes its reference from the creator, reads what was written before the hand-over, and
    // releases; whichever thread drops the last reference destroys the block, once.
    for (const bool labelled : {true, false})
    {
        SCOPED_TRACE(labelled ? "labelled release" : "deleting release");
        g_Destructions = 0;
        constexpr int kThreads = 6;
        constexpr int kRounds = 200;
        std::atomic<int> wrong{0};
        for (int round = 0; round < kRounds; ++round)
        {
            CountedBlock* block = labelled ? QUARN_NEW(CountedBlock, kMemTempAlloc)() : new CountedBlock();
            block->value = round + 1;
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
            {
                block->AddRef();
                threads.emplace_back([block, round, labelled, &wrong] {
                    if (block->value != round + 1)
                        wrong.fetch_add(1);
                    if (labelled)
                        block->Release(kMemTempAlloc);
                    else
                        block->ReleaseAndDelete();
                });
            }
            if (labelled)
                block->Release(kMemTempAlloc);
            else
                block->ReleaseAndDelete();
            for (std::thread& thread : threads)
                thread.join();
        }
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(g_Destructions.load(), kRounds);
    }
}
} // namespace
