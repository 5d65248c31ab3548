// The chained block allocator: block sizes, the worst-case fit test, reserved blocks and release.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Gaitrix/Blobs/BlobReserve.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"

using gaitrix::memory::ChainedAllocator;

namespace
{
struct ChainRequest
{
    bool addBlock; // AddBlock(size) instead of Allocate(size, alignment)
    uint64_t size;
    // Read for Allocate only. AddBlock takes no alignment, so the reserve rows put 0 here.
    uint64_t alignment;
};

struct ChainCase
{
    const char* name;
    std::vector<ChainRequest> requests;
    /// Capacities of the blocks along the chain after the requests.
    std::vector<uint64_t> capacities;
    /// Whether the last Allocate returned the last block's data start.
    bool lastAtDataStart;
};

// Follows the next links from the first block, so the result shows the order of the blocks too. An
// empty chain gives an empty list.
std::vector<uint64_t> ChainCapacities(const ChainedAllocator& chain)
{
    std::vector<uint64_t> capacities;
    for (const ChainedAllocator::Block* block = chain.GetFirstBlock(); block != nullptr; block = block->next)
        capacities.push_back(block->capacity);
    return capacities;
}
} // namespace

TEST(ChainedAllocator, BlocksFollowTheRequests)
{
    // The fit test counts size + alignment - 1, whatever padding is really needed. 5000 at 16
    // needs 5015 and gets a block of that size. 2000 at 1 fits a reserved 2000 exactly, while 2000
    // at 16 needs 2015 and opens a 4096 block. A reserve on an empty chain gets its exact size,
    // but a reserve of 100 behind an existing block gets 4096.
    const ChainCase cases[] = {
        {"first allocate opens one ordinary block", {{false, 16, 16}}, {4096}, true},
        {"oversized request gets a block of its need", {{false, 8, 8}, {false, 5000, 16}}, {4096, 5015}, true},
        {"reserved block is filled exactly at alignment 1", {{true, 2000, 0}, {false, 2000, 1}}, {2000}, true},
        {"worst-case padding sends an aligned request on", {{true, 2000, 0}, {false, 2000, 16}}, {2000, 4096}, true},
        {"a reserved block on a chain with room takes over", {{false, 64, 8}, {true, 100, 0}, {false, 4, 4}},
         {4096, 4096},
         true},
        {"a reserve of 0 changes nothing", {{true, 0, 0}}, {}, false},
        {"small requests share a block", {{false, 100, 4}, {false, 100, 4}}, {4096}, false},
    };
    for (const ChainCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        ChainedAllocator chain(4096);
        // Stays null when a case makes no Allocate call, which skips the position check at the
        // end.
        void* last = nullptr;
        for (const ChainRequest& request : test.requests)
        {
            if (request.addBlock)
            {
                chain.AddBlock(request.size);
            }
            else
            {
                last = chain.Allocate(request.size, request.alignment);
                ASSERT_NE(last, nullptr);
                // The remainder needs a nonzero alignment, so every Allocate row must give one.
                EXPECT_EQ(reinterpret_cast<uintptr_t>(last) % request.alignment, 0u);
                // Everything handed out lies inside the last block.
                const ChainedAllocator::Block* block = chain.GetLastBlock();
                EXPECT_GE(static_cast<uint8_t*>(last), block->dataStart);
                // The end may equal the end of the block, as when 2000 bytes fill a reserved block
                // of 2000.
                EXPECT_LE(static_cast<uint8_t*>(last) + request.size, block->dataStart + block->capacity);
            }
        }
        EXPECT_EQ(ChainCapacities(chain), test.capacities);
        // A reserve of 0 leaves the chain without a block, so there is nothing to look at in that
        // case.
        if (chain.GetLastBlock() != nullptr)
        {
            // Because block data starts on a 16-byte boundary, a first allocation with alignment
            // up to 16 needs no padding and lands right at the data start.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(chain.GetLastBlock()->dataStart) % 16, 0u);
            EXPECT_EQ(chain.GetLastBlock()->next, nullptr);
        }
        if (last != nullptr)
        {
            // Tells a request that opened or first used a block from one that shares it: the
            // second 100-byte request lands behind the first, so its row expects false.
            EXPECT_EQ(last == chain.GetLastBlock()->dataStart, test.lastAtDataStart);
        }
    }
}

