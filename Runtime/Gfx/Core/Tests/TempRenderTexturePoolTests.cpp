/*
 * Checks the life of the single temporary render texture pool and of the memory pools that its
 * list entries come from. Creating the pool publishes it through GetTempRenderTexturePool;
 * destroying it gives the entries back and makes the getter return null again. Both are
 * process-wide, so each pool test destroys what it creates, and the next one relies on that. The
 * memory pools are found by block size and go away with the runtime statics.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/MemoryPoolNodes.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"

TEST(TempRenderTexturePool, NewPoolIsEmptyWithCountersAtZero)
{
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
    TempRenderTexturePool* pool = CreateTempRenderTexturePool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(GetTempRenderTexturePool(), pool);
    EXPECT_EQ(pool->freeCount, 0u);
    EXPECT_TRUE(pool->FreeListEmpty());
    // The free list is a ring closed by the pool's own freeList link. When it is empty that link
    // points to itself, so the walk below ends before its first step.
    EXPECT_EQ(pool->freeList.previous, &pool->freeList);
    int visited = 0;
    for (TempRenderTexturePool::ListLinks* link = pool->freeList.next; link != &pool->freeList; link = link->next)
        ++visited;
    EXPECT_EQ(visited, 0);
    EXPECT_TRUE(pool->handedOut.empty());
    EXPECT_EQ(pool->creationCounter, 0); // the first texture the pool creates is number 1
    EXPECT_EQ(pool->frameCounter, 0);
    DestroyTempRenderTexturePool();
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
}

TEST(TempRenderTexturePool, DestroyWithoutAPoolDoesNothing)
{
    DestroyTempRenderTexturePool();
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
    CreateTempRenderTexturePool();
    DestroyTempRenderTexturePool();
    DestroyTempRenderTexturePool();
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
}

TEST(TempRenderTexturePool, DestroyReturnsEntriesAndNodesToTheirPools)
{
    using FreeEntry = TempRenderTexturePool::FreeEntry;
    // Entries come from the pool shared by all blocks of this size, so its bubble count shows
    // whether they were given back.
    PoolAllocator* entryPool = GetMemoryPoolForBlockSize(sizeof(FreeEntry));
    ASSERT_NE(entryPool, nullptr);
    const uint32_t perBubble = entryPool->GetBlocksPerBubble();

    TempRenderTexturePool* pool = CreateTempRenderTexturePool();
    ASSERT_NE(pool, nullptr);
    // Fill the free list with a whole bubble of entries, the way the pool's users link them.
    for (uint32_t i = 0; i < perBubble; ++i)
    {
        auto* entry = static_cast<FreeEntry*>(AllocateFromMemoryPool(sizeof(FreeEntry)));
        ASSERT_NE(entry, nullptr);
        entry->frameReleased = int32_t(i);
        // Gives each entry its own negative even ID: -100, -102, -104 and so on.
        entry->texture = -100 - 2 * int32_t(i);
        // Appends at the tail. The old tail is read through freeList.previous twice before that
        // link is overwritten; changing it earlier would leave the new entry out of the forward
        // chain.
        entry->previous = pool->freeList.previous;
        entry->next = &pool->freeList;
        pool->freeList.previous->next = entry;
        pool->freeList.previous = entry;
        ++pool->freeCount;
    }
    for (InstanceID id : {-12, -14, 10002})
        pool->handedOut.insert(id);
    // Exactly as many entries as one bubble has blocks, so the bubble is now full and one more
    // block would need a second.
    EXPECT_EQ(entryPool->GetBubbleCount(), 1u);

    DestroyTempRenderTexturePool();
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);

    // Every entry went back: a bubble's worth of blocks is available again without a new bubble.
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < perBubble; ++i)
        blocks.push_back(AllocateFromMemoryPool(sizeof(FreeEntry)));
    // Had even one entry been kept, this second full round would not have fitted and the count
    // would be 2.
    EXPECT_EQ(entryPool->GetBubbleCount(), 1u);
    for (void* block : blocks)
        FreeToMemoryPool(block, sizeof(FreeEntry));
}

TEST(MemoryPoolNodes, EqualNodeSizesShareOnePool)
{
    PoolAllocator* a = GetMemoryPoolForBlockSize(32);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetMemoryPoolForBlockSize(32), a);
    EXPECT_NE(GetMemoryPoolForBlockSize(24), a);
    EXPECT_EQ(a->GetBubbleSize(), 32768u);
    EXPECT_EQ(a->GetBlockSize(), 32u);
    // Sizes no pool can hold are refused.
    EXPECT_EQ(GetMemoryPoolForBlockSize(0), nullptr);
    // 40000 bytes is more than a whole 32768 byte bubble, so not even one block would fit.
    EXPECT_EQ(GetMemoryPoolForBlockSize(40000), nullptr);
}

TEST(MemoryPoolNodes, PoolsGoWithTheRuntimeStaticsAndAreMadeAfresh)
{
    void* block = AllocateFromMemoryPool(48);
    ASSERT_NE(block, nullptr);
    FreeToMemoryPool(block, 48);
    // From here on the old block is just an address; the test passes it on but never reads or
    // writes through it.
    DestroyRuntimeStatics();
    // The old pools are gone; a release meeting no pool is dropped and a new request makes a new pool.
    FreeToMemoryPool(block, 48);
    PoolAllocator* fresh = GetMemoryPoolForBlockSize(48);
    ASSERT_NE(fresh, nullptr);
    // Making a pool allocates nothing yet; the first bubble comes with the first block asked for.
    EXPECT_EQ(fresh->GetBubbleCount(), 0u);
    void* again = AllocateFromMemoryPool(48);
    EXPECT_NE(again, nullptr);
    FreeToMemoryPool(again, 48);
}
