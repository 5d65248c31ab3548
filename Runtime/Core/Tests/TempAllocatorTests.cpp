/*
 * Checks the temporary allocators through their counters, their block tags and the messages they
 * print. Before the fixture's tests, the calling thread is registered as the main thread and
 * attached to the memory manager, whose own allocators receive what does not fit. Stack tests
 * build a private 65536-byte region and follow blocks from it into the job allocator; linear tests
 * build a private set of blocks and decode the 64-bit tag kept for a pointer. Messages arrive
 * through a console hook that appends to one shared string, so a capture has to be open before the
 * calls it judges. Tests with several threads compare the totals after joining them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
// Shared between the print hook, which appends, and the capture object, which empties it. There is
// no lock, so a capture is opened only while the test's own thread is the one using the
// allocators.
std::string g_Console;

// Formats into a fixed buffer, so one message contributes at most 4095 characters; vsnprintf cuts
// the rest and still terminates the text.
int TempAllocatorCaptureConsole(int, const char* format, va_list args)
{
    char text[4096];
    std::vsnprintf(text, sizeof(text), format, args);
    g_Console += text;
    return 0;
}

// Scope during which console output is collected. The text stays readable after the scope ends,
// until the next capture clears it. Captures are not meant to nest: the destructor sets the hook
// to null instead of restoring an earlier one.
struct TempAllocatorConsoleCapture
{
    TempAllocatorConsoleCapture()
    {
        g_Console.clear();
        SetConsolePrintHook(TempAllocatorCaptureConsole);
    }
    ~TempAllocatorConsoleCapture() { SetConsolePrintHook(nullptr); }
};

// Selects bits 32 to 59 of a tag, 28 bits in all. The four bits above them hold the frame index
// and must not leak into a comparison of marks.
constexpr uint64_t kTagMarkMask = 0xFFFFFFFull << 32;

// Shifts the mark down to bit 0 so that it compares directly with kLiveMark and kReleasedMark.
// Some tests call it on a pointer already released, which works for linear blocks because their
// memory stays with the allocator.
uint64_t Mark(const void* block)
{
    return (ThreadsafeLinearAllocator::GetTag(block) & kTagMarkMask) >> 32;
}

class TempAllocatorTest : public ::testing::Test
{
protected:
    // The thread is named the main thread before it is attached. This runs before each test of the
    // fixture, so from the second test on it repeats the calls on a thread that is already set up.
    void SetUp() override
    {
        SetMainThreadID();
        GetMemoryManager().AttachCurrentThread(0);
    }

    // Receives the overflow of a StackAllocator, whereas the next accessor gives the allocator
    // that supplies the overflow of a ThreadsafeLinearAllocator.
    BaseAllocator* TempJob() { return GetMemoryManager().GetAllocator(kMemTempJobAlloc); }
    BaseAllocator* TempOverflow() { return GetMemoryManager().GetAllocator(kMemTempOverflow); }
};
} // namespace

TEST_F(TempAllocatorTest, StackOverflowGoesToTheJobAllocatorAndGrowsTheRegion)
{
    StackAllocator stack(65536, "test stack");
    EXPECT_EQ(stack.ReservedBytes(), 65536u);
    char* first = static_cast<char*>(stack.Allocate(60000, 16));
    ASSERT_NE(first, nullptr);
    // The block starts 16 bytes into the region, so after it 65536 - 16 - 60000 = 5520 bytes
    // remain. That is too little for the next request of 10000, which is what forces the overflow.
    EXPECT_EQ(first, stack.GetRegionStart() + 16);
    char* second = static_cast<char*>(stack.Allocate(10000, 16));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second >= stack.GetRegionStart() && second < stack.GetRegionStart() + 65536);
    EXPECT_TRUE(TempJob()->Owns(second));
    // Ownership and size queries must cover overflow blocks too, although their addresses lie
    // outside the region.
    EXPECT_TRUE(stack.Owns(second));
    EXPECT_EQ(stack.GetOverflowBytes(), 10000u);
    EXPECT_EQ(stack.BlockSize(second), 10000u);
    // Overflow is counted apart: the used bytes stay at 60000 and do not become 70000.
    EXPECT_EQ(stack.UsedBytes(), 60000u);

    // Not empty yet: no growth.
    stack.Deallocate(second);
    EXPECT_EQ(stack.GetOverflowBytes(), 0u);
    stack.Maintain(false);
    EXPECT_EQ(stack.GetRegionSize(), 65536u);

    stack.Deallocate(first);
    EXPECT_TRUE(stack.IsEmpty());
    // The region can be replaced now because no live block points into it. The 65536 bytes plus
    // the overflow of 10000 make 75536, which rounds up to 131072, a pair that also stands in the
    // table of the next test.
    stack.Maintain(false);
    EXPECT_EQ(stack.GetRegionSize(), 131072u);
    EXPECT_EQ(stack.ReservedBytes(), 131072u);
    // Growing also resets the recorded peak; otherwise the next maintenance would see the same
    // overflow again and have a reason to grow once more.
    EXPECT_EQ(stack.GetPeakOverflowBytes(), 0u);
    // Grown once; a further maintenance without overflow keeps it.
    stack.Maintain(false);
    EXPECT_EQ(stack.GetRegionSize(), 131072u);
    // 70000 bytes exceed the old region, so landing at the usual first address shows that the
    // larger region is really in use.
    void* fits = stack.Allocate(70000, 16);
    EXPECT_EQ(fits, stack.GetRegionStart() + 16);
    stack.Deallocate(fits);
}

// Sizes up to 2 MiB round up to a power of two, larger ones to a whole number of MiB. For example
// 65537 gives 131072, while 2 MiB + 1 gives 3 MiB where doubling would give 4 MiB. Exact sizes
// stay as they are.
TEST(StackAllocatorGrowth, RegionSizeSequence)
{
    struct Case
    {
        size_t needed;
        size_t size;
    };
    const size_t MiB = 1048576;
    const Case cases[] = {{1, 1},           {3, 4},           {65537, 131072},       {75536, 131072},
                          {MiB, MiB},       {2 * MiB, 2 * MiB}, {2 * MiB + 1, 3 * MiB}, {5 * MiB + MiB / 2, 6 * MiB},
                          {7 * MiB, 7 * MiB}};
    for (const Case& c : cases)
        EXPECT_EQ(StackAllocator::GrownRegionSize(c.needed), c.size) << c.needed;
}

TEST_F(TempAllocatorTest, BlockBelowTheTopIsReclaimedWithIt)
{
    StackAllocator stack(65536, "test stack");
    char* a = static_cast<char*>(stack.Allocate(1000, 16));
    char* b = static_cast<char*>(stack.Allocate(1000, 16));
    ASSERT_EQ(a, stack.GetRegionStart() + 16);
    ASSERT_GT(b, a);

    // With b above it, a cannot be popped. It is marked as released and leaves the used bytes and
    // the count at once, while its space waits for b.
    stack.Deallocate(a);
    EXPECT_EQ(stack.UsedBytes(), 1000u);
    EXPECT_EQ(stack.AllocationCount(), 1);
    // A second release of the marked block changes nothing.
    stack.Deallocate(a);
    EXPECT_EQ(stack.UsedBytes(), 1000u);
    EXPECT_EQ(stack.AllocationCount(), 1);
    // Its space is still held: the next block goes above b.
    char* c = static_cast<char*>(stack.Allocate(100, 16));
    EXPECT_GT(c, b);
    stack.Deallocate(c);

    // Releasing the top also pops the marked block beneath it, so one call empties the stack. The
    // overhead must return to zero as well, not just the used bytes.
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.UsedBytes(), 0u);
    EXPECT_EQ(stack.OverheadBytes(), 0u);
    // Getting the address of a again proves that the top went back to the start of the region and
    // did not stop where b began.
    EXPECT_EQ(stack.Allocate(100, 16), a);
    stack.Deallocate(a);
}

TEST_F(TempAllocatorTest, StackReallocation)
{
    StackAllocator stack(65536, "test stack");
    char* a = static_cast<char*>(stack.Allocate(100, 16));
    // A recognisable pattern in the first 100 bytes, checked after each move to show that the
    // contents were copied.
    std::memset(a, 0x21, 100);

    // The top grows in place while it fits, and shrinks in place.
    EXPECT_EQ(stack.Reallocate(a, 5000, 16), a);
    EXPECT_EQ(stack.BlockSize(a), 5000u);
    EXPECT_EQ(stack.UsedBytes(), 5000u);
    EXPECT_EQ(stack.Reallocate(a, 200, 16), a);
    EXPECT_EQ(stack.UsedBytes(), 200u);

    // Below the top: shrinking stays, growing moves and releases the old block.
    char* b = static_cast<char*>(stack.Allocate(100, 16));
    EXPECT_EQ(stack.Reallocate(a, 150, 16), a);
    // b sits directly above a, so 150 bytes cannot become 400 in place. The new block goes on top,
    // the contents follow, and a is left marked as released below b.
    char* moved = static_cast<char*>(stack.Reallocate(a, 400, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_GT(moved, b);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], char(0x21));
    // b with 100 bytes plus the moved block with 400; the 150 bytes of the old block must no
    // longer count.
    EXPECT_EQ(stack.UsedBytes(), 500u);

    // Growing past the region's end moves the top into the job allocator.
    char* overflowed = static_cast<char*>(stack.Reallocate(moved, 70000, 16));
    ASSERT_NE(overflowed, nullptr);
    EXPECT_TRUE(TempJob()->Owns(overflowed));
    EXPECT_EQ(overflowed[99], char(0x21));
    EXPECT_EQ(stack.GetOverflowBytes(), 70000u);

    // A failed reallocation keeps the old block, in the region and outside it.
    EXPECT_EQ(stack.Reallocate(b, size_t(1) << 50, 16), nullptr);
    // The refused request is for 2 to the power of 50 bytes. b is then still live with its old
    // size, so the caller keeps a valid block and must still release it.
    EXPECT_EQ(stack.BlockSize(b), 100u);
    EXPECT_EQ(stack.Reallocate(overflowed, size_t(1) << 50, 16), nullptr);
    EXPECT_EQ(overflowed[0], char(0x21));
    EXPECT_EQ(stack.GetOverflowBytes(), 70000u);

    stack.Deallocate(overflowed);
    // Moving the top into the job allocator freed its place, so b is the top again, and releasing
    // it takes the marked block a along.
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
}

// Walks one block through its tag fields. As decoded here, the low 8 bits are the block index,
// bits 9 to 31 the distance back to the start of the placement, bits 32 to 59 the mark, and the
// bits from 60 up the frame index. A separate flag tells overflow blocks apart.
TEST_F(TempAllocatorTest, LinearAllocatorTagAndFrames)
{
    // Blocks of 262144 bytes, at most 64 of them. One is reserved at construction and the others
    // on demand, hence the count of 1 below.
    ThreadsafeLinearAllocator linear(262144, 64, "test linear");
    EXPECT_EQ(linear.GetBlockCount(), 1);
    EXPECT_EQ(linear.ReservedBytes(), 262144u);

    void* a = linear.Allocate(100, 64);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    EXPECT_TRUE(linear.Owns(a));
    EXPECT_EQ(linear.BlockSize(a), 100u);
    const uint64_t tag = ThreadsafeLinearAllocator::GetTag(a);
    EXPECT_EQ(tag & 0xFF, 0u);
    EXPECT_EQ(tag & ThreadsafeLinearAllocator::kOverflowTagBit, 0u);
    const uint64_t distance = (tag >> 9) & 0x7FFFFF;
    // At least 16 bytes lie in front of the pointer, and aligning to 64 can push it to at most 64
    // + 15 = 79 bytes from the start.
    EXPECT_GE(distance, 16u);
    EXPECT_LE(distance, 64u + 15u);
    EXPECT_EQ(Mark(a), ThreadsafeLinearAllocator::kLiveMark);
    EXPECT_EQ(tag >> 60, 0u);
    EXPECT_EQ(linear.GetFrameLiveCount(0), 1);
    // The charge is size plus alignment plus 15, here 179 bytes, whatever distance the block
    // really ended up with. The release must subtract the same amount for the total to return to
    // zero.
    EXPECT_EQ(linear.UsedBytes(), 100u + 64u + 15u);

    linear.Maintain(false);
    EXPECT_EQ(linear.GetFrameIndex(), 1);
    void* b = linear.Allocate(10, 16);
    EXPECT_EQ(ThreadsafeLinearAllocator::GetTag(b) >> 60, 1u);
    EXPECT_EQ(linear.GetFrameLiveCount(1), 1);

    // The frame comes from the block's own tag: the current frame is 1 by now, yet the count of
    // frame 0 is the one that drops.
    linear.Deallocate(a);
    EXPECT_EQ(Mark(a), ThreadsafeLinearAllocator::kReleasedMark);
    EXPECT_EQ(linear.GetFrameLiveCount(0), 0);
    linear.Deallocate(b);
    EXPECT_EQ(linear.UsedBytes(), 0u);

    // Frame counters: the one before the current is cleared, the index wraps at 3.
    linear.Maintain(false);
    linear.Maintain(false);
    EXPECT_EQ(linear.GetFrameIndex(), 0);
}

// Fills the allocator until each block is taken, then follows one request into the overflow
// allocator and one back into a block that was emptied. Two requests of 200000 would need 400000
// bytes, more than the 262144 of a block.
TEST_F(TempAllocatorTest, LinearAllocatorOverflowsWhenAllBlocksAreBusy)
{
    ThreadsafeLinearAllocator linear(262144, 64, "test linear");
    std::vector<void*> blocks;
    // Two of these never share a block, so 64 of them keep all 64 blocks busy.
    for (int i = 0; i < 64; ++i)
    {
        void* p = linear.Allocate(200000, 16);
        ASSERT_NE(p, nullptr);
        // Nine bits are compared, one more than the index has, so the bit above the index must be
        // clear as well.
        EXPECT_EQ(ThreadsafeLinearAllocator::GetTag(p) & 0x1FF, uint64_t(i));
        blocks.push_back(p);
    }
    EXPECT_EQ(linear.GetBlockCount(), 64);

    void* overflow = linear.Allocate(200000, 16);
    ASSERT_NE(overflow, nullptr);
    const uint64_t tag = ThreadsafeLinearAllocator::GetTag(overflow);
    EXPECT_NE(tag & ThreadsafeLinearAllocator::kOverflowTagBit, 0u);
    EXPECT_EQ(linear.GetOverflowCount(), 1);
    // With no block left to take from, the thread has no current block, which is reported as -1.
    EXPECT_EQ(linear.GetCurrentBlockIndex(), -1);
    EXPECT_TRUE(linear.Owns(overflow));
    // The overflow allocator knows the start of its own memory, not the aligned pointer handed
    // out. Stepping back by the distance in the tag recovers that start, which is also what has to
    // be given back to it.
    const char* raw = static_cast<char*>(overflow) - ((tag >> 9) & 0x7FFFFF);
    EXPECT_TRUE(TempOverflow()->Owns(raw));

    // A request larger than a block goes straight to label 3.
    void* large = linear.Allocate(262144, 16);
    EXPECT_NE(ThreadsafeLinearAllocator::GetTag(large) & ThreadsafeLinearAllocator::kOverflowTagBit, 0u);
    linear.Deallocate(large);

    // An emptied block takes requests again.
    linear.Deallocate(blocks[5]);
    // Block 5 held a single request, so this release empties it, and it becomes the current block
    // of a thread that had none.
    EXPECT_EQ(linear.GetCurrentBlockIndex(), 5);
    void* revived = linear.Allocate(200000, 16);
    EXPECT_EQ(ThreadsafeLinearAllocator::GetTag(revived) & 0x1FF, 5u);
    // The old pointer is already released; storing the new one lets the final loop release each
    // live block exactly once.
    blocks[5] = revived;

    // The overflow allocator belongs to the manager and may hold blocks from elsewhere, so the
    // count is compared with this starting value instead of zero.
    const int32_t overflowLive = TempOverflow()->AllocationCount();
    linear.Deallocate(overflow);
    EXPECT_EQ(linear.GetOverflowCount(), 0);
    EXPECT_EQ(TempOverflow()->AllocationCount(), overflowLive - 1);
    for (void* p : blocks)
        linear.Deallocate(p);
    EXPECT_EQ(linear.UsedBytes(), 0u);
}

TEST_F(TempAllocatorTest, LinearBlocksAtAnyAlignmentAreReleasedAsTheirOwn)
{
    // Alignments are multiples of 16, not always powers of two; wherever a block lands in its memory, in a
    // linear block or in label 3, its release must recognise it.
    ThreadsafeLinearAllocator linear(262144, 64, "test linear");
    const int32_t overflowLive = TempOverflow()->AllocationCount();
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    // The 64-byte cases fit into linear blocks, while 300000 exceeds a block's 262144 bytes and
    // goes to the overflow allocator. 48, 80 and 112 are not powers of two, so aligning by masking
    // bits would misplace them.
    const Case cases[] = {{64, 48}, {64, 80}, {300000, 16}, {300000, 48}, {300000, 80}, {300000, 112}, {300000, 4096}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.alignment));
        // Several blocks at once, so that the placements cover the ways a block can sit in its memory.
        std::vector<void*> blocks;
        for (int i = 0; i < 24; ++i)
        {
            void* p = linear.Allocate(c.size, c.alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
            EXPECT_TRUE(linear.Owns(p));
            blocks.push_back(p);
        }
        // Opened after the allocations, so that what is judged is the releases: a block that is
        // not recognised would print a message here.
        TempAllocatorConsoleCapture capture;
        for (void* p : blocks)
            linear.Deallocate(p);
        EXPECT_EQ(g_Console, "");
        EXPECT_EQ(linear.GetOverflowCount(), 0);
        EXPECT_EQ(TempOverflow()->AllocationCount(), overflowLive);
        EXPECT_EQ(linear.UsedBytes(), 0u);
    }
}

TEST_F(TempAllocatorTest, LinearAllocatorReportsInvalidReleases)
{
    ThreadsafeLinearAllocator linear(262144, 64, "test linear");
    const char* kInvalid = "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";

    // One block from linear memory and one from the overflow allocator, since 300000 bytes exceed
    // a block. Both are first released properly and in silence, then offered a second time.
    void* a = linear.Allocate(64, 16);
    void* big = linear.Allocate(300000, 16);
    {
        TempAllocatorConsoleCapture capture;
        linear.Deallocate(a);
        linear.Deallocate(big);
        EXPECT_EQ(g_Console, "");
    }
    struct Case
    {
        const char* what;
        void* pointer;
    };
    // Comes from the default allocator, so the linear allocator has to reject it and leave it
    // alone. It is freed through its own label afterwards.
    void* foreign = AllocateLabelled(64, 16, kMemDefault, 0, "", __LINE__);
    const Case cases[] = {{"twice", a}, {"overflow twice", big}, {"foreign", foreign}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempAllocatorConsoleCapture capture;
        linear.Deallocate(c.pointer);
        // Searches for the message instead of comparing the whole text, because the console line
        // may carry more around it.
        EXPECT_NE(g_Console.find(kInvalid), std::string::npos);
    }
    FreeLabelled(foreign, kMemDefault);
    // Rejected releases must not touch the counters: a second decrement would push them below
    // zero.
    EXPECT_EQ(linear.GetOverflowCount(), 0);
    EXPECT_EQ(linear.GetFrameLiveCount(0), 0);
}

TEST_F(TempAllocatorTest, LinearAllocatorReallocation)
{
    ThreadsafeLinearAllocator linear(262144, 64, "test linear");
    char* a = static_cast<char*>(linear.Allocate(200, 16));
    std::memset(a, 0x42, 200);
    EXPECT_EQ(linear.Reallocate(a, 100, 16), a);
    // Shrinking returns the same block and leaves its recorded size at 200, unlike the stack
    // allocator, which records the smaller size.
    EXPECT_EQ(linear.BlockSize(a), 200u);
    char* grown = static_cast<char*>(linear.Reallocate(a, 1000, 16));
    ASSERT_NE(grown, nullptr);
    // Growing moves the contents even though a is the latest block; there is no growth in place
    // here. The old block is then marked as released.
    EXPECT_NE(grown, a);
    EXPECT_EQ(grown[199], char(0x42));
    EXPECT_EQ(Mark(a), ThreadsafeLinearAllocator::kReleasedMark);
    // The failed request must leave its block marked live, so it can still be used and has to be
    // released.
    EXPECT_EQ(linear.Reallocate(grown, size_t(1) << 50, 16), nullptr);
    EXPECT_EQ(Mark(grown), ThreadsafeLinearAllocator::kLiveMark);
    linear.Deallocate(grown);
}

TEST_F(TempAllocatorTest, FinalMaintenanceReportsLiveLinearBlocks)
{
    const char* kLeak = "There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance";
    ThreadsafeLinearAllocator linear(262144, 64, "test linear");
    void* p = linear.Allocate(64, 16);
    {
        TempAllocatorConsoleCapture capture;
        // Ordinary maintenance accepts a block that is still live, since blocks may outlast a
        // frame. Passing true marks the last maintenance, where the same block counts as a leak.
        linear.Maintain(false);
        EXPECT_EQ(g_Console, "");
        linear.Maintain(true);
        EXPECT_NE(g_Console.find(kLeak), std::string::npos);
    }
    linear.Deallocate(p);
    // Starts with an empty text, so the report from the first final maintenance cannot reach this
    // check.
    TempAllocatorConsoleCapture capture;
    linear.Maintain(true);
    EXPECT_EQ(g_Console, "");
}

TEST_F(TempAllocatorTest, LinearAllocatorUnderConcurrentUse)
{
    // Small blocks make the threads advance, recycle and overflow all the time.
    ThreadsafeLinearAllocator linear(4096, 4, "test linear");
    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> live;
            for (int i = 0; i < 4000; ++i)
            {
                // Sizes run from 16 to 715 in an order that differs by thread: for i = 20 and t =
                // 1, (740 + 11) % 700 = 51 gives 67 bytes.
                const size_t size = 16 + size_t((i * 37 + t * 11) % 700);
                auto* p = static_cast<unsigned char*>(linear.Allocate(size, 16));
                if (p == nullptr)
                {
                    corrupted = true;
                    return;
                }
                // The fill value differs per thread and is not zero, so if two threads were given
                // overlapping memory, one would find the other's value when it checks its block.
                std::memset(p, t + 1, size);
                live.push_back(p);
                // Eight blocks stay live per thread and the oldest goes first, so memory blocks
                // drain in the order they were filled and can be recycled during the run.
                if (live.size() > 8)
                {
                    unsigned char* old = live.front();
                    const size_t oldSize = linear.BlockSize(old);
                    for (size_t k = 0; k < oldSize; ++k)
                        if (old[k] != t + 1)
                            corrupted = true;
                    linear.Deallocate(old);
                    live.erase(live.begin());
                }
            }
            for (unsigned char* p : live)
                linear.Deallocate(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(corrupted);
    // Overflow blocks may come and go during the run, but after the join none may be left, and the
    // number of blocks must have stayed within the limit of 4.
    EXPECT_EQ(linear.GetOverflowCount(), 0);
    EXPECT_EQ(linear.UsedBytes(), 0u);
    EXPECT_LE(linear.GetBlockCount(), 4);
}

TEST_F(TempAllocatorTest, ThreadsBumpInBlocksOfTheirOwnAndReleaseAcrossThreads)
{
    // Each thread takes requests in a block no other thread's requests touch; what they hand to another thread
    // is released there, and a block a thread has moved on from is recycled once those releases empty it.
    ThreadsafeLinearAllocator linear(4096, 16, "test linear");
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    constexpr int kPerRound = 6;
    // Slot t is filled by thread t alone and read by the main thread after the join, so the
    // vectors need no lock.
    std::vector<void*> handed[kThreads];
    bool ownBlock[kThreads] = {};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            // The first round's blocks all come from the thread's first block.
            ownBlock[t] = true;
            for (int i = 0; i < kPerRound; ++i)
            {
                void* p = linear.Allocate(64, 16);
                // The current block index is that of the calling thread, so the comparison has to
                // happen here and not after the join. Six requests charge 6 * (64 + 16 + 15) = 570
                // bytes, well within 4096, so none should leave the first block.
                ownBlock[t] = ownBlock[t] && p != nullptr && int(ThreadsafeLinearAllocator::GetTag(p) & 0xFF) ==
                                                                 linear.GetCurrentBlockIndex();
                std::memset(p, t + 1, 64);
                handed[t].push_back(p);
            }
            // A thread's slot passes to the next thread once it ends: all stay until all have allocated.
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    int firstBlock[kThreads];
    for (int t = 0; t < kThreads; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_TRUE(ownBlock[t]);
        firstBlock[t] = int(ThreadsafeLinearAllocator::GetTag(handed[t][0]) & 0xFF);
        for (int u = 0; u < t; ++u)
            EXPECT_NE(firstBlock[t], firstBlock[u]);
    }
    EXPECT_EQ(linear.GetFrameLiveCount(0), kThreads * kPerRound);

    // Later rounds: each round is released by the main thread before the next; the threads move on through
    // their blocks as they fill, and the emptied ones come back, so the count stays bounded.
    for (int round = 0; round < kRounds; ++round)
    {
        for (int t = 0; t < kThreads; ++t)
        {
            for (void* p : handed[t])
            {
                const unsigned char* bytes = static_cast<unsigned char*>(p);
                // 64 bytes are checked in each round: that is the whole block in the first round
                // and the filled part of the 300-byte blocks later.
                for (int k = 0; k < 64; ++k)
                    ASSERT_EQ(bytes[k], t + 1);
                linear.Deallocate(p);
            }
            handed[t].clear();
        }
        // Destroying the std::thread objects is allowed because they have been joined; a joinable
        // one would end the program.
        threads.clear();
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPerRound; ++i)
                {
                    void* p = linear.Allocate(300, 16);
                    std::memset(p, t + 1, 64);
                    handed[t].push_back(p);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(linear.GetOverflowCount(), 0);
    EXPECT_LE(linear.GetBlockCount(), 2 * kThreads);
    // The last round has not been released yet, so 4 * 6 = 24 blocks are live. They count in frame
    // 0 because no maintenance has run.
    EXPECT_EQ(linear.GetFrameLiveCount(0), kThreads * kPerRound);
    for (std::vector<void*>& blocks : handed)
        for (void* p : blocks)
            linear.Deallocate(p);
    EXPECT_EQ(linear.UsedBytes(), 0u);
    EXPECT_EQ(linear.GetFrameLiveCount(0), 0);
    TempAllocatorConsoleCapture capture;
    linear.Maintain(true);
    EXPECT_EQ(g_Console, "");
}

TEST_F(TempAllocatorTest, OnlyOneThreadTemporaryAllocator)
{
    TempAllocatorConsoleCapture capture;
    {
        // The manager already has its own thread allocator, so this is a second instance. It is
        // also destroyed inside the capture, before the text is searched.
        TLSAllocator<StackAllocator> second("second");
    }
    EXPECT_NE(g_Console.find("Only one instance of the TLS allocator is allowed because of TLS implementation"),
              std::string::npos);
}

TEST_F(TempAllocatorTest, ThreadTemporaryAllocatorStatistics)
{
    auto* tls = GetMemoryManager().GetThreadTempAllocator();
    StackAllocator* mine = TLSAllocator<StackAllocator>::GetCurrentAllocator();
    ASSERT_NE(mine, nullptr);
    // Totals cover the attached threads together and may already be nonzero, so later checks
    // compare against these starting values.
    const size_t used = tls->UsedBytes();
    const size_t reserved = tls->ReservedBytes();
    EXPECT_GE(reserved, mine->GetRegionSize());

    void* p = AllocateLabelled(1000, 16, kMemTempAlloc, 0, "", __LINE__);
    EXPECT_EQ(tls->UsedBytes(), used + 1000);
    // The combined allocator reports neither a peak nor a count: both stay 0 although a block is
    // live.
    EXPECT_EQ(tls->PeakUsedBytes(), 0u);
    EXPECT_EQ(tls->AllocationCount(), 0);
    EXPECT_TRUE(tls->Owns(p));
    EXPECT_EQ(tls->BlockSize(p), 1000u);

    size_t reservedWithWorker = 0;
    bool workerOwns = true;
    std::thread worker([&] {
        // Passing 0 gives the worker a region of 65536 bytes, which shows up in the reserved total
        // until it detaches.
        GetMemoryManager().AttachCurrentThread(0);
        reservedWithWorker = tls->ReservedBytes();
        workerOwns = tls->Owns(p);
        GetMemoryManager().DetachCurrentThread();
    });
    worker.join();
    EXPECT_EQ(reservedWithWorker, reserved + 65536);
    // Ownership is answered for the calling thread's own stack, so the worker does not own a block
    // that the main thread took.
    EXPECT_FALSE(workerOwns);
    EXPECT_EQ(tls->ReservedBytes(), reserved);
    FreeLabelled(p, kMemTempAlloc);
    EXPECT_EQ(tls->UsedBytes(), used);
}