TEST(ChainedAllocator, DeallocateKeepsTheChainAndReleaseEmptiesIt)
{
    ChainedAllocator chain(4096);
    chain.Release(); // empty: nothing to do
    EXPECT_EQ(chain.GetFirstBlock(), nullptr);

    void* first = chain.Allocate(32, 16);
    const uint8_t* cursor = chain.GetCursor();
    chain.Deallocate(first);
    // Deallocate does not rewind the cursor, so memory comes back only through Release.
    EXPECT_EQ(chain.GetCursor(), cursor);
    // The cursor stands 32 bytes into the block, already a multiple of 8, so the next allocation
    // starts exactly there.
    EXPECT_EQ(chain.Allocate(8, 8), cursor);

    // Needs 6000 + 7 bytes, more than an ordinary block holds, so Release has two blocks to free.
    chain.Allocate(6000, 8);
    chain.Release();
    EXPECT_EQ(chain.GetFirstBlock(), nullptr);
    EXPECT_EQ(chain.GetLastBlock(), nullptr);
    EXPECT_EQ(chain.GetCursor(), nullptr);
    // Release drops the blocks but keeps the configured block size, so the chain can be used again
    // at once.
    EXPECT_EQ(chain.GetBlockSize(), 4096u);

    void* fresh = chain.Allocate(8, 8);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh, chain.GetFirstBlock()->dataStart);
    EXPECT_EQ(chain.GetFirstBlock(), chain.GetLastBlock());
}

TEST(ChainedAllocator, UnrequestableSizesLeaveTheChainAlone)
{
    ChainedAllocator chain(4096);
    chain.Allocate(8, 8);
    const ChainedAllocator::Block* last = chain.GetLastBlock();
    // So close to the 64-bit limit that adding 9 bytes would wrap the size to 0. Such a sum must
    // be refused, not turned into a tiny block.
    chain.AddBlock(UINT64_MAX - 8);
    EXPECT_EQ(chain.Allocate(UINT64_MAX - 8, 8), nullptr);
    // Neither refused call may append a block or move the chain on to another one.
    EXPECT_EQ(chain.GetLastBlock(), last);
    EXPECT_EQ(chain.Allocate(8, 3), nullptr); // not a power of two
}

TEST(InPlaceAllocator, HandsOutAlignedSpaceUntilTheBufferEnds)
{
    // The buffer itself is 16-byte aligned, because the offsets expected below hold only from such
    // a start.
    alignas(16) uint8_t buffer[64];
    gaitrix::memory::InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(allocator.Allocate(1, 1), buffer);
    // The cursor is at 1 after the first byte and is rounded up to 16, so this request ends at 32.
    EXPECT_EQ(allocator.Allocate(16, 16), buffer + 16);
    EXPECT_EQ(allocator.Allocate(40, 4), nullptr); // would pass the end; cursor unchanged
    // The refused 40 bytes would have ended at 72 of 64. These 32 end exactly at 64, which is
    // allowed, and after that not even one byte fits.
    EXPECT_EQ(allocator.Allocate(32, 4), buffer + 32);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
}

TEST(GaitrixAllocator, AllocatesAlignedUnderItsLabel)
{
    gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
    void* memory = allocator.Allocate(100, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u);
    allocator.Deallocate(memory);
    // Null has to be accepted, so callers can hand back a pointer that was never set.
    allocator.Deallocate(nullptr);
}

TEST(ChainedAllocator, BlobReservationIsBoundedByTheBytesLeft)
{
    struct ReserveCase
    {
        uint64_t storedSize;
        uint64_t remaining;
        bool reserved;
    };
    // The last row is one byte above 16 * 100 + 4096 = 5696 and is refused with 100 bytes
    // remaining. The limit grows with the bytes left, so a stored size cannot claim memory out of
    // proportion to the data.
    const ReserveCase cases[] = {
        {2000, 200, true},          // a blob may be larger in memory than stored
        {0, 0, true},               // nothing to reserve
        {0xFFFFFFFFull, 64, false}, // a hostile size
        {16 * 100 + 4096 + 1, 100, false},
    };
    for (const ReserveCase& test : cases)
    {
        SCOPED_TRACE(test.storedSize);
        ChainedAllocator chain(4096);
        EXPECT_EQ(gaitrix::ReserveBlobBlock(chain, test.storedSize, test.remaining), test.reserved);
        // A size of 0 counts as success but adds no block, so the return value alone does not tell
        // whether the chain has one.
        const bool hasBlock = test.reserved && test.storedSize != 0;
        EXPECT_EQ(chain.GetFirstBlock() != nullptr, hasBlock);
        if (hasBlock)
        {
            // The block gets exactly the stored size: 2000 stays 2000 and is not raised to the
            // chain's 4096.
            EXPECT_EQ(chain.GetFirstBlock()->capacity, test.storedSize);
        }
    }
}
