#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/QuarnDefaultAllocator.h"
#include "Runtime/Core/Allocator/SmallBlockCache.h"
#include "Runtime/Core/Utilities/AddressSanitizer.h"

namespace
{
/// The system heap, counting the allocations it holds.
struct CountingAllocator
{
    static inline std::atomic<int> live{0};
    static void* Malloc(size_t size)
    {
        void* block = std::malloc(size);
        if (block != nullptr)
            ++live;
        return block;
    }
    static void* Realloc(void* block, size_t size)
    {
        void* moved = std::realloc(block, size);
        if (block == nullptr && moved != nullptr)
            ++live;
        return moved;
    }
    static void Free(void* block)
    {
        if (block != nullptr)
            --live;
        std::free(block);
    }
};

using Heap = QuarnDefaultAllocator<CountingAllocator>;

class SmallBlockCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SmallBlockCache::ReleaseThreadBlocks();
        CountingAllocator::live = 0;
    }
    void TearDown() override { SmallBlockCache::ReleaseThreadBlocks(); }
};

TEST_F(SmallBlockCacheTest, AReleasedSmallBlockServesTheNextRequestOfItsClassOnce)
{
    Heap heap("test");
    char* p = static_cast<char*>(heap.Allocate(20, 16));
    ASSERT_NE(p, nullptr);
    std::memset(p, 'a', 20);
    heap.Deallocate(p);

    // Kept, yet no longer the heap's: not owned, not counted, and a second release is refused.
    EXPECT_EQ(CountingAllocator::live, 1);
    EXPECT_FALSE(heap.Owns(p));
    EXPECT_FALSE(heap.DeallocateIfOwned(p));
    EXPECT_EQ(heap.UsedBytes(), 0u);
    EXPECT_EQ(heap.AllocationCount(), 0);
    EXPECT_EQ(heap.ReservedBytes(), 0u);

    // Any request of the class (17 to 32 bytes, alignment up to 16) takes it, with its new size.
    char* q = static_cast<char*>(heap.Allocate(32, 8));
    EXPECT_EQ(q, p);
    EXPECT_EQ(heap.BlockSize(q), 32u);
    EXPECT_EQ(heap.UsedBytes(), 32u);
    EXPECT_TRUE(heap.Owns(q));
    std::memset(q, 'b', 32);
    EXPECT_EQ(CountingAllocator::live, 1);

    // Another class, or a stricter alignment, gets memory of its own.
    char* other = static_cast<char*>(heap.Allocate(16, 16));
    EXPECT_NE(other, q);
    heap.Deallocate(other);
    char* aligned = static_cast<char*>(heap.Allocate(24, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    EXPECT_NE(aligned, q);

    // Of two releases of one block only the first keeps it: the class then yields it once.
    EXPECT_TRUE(heap.DeallocateIfOwned(q));
    EXPECT_FALSE(heap.DeallocateIfOwned(q));
    void* first = heap.Allocate(30, 16);
    void* second = heap.Allocate(30, 16);
    EXPECT_EQ(first, q);
    EXPECT_NE(second, q);
    heap.Deallocate(first);
    heap.Deallocate(second);
    heap.Deallocate(aligned);
    EXPECT_EQ(heap.UsedBytes(), 0u);
    EXPECT_EQ(heap.AllocationCount(), 0);
}

TEST_F(SmallBlockCacheTest, ASecondReleaseOfAKeptBlockIsRefusedAndLeavesItAlone)
{
    // Freeing the system memory of a block a shelf holds would hand the next request freed memory.
    Heap heap("test");
    void* p = heap.Allocate(24, 16);
    heap.Deallocate(p);
    testing::internal::CaptureStdout();
    heap.Deallocate(p);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid memory pointer was detected"), std::string::npos);
    EXPECT_EQ(CountingAllocator::live, 1);
    EXPECT_EQ(heap.AllocationCount(), 0);
    EXPECT_EQ(heap.UsedBytes(), 0u);

    void* first = heap.Allocate(24, 16);
    void* second = heap.Allocate(24, 16);
    EXPECT_EQ(first, p);
    EXPECT_NE(second, p);
    heap.Deallocate(first);
    heap.Deallocate(second);
}

TEST_F(SmallBlockCacheTest, BlocksThatCannotServeTheirClassGoStraightBack)
{
    Heap heap("test");
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    // Larger than the classes; placed too far into its allocation for any request of its class.
    const Case cases[] = {{SmallBlockCache::kMaxSize + 1, 16}, {4096, 16}, {24, 64}, {100, 256}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        void* block = heap.Allocate(c.size, c.alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(CountingAllocator::live, 1);
        heap.Deallocate(block);
        EXPECT_EQ(CountingAllocator::live, 0);
    }

    // A block that grew out of the classes by reallocation, then shrank back into one, still fits it.
    char* p = static_cast<char*>(heap.Allocate(8, 16));
    p = static_cast<char*>(heap.Reallocate(p, 5000, 16));
    p = static_cast<char*>(heap.Reallocate(p, 100, 16));
    ASSERT_NE(p, nullptr);
    heap.Deallocate(p);
    char* again = static_cast<char*>(heap.Allocate(112, 16)); // the largest request of the class of 100
    EXPECT_EQ(again, p);
    std::memset(again, 'c', 112);
    heap.Deallocate(again);
}

TEST_F(SmallBlockCacheTest, AFullShelfAndAnEndingThreadGiveBlocksBack)
{
    Heap heap("test");
    constexpr int kBlocks = SmallBlockCache::kDepth + 5;
    int keptWhileRunning = -1;
    std::thread worker(
        [&]
        {
            std::vector<void*> blocks;
            for (int i = 0; i < kBlocks; ++i)
                blocks.push_back(heap.Allocate(48, 16));
            for (void* block : blocks)
                heap.Deallocate(block);
            keptWhileRunning = CountingAllocator::live;
        });
    worker.join();
    EXPECT_EQ(keptWhileRunning, SmallBlockCache::kDepth);
    EXPECT_EQ(CountingAllocator::live, 0);
    EXPECT_EQ(heap.AllocationCount(), 0);

    // A heap's destruction gives back what the destroying thread keeps for it.
    {
        Heap local("local");
        local.Deallocate(local.Allocate(10, 16));
        EXPECT_EQ(CountingAllocator::live, 1);
    }
    EXPECT_EQ(CountingAllocator::live, 0);
}

TEST_F(SmallBlockCacheTest, AHeapTakingAnothersShelfNeverHandsOutItsBlocks)
{
    // Heaps made one after another get consecutive serials, so the first and the fifth share a shelf.
    std::vector<std::unique_ptr<Heap>> heaps;
    for (int i = 0; i <= int(SmallBlockCache::kShelfCount); ++i)
        heaps.push_back(std::make_unique<Heap>("test"));
    Heap& first = *heaps.front();
    Heap& last = *heaps.back();

    void* mine = first.Allocate(40, 16);
    first.Deallocate(mine);
    void* theirs = last.Allocate(40, 16);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(CountingAllocator::live, 2);
    last.Deallocate(theirs); // takes the shelf: the first heap's block goes back
    EXPECT_EQ(CountingAllocator::live, 1);
    void* again = first.Allocate(40, 16);
    EXPECT_NE(again, theirs);
    EXPECT_TRUE(first.Owns(again));
    EXPECT_FALSE(last.Owns(again));
    first.Deallocate(again);
}

TEST_F(SmallBlockCacheTest, ThreadsTradingBlocksKeepTheSumsExact)
{
    // Blocks made on one thread are released on another and kept there, and back: the heap's sums stay
    // exact and every block is one allocation of the system.
    Heap heap("test");
    constexpr int kRounds = 2000;
    std::atomic<void*> handed{nullptr};
    std::thread producer(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
            {
                void* block = heap.Allocate(1 + size_t(i) % SmallBlockCache::kMaxSize, 16);
                std::memset(block, 'p', 1);
                void* expected = nullptr;
                while (!handed.compare_exchange_weak(expected, block))
                {
                    expected = nullptr;
                    std::this_thread::yield();
                }
                heap.Deallocate(heap.Allocate(24, 16));
            }
        });
    std::thread consumer(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
            {
                void* block = nullptr;
                while ((block = handed.exchange(nullptr)) == nullptr)
                    std::this_thread::yield();
                EXPECT_EQ(*static_cast<char*>(block), 'p');
                heap.Deallocate(block);
            }
        });
    producer.join();
    consumer.join();
    EXPECT_EQ(heap.AllocationCount(), 0);
    EXPECT_EQ(heap.UsedBytes(), 0u);
    EXPECT_EQ(CountingAllocator::live, 0);
}

#if QUARN_ADDRESS_SANITIZER
TEST_F(SmallBlockCacheTest, UseOfAKeptBlockIsReported)
{
    Heap heap("test");
    char* p = static_cast<char*>(heap.Allocate(24, 16));
    heap.Deallocate(p);
    EXPECT_DEATH(*reinterpret_cast<volatile char*>(p) = 1, "use-after-poison");
}
#endif
} // namespace
