/*
 * Checks a pool that hands out fixed-size blocks carved from larger bubbles. The tests follow a
 * block's life: sizes are normalised in the constructor, bubbles appear on demand, freed blocks
 * are reused before the pool grows, and an oversized request is logged and refused. Four tests
 * keep their pools on the stack; the last gives a heap pool to the registry, which destroys it in
 * the runtime statics shutdown pass.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
// Whatever the log sink prints to, it goes through stdout or stderr.
struct CapturedOutput
{
    CapturedOutput()
    {
        // GoogleTest allows one active capturer per stream, so two of these objects must not
        // overlap.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    std::string Take()
    {
        // Fetching the text also ends the capture, so this can be called once per object. The
        // result holds stdout first, then stderr.
        std::string err = testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout() + err;
    }
};

struct Sizes
{
    uint32_t blockSize;
    uint32_t bubbleSize;
    uint32_t expectedBlock;
    uint32_t expectedBubble;
};
} // namespace

TEST(PoolAllocator, BlockAndBubbleSizesAreNormalised)
{
    // Blocks grow to at least 8 bytes but are not rounded to a multiple of 8 (100 stays 100).
    // Bubbles round up to multiples of 4096: 8193 becomes 3 * 4096 = 12288.
    const Sizes cases[] = {
        {3, 5000, 8, 8192},
        {0, 4096, 8, 4096},
        {8, 1, 8, 4096},
        {100, 4096, 100, 4096},
        {5000, 4096, 5000, 8192}, // a bubble always holds at least one block
        {16, 8193, 16, 12288},
    };
    for (const Sizes& c : cases)
    {
        PoolAllocator pool(false, "test", c.blockSize, c.bubbleSize, kMemPoolAlloc);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlock) << c.blockSize;
        EXPECT_EQ(pool.GetBubbleSize(), c.expectedBubble) << c.bubbleSize;
        // Integer division: 4096 / 100 gives 40 blocks.
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectedBubble / c.expectedBlock);
        EXPECT_EQ(pool.GetBubbleCount(), 0u);
    }
}

TEST(PoolAllocator, FreedBlockIsHandedOutAgain)
{
    PoolAllocator pool(false, "test", 24, 4096, kMemPoolAlloc);
    void* a = pool.Allocate();
    void* b = pool.Allocate(24);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    pool.Deallocate(a);
    // The block freed last comes back first, ahead of blocks not yet used.
    EXPECT_EQ(pool.Allocate(), a);
    pool.Deallocate(nullptr); // ignored
    EXPECT_NE(pool.Allocate(), nullptr);
}

TEST(PoolAllocator, BlocksAreDistinctAcrossBubbles)
{
    // 12-byte blocks: the links of free blocks sit at unaligned addresses.
    PoolAllocator pool(false, "test", 12, 4096, kMemPoolAlloc, 16);
    // 4096 / 12 gives 341 blocks, so the loops make 683 requests and the third bubble serves one
    // block.
    const uint32_t perBubble = pool.GetBlocksPerBubble();
    std::set<uintptr_t> seen;
    for (uint32_t i = 0; i < perBubble * 2 + 1; ++i)
    {
        void* block = pool.Allocate();
        ASSERT_NE(block, nullptr);
        // Overwrites the whole block, link bytes included, so the pool must not depend on the
        // contents of a block it has handed out.
        std::memset(block, 0xAB, 12);
        EXPECT_TRUE(seen.insert(reinterpret_cast<uintptr_t>(block)).second);
    }
    EXPECT_EQ(pool.GetBubbleCount(), 3u);
    for (uintptr_t block : seen)
        pool.Deallocate(reinterpret_cast<void*>(block));
    for (uint32_t i = 0; i < perBubble * 2 + 1; ++i)
        EXPECT_EQ(seen.count(reinterpret_cast<uintptr_t>(pool.Allocate())), 1u);
    EXPECT_EQ(pool.GetBubbleCount(), 3u);
}

TEST(PoolAllocator, RequestLargerThanBlockIsLoggedAndRefused)
{
    PoolAllocator pool(false, "test", 16, 4096, kMemPoolAlloc);
    CapturedOutput output;
    void* block = pool.Allocate(17);
    // Ends the capture before the checks, so their failure messages reach the real output.
    std::string text = output.Take();
    EXPECT_EQ(block, nullptr);
    EXPECT_NE(text.find("requested larger amount than block size! requested: 17, blocksize: 16"), std::string::npos)
        << text;
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}

TEST(PoolAllocator, RegistryDestroysRegisteredPoolsAtShutdown)
{
    PoolAllocator* pool = QUARN_NEW(PoolAllocator, kMemPoolAlloc)(false, "registered", 32, 4096, kMemPoolAlloc);
    ASSERT_NE(pool->Allocate(), nullptr);
    RegisterPoolAllocator(pool);
    RegisterPoolAllocator(nullptr);
    CreateRuntimeStatics();
    // The leak checker reports the pool and its bubble if the registry does not release them.
    DestroyRuntimeStatics();
}
