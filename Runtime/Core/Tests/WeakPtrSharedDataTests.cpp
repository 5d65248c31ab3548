// Weak-pointer control blocks: shared reference counting and release under the block's own label.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Utilities/WeakPtrSharedData.h"

namespace
{
struct Target
{
    int value = 7;
};

std::atomic<int> g_Destroyed{0};

/// A block that counts its destructions.
class CountingBlock : public TypedWeakPtrSharedData<Target>
{
public:
    using TypedWeakPtrSharedData<Target>::TypedWeakPtrSharedData;
    ~CountingBlock() override { ++g_Destroyed; }
};

TEST(WeakPtrSharedData, TargetClearsTheBlockAndTheLastReleaseFreesIt)
{
    Target target;
    TypedWeakPtrSharedData<Target>* block = TypedWeakPtrSharedData<Target>::Create(&target, kMemDynamicArray);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetRefCount(), 1);
    EXPECT_EQ(block->GetMemoryLabel(), kMemDynamicArray);
    EXPECT_EQ(block->GetTarget(), &target);

    block->AddRef(); // a weak pointer
    WeakPtrSharedData* shared = block;
    shared->ClearTarget(); // the target dies
    EXPECT_EQ(block->GetTarget(), nullptr);
    block->Release();
    EXPECT_EQ(block->GetRefCount(), 1);
    block->Release(); // the weak pointer goes: freed here (the sanitizer reports a leak otherwise)
}

TEST(WeakPtrSharedData, ConcurrentReleasesDestroyExactlyOnce)
{
    g_Destroyed = 0;
    Target target;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 1000;
    CountingBlock* block = QUARN_NEW(CountingBlock, kMemDynamicArray)(&target, kMemDynamicArray);
    for (int i = 0; i < kThreads * kPerThread; ++i)
        block->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([block] {
            for (int i = 0; i < kPerThread; ++i)
                block->Release();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(g_Destroyed.load(), 0);
    EXPECT_EQ(block->GetRefCount(), 1);
    block->Release();
    EXPECT_EQ(g_Destroyed.load(), 1);
}
} // namespace
