/*
 * Runs the TLSF pool allocator through its C functions and checks both the pointers it returns and
 * the block layout it leaves behind. Pool creation is tested on static or mapped memory, while the
 * fixture builds a heap inside a vector it owns for the allocation tests. After most changes
 * tlsf_check verifies the heap's internal state, and walking the pool shows whether neighbouring
 * free blocks were merged. A heap must be created before any other call, and its memory must
 * outlive every pointer taken from it.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/TLSF.h"

namespace
{
struct WalkedBlock
{
    // Address handed to the caller; the block's size word lies in the 8 bytes before it.
    void* ptr;
    size_t size;
    bool used;
};

// Takes a snapshot of the pool's blocks. The visitor is a plain function pointer, so its lambda
// cannot capture, and the vector travels through the user argument instead.
std::vector<WalkedBlock> Walk(tlsf_t tlsf)
{
    std::vector<WalkedBlock> blocks;
    tlsf_walk_pool(
        tlsf,
        [](void* ptr, size_t size, int used, void* user) {
            static_cast<std::vector<WalkedBlock>*>(user)->push_back({ptr, size, used != 0});
        },
        &blocks);
    return blocks;
}

/// A heap over an owned, 16-byte aligned buffer.
class TLSFHeap : public ::testing::Test
{
protected:
    // Call this first in each test. The extra chunk covers sizes that are not a multiple of 16,
    // while the heap is still told the exact byte count. A second call would reuse or replace the
    // buffer and invalidate earlier pointers. A failed assertion here leaves only this helper, not
    // the calling test.
    void Create(size_t bytes)
    {
        m_Memory.assign(bytes / 16 + 1, {});
        m_Heap = tlsf_create(m_Memory.data(), bytes);
        ASSERT_NE(m_Heap, nullptr);
    }
    // Size of the single free block in an empty heap, rounded down to a multiple of 8.
    size_t PoolBytes(size_t bytes) const { return (bytes - kTLSFControlSize - kTLSFPoolOverhead) & ~size_t(7); }

    // Gives the vector's storage the alignment a byte vector would not promise.
    struct alignas(16) Chunk
    {
        unsigned char bytes[16];
    };
    std::vector<Chunk> m_Memory;
    // Points into m_Memory, so it owns nothing and is gone once the vector is.
    tlsf_t m_Heap = nullptr;
};
} // namespace

TEST(TLSF, CreateChecksThePoolSize)
{
    struct Case
    {
        size_t bytes;
        bool succeeds;
        size_t freeBlock;
    };
    // Bookkeeping takes 6552 bytes, so 6576 leaves 24, the smallest block. 6583 leaves 31, which
    // rounds down to 24, and 6584 is the first size to reach 32. 7000 leaves 448.
    const Case cases[] = {
        {0, false, 0}, {6575, false, 0}, {6576, true, 24}, {6583, true, 24}, {6584, true, 32}, {7000, true, 448},
    };
    // Shared by all rows, so each later heap is built over the remains of the previous one and
    // creation cannot rely on zeroed memory.
    alignas(16) static unsigned char memory[8192];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        testing::internal::CaptureStdout();
        tlsf_t heap = tlsf_create(memory, c.bytes);
        std::fflush(stdout);
        const std::string output = testing::internal::GetCapturedStdout();
        if (!c.succeeds)
        {
            EXPECT_EQ(heap, nullptr);
            EXPECT_EQ(output, "tlsf_create: Pool size must be at least 6576 bytes.\n");
            continue;
        }
        // The handle is the start of the memory itself, because the control data sits at the front
        // of the pool.
        ASSERT_EQ(heap, memory);
        EXPECT_EQ(output, "");
        EXPECT_EQ(tlsf_check(heap), 0);
        const std::vector<WalkedBlock> blocks = Walk(heap);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_FALSE(blocks[0].used);
        EXPECT_EQ(blocks[0].size, c.freeBlock);
        EXPECT_EQ(blocks[0].ptr, memory + kTLSFControlSize + 8);
        tlsf_destroy(heap);
    }
}

TEST(TLSF, CreateRejectsPoolsOfFourGigabytesOrMoreWithoutTouchingMemory)
{
    // The size check comes before any write, so the memory behind these sizes is never touched.
    alignas(16) static unsigned char memory[64];
    // The second size is the smallest one refused for being too large: the minimum already
    // contains a 24-byte block, and 24 + 4294967272 is exactly 2^32. SIZE_MAX covers the end of
    // the range, where rounding up would wrap.
    const size_t sizes[] = {kTLSFMinimumMemory + 4294967272u + 8, kTLSFMinimumMemory + 4294967272u,
                            size_t(1) << 40, SIZE_MAX};
    for (size_t bytes : sizes)
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(tlsf_create(memory, bytes), nullptr) << bytes;
        std::fflush(stdout);
        // Pools that are too large get the same message as pools that are too small.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "tlsf_create: Pool size must be at least 6576 bytes.\n");
    }
}

TEST(TLSF, LargestPoolKeepsItsBlockBelowFourGigabytes)
{
    // Eight bytes below the first refused size: 24 + 4294967264 is 2^32 - 8, the largest block a
    // pool can hold.
    const size_t bytes = kTLSFMinimumMemory + 4294967264u;
    // Only address space is reserved. Pages get memory when first touched, and the allocator
    // writes just its control data and block headers, so the test does not need 4 GiB of RAM.
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    tlsf_t heap = tlsf_create(memory, bytes);
    ASSERT_NE(heap, nullptr);
    std::vector<WalkedBlock> blocks = Walk(heap);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, (size_t(1) << 32) - 8);

    // Requests whose size class lies past the last class fail instead of reading past the bitmaps.
    EXPECT_EQ(tlsf_malloc(heap, (size_t(1) << 32) - 8), nullptr);
    EXPECT_EQ(tlsf_malloc(heap, size_t(1) << 32), nullptr);
    EXPECT_EQ(tlsf_memalign(heap, 4096, (size_t(1) << 32) - 4096), nullptr);

    void* half = tlsf_malloc(heap, size_t(1) << 31);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(tlsf_check(heap), 0);
    tlsf_free(heap, half);
    blocks = Walk(heap);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, (size_t(1) << 32) - 8);
    munmap(memory, bytes);
}

TEST(TLSF, CreateRejectsMisalignedMemory)
{
    alignas(16) static unsigned char memory[8192];
    testing::internal::CaptureStdout();
    EXPECT_EQ(tlsf_create(memory + 4, 8000), nullptr);
    EXPECT_EQ(tlsf_create(nullptr, 8000), nullptr);
    std::fflush(stdout);
    // Both calls share one capture, so this proves only that something was printed, not that each
    // call reported.
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TLSFHeap, SmallRequestsTakeTheSmallestBlock)
{
    Create(8192);
    struct Case
    {
        size_t request;
        size_t block;
    };
    // Requests round up to a multiple of 8 and to at least 24: 25 becomes 32, 100 becomes 104 and
    // 255 becomes 256. Each block is freed before the next request, so every row is cut from the
    // same single free block.
    const Case cases[] = {{1, 24}, {8, 24}, {24, 24}, {25, 32}, {100, 104}, {255, 256}, {1000, 1000}};
    for (const Case& c : cases)
    {
        void* p = tlsf_malloc(m_Heap, c.request);
        ASSERT_NE(p, nullptr) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        EXPECT_EQ(tlsf_block_size(p), c.block) << c.request;
        tlsf_free(m_Heap, p);
        EXPECT_EQ(tlsf_check(m_Heap), 0);
    }
    // Zero bytes yield no block, and null is accepted by both the size query and the release.
    EXPECT_EQ(tlsf_malloc(m_Heap, 0), nullptr);
    EXPECT_EQ(tlsf_block_size(nullptr), 0u);
    tlsf_free(m_Heap, nullptr);
}

TEST_F(TLSFHeap, ReleasingEveryBlockLeavesOneFreeBlockSpanningThePool)
{
    const size_t bytes = 64 * 1024;
    Create(bytes);
    // A fixed seed repeats the same sizes and alignments on every run.
    std::mt19937 random(7);
    std::vector<void*> blocks;
    for (;;)
    {
        const size_t size = 1 + random() % 700;
        // One of 8, 16, 32, 64 or 128.
        const size_t alignment = size_t(8) << (random() % 5);
        void* p = tlsf_memalign(m_Heap, alignment, size);
        if (p == nullptr)
            break;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
        // Fills all requested bytes, so a block overlapping a neighbour's header would damage it
        // and show up in the check after the loop.
        std::memset(p, int(blocks.size()), size);
        blocks.push_back(p);
    }
    ASSERT_GT(blocks.size(), 50u);
    ASSERT_EQ(tlsf_check(m_Heap), 0);
    // Random order makes blocks meet free neighbours before them, after them, on both sides or not
    // at all, which covers each way of merging.
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (void* p : blocks)
    {
        tlsf_free(m_Heap, p);
        ASSERT_EQ(tlsf_check(m_Heap), 0);
    }
    const std::vector<WalkedBlock> walked = Walk(m_Heap);
    ASSERT_EQ(walked.size(), 1u);
    EXPECT_FALSE(walked[0].used);
    EXPECT_EQ(walked[0].size, PoolBytes(bytes));
    // The merged block must also be findable by a new request, not merely look right in the walk.
    EXPECT_NE(tlsf_malloc(m_Heap, PoolBytes(bytes) / 2), nullptr);
}

TEST_F(TLSFHeap, AlignedAllocationsAreAlignedAndGiveTheGapBack)
{
    Create(256 * 1024);
    for (size_t alignment : {size_t(0), size_t(8), size_t(16), size_t(64), size_t(256), size_t(4096)})
    {
        SCOPED_TRACE(alignment);
        void* p = tlsf_memalign(m_Heap, alignment, 40);
        ASSERT_NE(p, nullptr);
        // An alignment of 0 is treated as 8, which also keeps the remainder from dividing by zero.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % std::max<size_t>(alignment, 8), 0u);
        EXPECT_GE(tlsf_block_size(p), 40u);
        EXPECT_EQ(tlsf_check(m_Heap), 0);
        tlsf_free(m_Heap, p);
        // The gap skipped to reach the alignment is a free block of its own, and it must merge
        // back on release.
        EXPECT_EQ(Walk(m_Heap).size(), 1u);
    }
}

TEST_F(TLSFHeap, ReallocationResizesInPlaceWhenItCan)
{
    Create(16 * 1024);
    char* p = static_cast<char*>(tlsf_memalign(m_Heap, 16, 64));
    ASSERT_NE(p, nullptr);
    std::memset(p, 'x', 64);

    // The free rest of the pool follows, so growing absorbs it and shrinking trims it back.
    EXPECT_EQ(tlsf_realloc(m_Heap, p, 16, 2000), p);
    EXPECT_GE(tlsf_block_size(p), 2000u);
    EXPECT_EQ(tlsf_realloc(m_Heap, p, 8, 32), p);
    EXPECT_EQ(tlsf_block_size(p), 32u);
    EXPECT_EQ(std::string(p, 32), std::string(32, 'x'));
    EXPECT_EQ(tlsf_check(m_Heap), 0);
    // One used block and one free one: the trimmed tail joined the free rest instead of staying a
    // separate fragment.
    EXPECT_EQ(Walk(m_Heap).size(), 2u);

    // A used neighbour forces a move; the contents follow.
    void* neighbour = tlsf_malloc(m_Heap, 32);
    // Proves the neighbour starts right behind the 32 bytes and its 8-byte header; with a gap,
    // growing in place might still work.
    ASSERT_EQ(static_cast<char*>(neighbour), p + 32 + 8);
    char* moved = static_cast<char*>(tlsf_realloc(m_Heap, p, 8, 500));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, p);
    EXPECT_EQ(std::string(moved, 32), std::string(32, 'x'));
    EXPECT_EQ(tlsf_check(m_Heap), 0);

    tlsf_free(m_Heap, neighbour);
    // Resizing to zero frees the block, as the walk below confirms.
    EXPECT_EQ(tlsf_realloc(m_Heap, moved, 8, 0), nullptr);
    EXPECT_EQ(Walk(m_Heap).size(), 1u);

    // With no old block, this is a plain aligned allocation.
    void* fresh = tlsf_realloc(m_Heap, nullptr, 64, 10);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fresh) % 64, 0u);
}

TEST_F(TLSFHeap, ReallocationToAnAlignmentTheBlockLacksMovesIt)
{
    Create(16 * 1024);
    char* p = static_cast<char*>(tlsf_malloc(m_Heap, 48));
    ASSERT_NE(p, nullptr);
    // The text has 47 characters, so 48 bytes include its terminator and the moved copy can be
    // compared as a string.
    std::memcpy(p, "0123456789abcdef0123456789abcdef0123456789abcde", 48);
    size_t alignment = 1024;
    // Looks for a power of two that the current address does not already satisfy, since otherwise
    // the block could stay in place. An address divisible by 1024 but not by 2048 ends with 2048.
    while (reinterpret_cast<uintptr_t>(p) % alignment == 0)
        alignment *= 2;
    char* moved = static_cast<char*>(tlsf_realloc(m_Heap, p, alignment, 48));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, p);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % alignment, 0u);
    EXPECT_STREQ(moved, "0123456789abcdef0123456789abcdef0123456789abcde");
    EXPECT_EQ(tlsf_check(m_Heap), 0);
    tlsf_free(m_Heap, moved);
    EXPECT_EQ(Walk(m_Heap).size(), 1u);
}

TEST_F(TLSFHeap, FailedReallocationKeepsTheBlock)
{
    Create(16 * 1024);
    char* p = static_cast<char*>(tlsf_malloc(m_Heap, 100));
    ASSERT_NE(p, nullptr);
    void* neighbour = tlsf_malloc(m_Heap, 100);
    ASSERT_NE(neighbour, nullptr);
    std::memset(p, 'k', 100);
    const size_t before = tlsf_block_size(p);

    // These fail for different reasons: 20000 exceeds the whole pool, 2^32 exceeds any block, and
    // SIZE_MAX would wrap when rounded up.
    for (size_t size : {size_t(20000), size_t(1) << 32, SIZE_MAX})
    {
        SCOPED_TRACE(size);
        EXPECT_EQ(tlsf_realloc(m_Heap, p, 8, size), nullptr);
        EXPECT_EQ(tlsf_block_size(p), before);
        EXPECT_EQ(std::string(p, 100), std::string(100, 'k'));
        EXPECT_EQ(tlsf_check(m_Heap), 0);
    }
    // This is 2^63, a valid power of two that no address in the pool can meet.
    EXPECT_EQ(tlsf_memalign(m_Heap, SIZE_MAX / 2 + 1, 16), nullptr);
}

TEST_F(TLSFHeap, CheckReportsADamagedHeap)
{
    Create(16 * 1024);
    void* a = tlsf_malloc(m_Heap, 64);
    // Stays in use so that the first block cannot merge with the free rest when released and its
    // size word remains a live header.
    void* b = tlsf_malloc(m_Heap, 64);
    ASSERT_NE(b, nullptr);
    tlsf_free(m_Heap, a);
    ASSERT_EQ(tlsf_check(m_Heap), 0);
    // Clear the free bit of the released block's size word.
    uint64_t* sizeWord = reinterpret_cast<uint64_t*>(static_cast<char*>(a) - 8);
    *sizeWord &= ~uint64_t(1);
    // Problems are reported as a negative result. Setting the bit again must bring the check back
    // to 0, which shows that checking changes nothing.
    EXPECT_LT(tlsf_check(m_Heap), 0);
    *sizeWord |= 1;
    EXPECT_EQ(tlsf_check(m_Heap), 0);
}

TEST_F(TLSFHeap, WalkWithoutVisitorPrintsEveryBlock)
{
    Create(8192);
    void* p = tlsf_malloc(m_Heap, 16);
    ASSERT_NE(p, nullptr);
    const std::vector<WalkedBlock> blocks = Walk(m_Heap);
    ASSERT_EQ(blocks.size(), 2u);
    std::string expected;
    char line[128];
    for (const WalkedBlock& block : blocks)
    {
        // The last pointer is the block's own start, 16 bytes before the caller's address. Sizes
        // print as 32-bit hex, which is enough because blocks stay below 4 GiB.
        std::snprintf(line, sizeof(line), "\t%p %s size: %x (%p)\n", block.ptr, block.used ? "used" : "free",
                      static_cast<unsigned int>(block.size), static_cast<void*>(static_cast<char*>(block.ptr) - 16));
        expected += line;
    }
    testing::internal::CaptureStdout();
    tlsf_walk_pool(m_Heap, nullptr, nullptr);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}
