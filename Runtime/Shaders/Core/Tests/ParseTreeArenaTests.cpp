/*
 * Checks the arena that hands out parse tree memory. The first test fills a mix of tiny and very
 * large blocks with a pattern and reads it back after the last allocation, so an overlap shows as
 * a changed byte. The second gives the last block back, then runs a container on the arena and
 * copies its contents out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Shaders/Core/Lumenkit/ParseTreeArena.h"

TEST(ParseTreeArena, BlocksDoNotOverlapAndKeepTheirAlignment)
{
    struct Request
    {
        size_t size;
        size_t alignment;
    };
    // Small requests fill the first blocks; the large ones need blocks of their own size.
    const Request requests[] = {{1, 1}, {3, 2}, {24, 8}, {7, 16}, {5000, 8}, {20000, 16}, {1, 4},
                                {900000, 16}, {13, 1}, {64, 16}, {2000000, 8}, {2, 2}};
    ParseTreeArena arena;
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (int round = 0; round < 20; ++round)
        for (const Request& request : requests)
        {
            auto* block = static_cast<unsigned char*>(arena.Allocate(request.size, request.alignment));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % request.alignment, 0u);
            // The fill byte comes from the block's index, and 12 requests in 20 rounds make 240
            // blocks, so no two blocks share a pattern.
            std::memset(block, static_cast<int>(blocks.size() & 0xFF), request.size);
            blocks.emplace_back(block, request.size);
        }
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t b = 0; b < blocks[i].second; b += 97)
            ASSERT_EQ(blocks[i].first[b], i & 0xFF) << "block " << i << " was overwritten";
    // The two largest requests alone add up to 58,000,000 bytes over the 20 rounds, which gives
    // the lower bound.
    EXPECT_GE(arena.GetReservedBytes(), 20u * (900000 + 2000000));
}

TEST(ParseTreeArena, TheLastBlockIsTakenBackAndCopiesLeaveTheArena)
{
    ParseTreeArena arena;
    void* first = arena.Allocate(40, 8);
    arena.Release(first, 40);
    EXPECT_EQ(arena.Allocate(40, 8), first);
    void* second = arena.Allocate(16, 8);
    arena.Release(first, 40); // not the last any more: kept
    EXPECT_NE(arena.Allocate(16, 8), second);

    TreeVector<int> values{TreeAllocator<int>(&arena)};
    // Growing by push_back makes the vector move its elements to larger arena blocks several
    // times.
    for (int i = 0; i < 10000; ++i)
        values.push_back(i);
    for (int i = 0; i < 10000; i += 999)
        ASSERT_EQ(values[size_t(i)], i);

    // Without an arena the allocator is the heap's; a copy never takes the arena along.
    TreeVector<int> heap;
    heap.assign(values.begin(), values.end());
    const TreeVector<int> copy = values;
    EXPECT_EQ(heap.get_allocator().GetArena(), nullptr);
    EXPECT_EQ(copy.get_allocator().GetArena(), nullptr);
    EXPECT_EQ(copy, values);
}
