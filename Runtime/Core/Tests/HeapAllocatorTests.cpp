/*
 * Drives the heap allocators and their bookkeeping tables through allocation, reallocation,
 * release and failure, checking addresses, contents, ownership answers and byte counts together.
 * The allocators take their system memory source as a template argument, which lets tests
 * substitute sources with scripted addresses or forced failures. Those sources keep their controls
 * in static members, so a test sets them before it uses an allocator built on them. Snapshots of
 * the counters taken before and after an operation show whether it left a trace. Threaded tests
 * join their workers before they read the final sums.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/AddressTable.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/PointerTracker.h"
#include "Runtime/Core/Allocator/QuarnDefaultAllocator.h"
#include "Runtime/Core/Logging/Console.h"

namespace
{
/// A low-level allocator whose addresses and failures the test controls: it hands out consecutive 256-byte
/// slots of a static 16-byte aligned arena, starting `offset` bytes into each slot.
struct ScriptedAllocator
{
    // 64 slots of 256 bytes make a 16 KiB arena.
    static constexpr size_t kSlot = 256;
    // The 4096-byte alignment fixes the low bits of each address handed out, so the padding an
    // allocator needs for alignment 16 or 64 is known in advance and can be checked byte by byte.
    alignas(4096) static inline unsigned char arena[64 * kSlot];
    // The allocator under test is given this type and not an object, so the controls have to be
    // static. They are shared by all users of the type and outlive a single test.
    static inline size_t next = 0;
    static inline size_t offset = 0;
    static inline bool fail = false;

    static void Reset(size_t startOffset)
    {
        // The arena is handed out again from its start: blocks this thread keeps must not be in it.
        SmallBlockCache::ReleaseThreadBlocks();
        next = 0;
        offset = startOffset;
        fail = false;
    }
    // A request must fit its slot together with the offset: with offset 8, 248 bytes succeed and
    // 249 are refused. Slots are used once, so the 65th request since the last reset fails too.
    static void* Malloc(size_t size)
    {
        if (fail || size + offset > kSlot || next == 64)
            return nullptr;
        return arena + kSlot * next++ + offset;
    }
    // Success means a move to a fresh slot, which exposes callers that keep using the old address.
    // On failure the old block is untouched, as with the standard realloc.
    static void* Realloc(void* block, size_t size)
    {
        if (fail)
            return nullptr;
        void* moved = Malloc(size);
        // The old size is not known here, so the copy is capped at what a slot can hold behind the
        // offset; reading further would run into the next slot.
        if (moved != nullptr)
            std::memcpy(moved, block, size < kSlot - offset ? size : kSlot - offset);
        return moved;
    }
    // Released slots are not reused before the next reset, so a stale address cannot coincide with
    // a later block in the same scenario.
    static void Free(void*) {}
};

/// The system heap, with a switch that makes it refuse every request.
struct FailingAllocator
{
    // The switch affects Malloc and Realloc but not Free, so blocks obtained earlier can still be
    // released while requests are being refused.
    static inline std::atomic<bool> fail{false};
    static void* Malloc(size_t size) { return fail ? nullptr : std::malloc(size); }
    static void* Realloc(void* block, size_t size) { return fail ? nullptr : std::realloc(block, size); }
    static void Free(void* block) { std::free(block); }
};

// A snapshot of an allocator's five counters. The defaulted comparison covers all of them, so one
// assertion shows that an operation changed nothing.
struct Statistics
{
    size_t used, reserved, overhead, peak;
    int32_t count;
    bool operator==(const Statistics&) const = default;
};

Statistics StatisticsOf(const BaseAllocator& allocator)
{
    return {allocator.UsedBytes(), allocator.ReservedBytes(), allocator.OverheadBytes(), allocator.PeakUsedBytes(),
            allocator.AllocationCount()};
}

// The print hook is a plain function and cannot carry an object, so the capturing object publishes
// its string here. It is null while no capture is active.
std::string* s_Console = nullptr;
int CaptureConsole(int, const char* format, va_list args)
{
    // Longer messages are cut at 511 characters; vsnprintf terminates the text in either case.
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    *s_Console += text;
    return 0;
}

/// Collects console output for the lifetime of the object.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        // The sink is set before the hook is installed, and the destructor removes the hook before
        // clearing the sink. In the other order a message could reach the hook with a null string.
        // Captures do not nest, as there is just one sink.
        s_Console = &m_Text;
        SetConsolePrintHook(CaptureConsole);
    }
    ~ConsoleCapture()
    {
        SetConsolePrintHook(nullptr);
        s_Console = nullptr;
    }
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};

// The cost of the first address in a region: one table at each of the four levels.
constexpr size_t kTrackerPathBytes = PointerTracker::kLevel1Bytes + PointerTracker::kLevel2Bytes +
                                     PointerTracker::kLevel3Bytes + PointerTracker::kLevel4Bytes;
constexpr size_t kMiB = 1024 * 1024;

// Makes a pointer from a chosen number so that tests can place addresses in particular tables. The
// pointers are handed to the tracker and never dereferenced.
const void* Address(uint64_t value)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(value));
}
} // namespace

TEST(LowLevelAllocator, CallocZeroesAndRefusesOverflowingProducts)
{
    unsigned char* p = static_cast<unsigned char*>(LowLevelAllocator::Calloc(10, 100));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(p[i], 0);
    LowLevelAllocator::Free(p);

    testing::internal::CaptureStdout();
    EXPECT_EQ(LowLevelAllocator::Calloc(SIZE_MAX / 2, 3), nullptr);
    // 2^32 times 2^32 wraps to 0 in a 64-bit size_t, so an unchecked product would turn an
    // enormous request into an empty one.
    EXPECT_EQ(LowLevelAllocator::Calloc(size_t(1) << 32, size_t(1) << 32), nullptr);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Size overflow in allocator."), std::string::npos);
}

TEST(PointerTracker, TablesAreCountedAndFreedAsTheyEmpty)
{
    PointerTracker tracker;
    // A running total that the tracker raises when it creates tables and lowers when it frees
    // them; the same variable must go into each call for the sums to hold.
    size_t overhead = 0;
    const uint64_t base = 0x7f1200000000ull;

    ASSERT_TRUE(tracker.Add(Address(base), overhead));
    EXPECT_EQ(overhead, kTrackerPathBytes);
    // Same leaf: no new table. Next leaf: one more level-4 table. Next level-1 entry: a whole new path below it.
    ASSERT_TRUE(tracker.Add(Address(base + 16), overhead));
    EXPECT_EQ(overhead, kTrackerPathBytes);
    ASSERT_TRUE(tracker.Add(Address(base + 8192), overhead));
    EXPECT_EQ(overhead, kTrackerPathBytes + PointerTracker::kLevel4Bytes);
    ASSERT_TRUE(tracker.Add(Address(base + (uint64_t(1) << 25)), overhead));
    // Both paths hang from the same level-1 table, so its bytes are taken off once from the two
    // full paths. The extra level-4 table is the one added for base + 8192.
    EXPECT_EQ(overhead, 2 * kTrackerPathBytes + PointerTracker::kLevel4Bytes - PointerTracker::kLevel1Bytes);

    EXPECT_TRUE(tracker.Contains(Address(base)));
    EXPECT_TRUE(tracker.Contains(Address(base + 16)));
    // Three ways to be absent: an unset neighbour next to tracked addresses, one 512 bytes on, and
    // an address 4 GiB away in a region without tables.
    EXPECT_FALSE(tracker.Contains(Address(base + 32)));
    EXPECT_FALSE(tracker.Contains(Address(base + 512)));
    EXPECT_FALSE(tracker.Contains(Address(base + (uint64_t(1) << 32))));

    // Adding twice does not count twice.
    ASSERT_TRUE(tracker.Add(Address(base), overhead));
    // One removal is enough after two additions, because the tracker records membership and not a
    // count. The neighbour 16 bytes on shares the leaf and must survive.
    tracker.Remove(Address(base), overhead);
    EXPECT_FALSE(tracker.Contains(Address(base)));
    EXPECT_TRUE(tracker.Contains(Address(base + 16)));
    // This address was never added. Removing it must change neither the tables nor the total,
    // which the next overhead check would reveal.
    tracker.Remove(Address(base + 0x999990), overhead);

    tracker.Remove(Address(base + 16), overhead);
    tracker.Remove(Address(base + 8192), overhead);
    // The first two leaves and the tables above them that emptied are gone. What remains is the
    // single path of the address 2^25 higher.
    EXPECT_EQ(overhead, kTrackerPathBytes);
    tracker.Remove(Address(base + (uint64_t(1) << 25)), overhead);
    // The last address takes its whole path with it, the level-1 table included.
    EXPECT_EQ(overhead, 0u);
    EXPECT_FALSE(tracker.Contains(Address(base + (uint64_t(1) << 25))));
}

TEST(PointerTracker, ASixthRegionIsReportedAndStillTracked)
{
    PointerTracker tracker;
    size_t overhead = 0;
    ASSERT_TRUE(tracker.Add(Address(0x1000), overhead));
    testing::internal::CaptureStdout();
    // The upper 32 address bits select a region of 4 GiB. Together with the address added above,
    // this fills five regions, and none of them may be reported.
    for (uint64_t high = 1; high <= 4; ++high)
        ASSERT_TRUE(tracker.Add(Address((high << 32) | 0x1000), overhead)) << high;
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(overhead, 5 * kTrackerPathBytes);

    // A sixth region is counted once for the owner to report, and its blocks are still recognised rather than
    // lost. The tracker itself prints nothing: its owner reports once it has let go of its lock.
    const uint64_t sixth = (uint64_t(5) << 32) | 0x1000;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tracker.Add(Address(sixth), overhead));
    ASSERT_TRUE(tracker.Add(Address(sixth + 16), overhead));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Taking the count also clears it, so each new region is reported once: two additions in the
    // sixth region give 1, and a second take gives 0.
    const uint32_t newRegions = tracker.TakeNewRegions();
    EXPECT_EQ(newRegions, 1u);
    EXPECT_EQ(tracker.TakeNewRegions(), 0u);
    testing::internal::CaptureStdout();
    PointerTrackerTables::ReportRegionsBeyondEntries(newRegions);
    std::fflush(stdout);
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string message = "Using memoryadresses from more that 16GB of memory";
    ASSERT_NE(output.find(message), std::string::npos);
    // Searching again from just after the first match shows that the message was printed exactly
    // once.
    EXPECT_EQ(output.find(message, output.find(message) + 1), std::string::npos);
    EXPECT_TRUE(tracker.Contains(Address(sixth)));
    EXPECT_TRUE(tracker.Contains(Address(sixth + 16)));
    EXPECT_FALSE(tracker.Contains(Address((uint64_t(6) << 32) | 0x1000)));

    // A region that empties frees its entry for another.
    tracker.Remove(Address((uint64_t(2) << 32) | 0x1000), overhead);
    EXPECT_FALSE(tracker.Contains(Address((uint64_t(2) << 32) | 0x1000)));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tracker.Add(Address((uint64_t(7) << 32) | 0x1000), overhead));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(tracker.TakeNewRegions(), 0u);
    EXPECT_TRUE(tracker.Contains(Address((uint64_t(7) << 32) | 0x1000)));
    EXPECT_TRUE(tracker.Contains(Address(0x1000)));
    // Regions 0, 1, 3, 4, 5 and 7 are live, each with one full path of tables; region 2 gave its
    // tables back.
    EXPECT_EQ(overhead, 6 * kTrackerPathBytes);
}

TEST(QuarnDefaultAllocator, PadsSixteenByteAlignedSystemMemory)
{
    ScriptedAllocator::Reset(0);
    QuarnDefaultAllocator<ScriptedAllocator> allocator("test");
    unsigned char* system = ScriptedAllocator::arena;
    // The 8-byte header must sit directly before the block. With system memory at offset 0 the
    // first 16-byte boundary that leaves room for it is offset 16, so the header lies at 8 and
    // bytes 0 to 7 are padding.
    unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(100, 16));
    ASSERT_EQ(block, system + 16);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(system[i], 0xAA);
    uint32_t padding;
    // The last four padding bytes store the padding length, so the start of the system memory can
    // be found again from the block. The bytes before them are filled with 0xAA.
    std::memcpy(&padding, system + 4, 4);
    EXPECT_EQ(padding, 8u);
    uint64_t header;
    std::memcpy(&header, system + 8, 8);
    // The header keeps the size shifted left by one, and its low bit says whether padding precedes
    // it: 100 bytes with padding give 201.
    EXPECT_EQ(header, (uint64_t(100) << 1) | 1);
    EXPECT_EQ(allocator.BlockSize(block), 100u);
    allocator.Deallocate(block);

    // System memory that is already suitable gets no padding.
    ScriptedAllocator::Reset(8);
    block = static_cast<unsigned char*>(allocator.Allocate(40, 16));
    ASSERT_EQ(block, system + 16);
    std::memcpy(&header, system + 8, 8);
    EXPECT_EQ(header, uint64_t(40) << 1);
    allocator.Deallocate(block);

    ScriptedAllocator::Reset(0);
    // For 64-byte alignment the header sits at 56, so the padding is 56 bytes long. Its length is
    // stored at 52 to 55, and byte 51 is the last filler byte.
    block = static_cast<unsigned char*>(allocator.Allocate(8, 64));
    ASSERT_EQ(block, system + 64);
    std::memcpy(&padding, system + 52, 4);
    EXPECT_EQ(padding, 56u);
    EXPECT_EQ(system[51], 0xAA);
    allocator.Deallocate(block);
}

TEST(QuarnDefaultAllocator, StatisticsReturnToTheirEarlierValues)
{
    QuarnDefaultAllocator<LowLevelAllocator> allocator("ALLOC_DEFAULT");
    // One block stays live throughout, so the comparison runs against an allocator already in use
    // and not against all zeros.
    void* keep = allocator.Allocate(64, 16);
    const Statistics before = StatisticsOf(allocator);

    void* p = allocator.Allocate(1000, 32);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    EXPECT_EQ(allocator.UsedBytes(), before.used + 1000);
    EXPECT_EQ(allocator.AllocationCount(), before.count + 1);
    // 23 bytes beyond the 1000 requested count as both overhead and reserved memory. Overhead may
    // rise by more than that, while the reserved figure has to match exactly.
    EXPECT_GE(allocator.OverheadBytes(), before.overhead + 23);
    EXPECT_EQ(allocator.ReservedBytes(), before.reserved + 1023);
    EXPECT_EQ(allocator.PeakUsedBytes(), before.used + 1000);

    allocator.Deallocate(p);
    Statistics after = StatisticsOf(allocator);
    // The peak is a high-water mark and does not come down on release, so it is evened out before
    // the other counters are compared.
    after.peak = before.peak;
    EXPECT_EQ(after, before);
    allocator.Deallocate(keep);
    allocator.Deallocate(nullptr);
    EXPECT_EQ(allocator.UsedBytes(), 0u);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
    EXPECT_EQ(allocator.AllocationCount(), 0);
}

TEST(QuarnDefaultAllocator, OwnsOnlyLiveBlockStarts)
{
    ScriptedAllocator::Reset(0);
    QuarnDefaultAllocator<ScriptedAllocator> allocator("test");
    char* p = static_cast<char*>(allocator.Allocate(16, 16));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allocator.Owns(p));
    // Ownership is answered for the exact block start. An address inside or just past the block,
    // or in the padding before it, is not claimed, nor is one on the stack.
    EXPECT_FALSE(allocator.Owns(p + 16));
    EXPECT_FALSE(allocator.Owns(p - 16));
    EXPECT_FALSE(allocator.Owns(nullptr));
    int local = 0;
    EXPECT_FALSE(allocator.Owns(&local));
    EXPECT_TRUE(allocator.DeallocateIfOwned(p));
    EXPECT_FALSE(allocator.Owns(p));
    // A second release of the same address is refused, so the counters are not lowered twice.
    EXPECT_FALSE(allocator.DeallocateIfOwned(p));
}

TEST(QuarnDefaultAllocator, FailedRequestsLeaveEverythingAsItWas)
{
    ScriptedAllocator::Reset(0);
    QuarnDefaultAllocator<ScriptedAllocator> allocator("test");
    char* p = static_cast<char*>(allocator.Allocate(32, 16));
    ASSERT_NE(p, nullptr);
    std::memset(p, 'q', 32);
    const Statistics before = StatisticsOf(allocator);

    ScriptedAllocator::fail = true;
    EXPECT_EQ(allocator.Allocate(32, 16), nullptr);
    // A failed reallocation returns null while the old block keeps its address, size, contents and
    // owner; the caller still has to release it.
    EXPECT_EQ(allocator.Reallocate(p, 64, 16), nullptr);
    ScriptedAllocator::fail = false;
    EXPECT_EQ(StatisticsOf(allocator), before);
    EXPECT_TRUE(allocator.Owns(p));
    EXPECT_EQ(allocator.BlockSize(p), 32u);
    EXPECT_EQ(std::string(p, 32), std::string(32, 'q'));

    testing::internal::CaptureStdout();
    // Nine bytes of header and padding on top of SIZE_MAX - 8 already wrap to zero. The size in
    // the next call is 2^63, which would lose its only set bit in a header that stores the size
    // shifted left by one.
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_EQ(allocator.Reallocate(p, SIZE_MAX / 2 + 1, 16), nullptr);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Size overflow in allocator."), std::string::npos);
    EXPECT_EQ(StatisticsOf(allocator), before);
    allocator.Deallocate(p);
}

TEST(QuarnDefaultAllocator, ReallocationKeepsContentsAndAlignment)
{
    QuarnDefaultAllocator<LowLevelAllocator> allocator("test");
    struct Step
    {
        size_t size;
        size_t alignment;
    };
    // Growing, changing alignment both ways, and shrinking a block that sat far into its allocation.
    const Step steps[] = {{64, 16}, {5000, 16}, {5000, 256}, {3000, 4096}, {40, 16}, {100000, 64}, {8, 16}};
    // Reallocating null acts as an allocation.
    char* p = static_cast<char*>(allocator.Reallocate(nullptr, 8, 16));
    ASSERT_NE(p, nullptr);
    // Just eight bytes are followed through the steps, because the smallest step is 8 bytes long
    // and anything beyond would rightly be cut off.
    std::memcpy(p, "contents", 8);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.size);
        p = static_cast<char*>(allocator.Reallocate(p, step.size, step.alignment));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % step.alignment, 0u);
        EXPECT_EQ(std::string(p, 8), "contents");
        EXPECT_EQ(allocator.BlockSize(p), step.size);
        // Used bytes equal to the newest size and a count of one show that the old block was taken
        // off the books at each move.
        EXPECT_EQ(allocator.UsedBytes(), step.size);
        EXPECT_EQ(allocator.AllocationCount(), 1);
        EXPECT_TRUE(allocator.Owns(p));
    }
    allocator.Deallocate(p);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
}

TEST(QuarnDefaultAllocator, ThreadsShareOneAllocator)
{
    QuarnDefaultAllocator<LowLevelAllocator> allocator("test");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&allocator, &failures, t] {
            // Each thread has its own generator seeded with its index, so its sequence of requests
            // repeats from run to run although the interleaving does not.
            std::mt19937 random(t);
            std::vector<char*> live;
            for (int i = 0; i < 20000; ++i)
            {
                // Two draws in three allocate until 64 blocks are live. After that, blocks are
                // released or resized, so the heap keeps churning at a bounded size.
                if (live.size() < 64 && random() % 3 != 0)
                {
                    char* p = static_cast<char*>(allocator.Allocate(1 + random() % 300, 16));
                    *p = char(t);
                    live.push_back(p);
                }
                else if (!live.empty())
                {
                    const size_t index = random() % live.size();
                    char* p = live[index];
                    // The first byte holds the owning thread's index. If the same memory were
                    // handed to two threads, one stamp would overwrite the other and be counted
                    // here.
                    if (!allocator.Owns(p) || *p != char(t))
                        ++failures;
                    // About a quarter of the chosen blocks are resized instead of released. The
                    // new size is at least 1, so the stamp in the first byte survives.
                    if (random() % 4 == 0)
                        live[index] = static_cast<char*>(allocator.Reallocate(p, 1 + random() % 600, 16));
                    else
                    {
                        allocator.Deallocate(p);
                        // The last entry fills the gap, which avoids shifting the list; order does
                        // not matter because the index is random.
                        live[index] = live.back();
                        live.pop_back();
                    }
                }
            }
            for (char* p : live)
                allocator.Deallocate(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.UsedBytes(), 0u);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
}

TEST(QuarnDefaultAllocator, BlocksReleasedOnAnotherThreadKeepTheStatisticsExact)
{
    // A loader allocates, another thread releases: per-thread counts run up on one side and down on the
    // other, yet the sums stay exact and the peak stays near the most that was ever live.
    QuarnDefaultAllocator<LowLevelAllocator> allocator("test");
    constexpr int kRounds = 400;
    constexpr int kPerRound = 16;
    constexpr size_t kSize = 1000;
    std::vector<char*> handed[2];
    std::atomic<int> ready{0};
    std::atomic<int> taken{0};
    std::thread producer([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            // ready counts the rounds produced and taken the rounds released. Waiting for them to
            // be equal means that one batch at most is live, which is what gives the peak check
            // its bound.
            while (ready.load() != taken.load())
                std::this_thread::yield();
            std::vector<char*>& batch = handed[round % 2];
            batch.clear();
            for (int i = 0; i < kPerRound; ++i)
                batch.push_back(static_cast<char*>(allocator.Allocate(kSize, 16)));
            // Stored after the batch is complete: the consumer reads the vector as soon as it sees
            // this value, so storing earlier would let both threads touch it at once.
            ready.store(round + 1);
        }
    });
    std::thread consumer([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            while (ready.load() <= round)
                std::this_thread::yield();
            for (char* p : handed[round % 2])
                allocator.Deallocate(p);
            // Stored after the last release of the round, so the producer cannot start a new batch
            // while blocks of the old one are still live.
            taken.store(round + 1);
        }
    });
    producer.join();
    consumer.join();
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.UsedBytes(), 0u);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    // 16 blocks of 1000 bytes make 16000 bytes, the most that is live at a time.
    const size_t mostLive = kPerRound * kSize;
    EXPECT_GE(allocator.PeakUsedBytes(), mostLive);
    // 6.4 MB went through in all; the peak may be off by one fold per thread, never by what went through.
    EXPECT_LE(allocator.PeakUsedBytes(), mostLive + 2 * size_t(HeapStatistics::kFoldBytes));
}

TEST(QuarnDefaultAllocator, ThreadsRacingToReleaseOneBlockReleaseItOnce)
{
    // Blocks made on this thread are released by four others at once, each trying every block: exactly one
    // release of each succeeds (a second would free the system memory twice), and the sums come back exact.
    QuarnDefaultAllocator<LowLevelAllocator> allocator("test");
    constexpr int kBlocks = 2000;
    constexpr int kThreads = 4;
    std::vector<void*> blocks;
    // The sizes cycle through 16, 64, 112, 160 and 208 bytes, so the race covers several block
    // sizes.
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(allocator.Allocate(16 + size_t(i % 5) * 48, 16));
    std::vector<std::atomic<int>> releases(kBlocks);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            started.fetch_add(1);
            // Waiting until all four threads have started makes their loops overlap; otherwise an
            // early thread could release everything alone.
            while (started.load() < kThreads)
                std::this_thread::yield();
            for (int n = 0; n < kBlocks; ++n)
            {
                // Half the threads walk the blocks backwards, so that they meet the others head on.
                const int i = t % 2 == 0 ? n : kBlocks - 1 - n;
                if (allocator.DeallocateIfOwned(blocks[size_t(i)]))
                    releases[size_t(i)].fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    int wrong = 0;
    // Both zero and two or more successful releases count as wrong, so a lost block is caught as
    // well as a double release.
    for (const std::atomic<int>& count : releases)
        wrong += count.load() != 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.UsedBytes(), 0u);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
}

TEST(DynamicHeapAllocator, PoolsComeAndGoWithTheirBlocks)
{
    // The first argument is the pool size: one small request reserves a whole 1 MiB pool, and its
    // 100 bytes occupy a block of 112.
    DynamicHeapAllocator<LowLevelAllocator> allocator(kMiB, 0, true, "ALLOC_FALLBACK");
    void* small = allocator.Allocate(100, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(allocator.ReservedBytes(), kMiB);
    EXPECT_EQ(allocator.BlockSize(small), 112u);
    EXPECT_EQ(allocator.UsedBytes(), 112u);
    EXPECT_TRUE(allocator.Owns(small));

    // A second request fits the same pool.
    void* second = allocator.Allocate(5000, 16);
    EXPECT_EQ(allocator.ReservedBytes(), kMiB);

    // One MiB or more is always a large allocation with its own header.
    char* large = static_cast<char*>(allocator.Allocate(kMiB, 16));
    ASSERT_NE(large, nullptr);
    // Reserved memory grows by the large block's own size, while the 23 bytes for its header and
    // alignment show up as overhead only.
    EXPECT_EQ(allocator.ReservedBytes(), 2 * kMiB);
    EXPECT_EQ(allocator.OverheadBytes(), 23u);
    EXPECT_EQ(allocator.BlockSize(large), kMiB);
    EXPECT_EQ(HeapBlock::Size(large), kMiB);
    EXPECT_TRUE(allocator.Owns(large));
    // A large block is recognised by its start address alone.
    EXPECT_FALSE(allocator.Owns(large + 16));
    EXPECT_EQ(allocator.AllocationCount(), 3);
    EXPECT_TRUE(allocator.Validate());

    allocator.Deallocate(large);
    EXPECT_EQ(allocator.ReservedBytes(), kMiB);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    allocator.Deallocate(second);
    EXPECT_EQ(allocator.ReservedBytes(), kMiB);
    // The pool's last block goes, and the pool with it.
    allocator.Deallocate(small);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
    EXPECT_EQ(allocator.UsedBytes(), 0u);
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_FALSE(allocator.Owns(small));
    EXPECT_GE(allocator.PeakUsedBytes(), kMiB);
}

TEST(DynamicHeapAllocator, RequestsAreRoundedToTheSizeClass)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(kMiB, 0, true, "test");
    struct Case
    {
        size_t size;
        size_t alignment;
        size_t block;
    };
    // Used bytes count the whole block and not the request: 1000 goes up to 1008, the next
    // multiple of 16, and 2200 to 2240, the next multiple of 64. The smallest block is 24 bytes.
    const Case cases[] = {{2200, 16, 2240}, {1000, 16, 1008}, {1, 16, 24}, {33, 16, 48}, {100, 64, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        void* p = allocator.Allocate(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        EXPECT_EQ(allocator.BlockSize(p), c.block);
        EXPECT_EQ(allocator.UsedBytes(), c.block);
        allocator.Deallocate(p);
    }

    testing::internal::CaptureStdout();
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 100, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(SIZE_MAX / 2 + 100, 16), nullptr);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Size overflow in allocator."), std::string::npos);
    EXPECT_EQ(allocator.AllocationCount(), 0);
}

TEST(DynamicHeapAllocator, SplitSizeChoosesThePoolList)
{
    // The second argument is the split size. 64 bytes fall below 256 and 1024 bytes above it, so
    // the two requests go to different lists and each list creates its own 1 MiB pool.
    DynamicHeapAllocator<LowLevelAllocator> allocator(kMiB, 256, false, "test");
    void* small = allocator.Allocate(64, 16);
    void* big = allocator.Allocate(1024, 16);
    EXPECT_EQ(allocator.ReservedBytes(), 2 * kMiB);
    // Between a quarter of a pool and a whole pool only the first pool is tried, then a large allocation.
    void* half = allocator.Allocate(kMiB / 2, 16);
    EXPECT_EQ(allocator.ReservedBytes(), 2 * kMiB);
    // The pool already holds 1024 bytes and half a MiB, so less than another half is free. The
    // request becomes a large allocation and adds its own 512 KiB to the reserved memory, with 23
    // bytes of overhead.
    void* otherHalf = allocator.Allocate(kMiB / 2, 16);
    EXPECT_EQ(allocator.ReservedBytes(), 2 * kMiB + kMiB / 2);
    EXPECT_EQ(allocator.OverheadBytes(), 23u);
    EXPECT_TRUE(allocator.Validate());
    allocator.Deallocate(small);
    allocator.Deallocate(big);
    allocator.Deallocate(half);
    allocator.Deallocate(otherHalf);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
}

TEST(DynamicHeapAllocator, FullPoolsMakeRoomForANewOneAtTheFront)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(64 * 1024, 0, true, "test");
    std::vector<void*> blocks;
    // The loop stops as soon as a third pool appears, which means the earlier pools had no room
    // for another 4000 bytes.
    while (allocator.ReservedBytes() < 3 * 64 * 1024)
        blocks.push_back(allocator.Allocate(4000, 16));
    EXPECT_EQ(allocator.ReservedBytes(), 3 * 64 * 1024u);
    EXPECT_TRUE(allocator.Validate());
    std::mt19937 random(3);
    // Releasing in shuffled order empties the pools at unrelated moments, so pools are taken out
    // of the list while others are still in use. The fixed seed keeps the order repeatable.
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (void* p : blocks)
    {
        EXPECT_TRUE(allocator.Owns(p));
        EXPECT_TRUE(allocator.DeallocateIfOwned(p));
    }
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
    EXPECT_EQ(allocator.UsedBytes(), 0u);
    EXPECT_EQ(allocator.AllocationCount(), 0);
}

// Random inserts and erases over few keys (long probe runs, repeated keys, erases that shift later entries
// back, growth) give the same answers as a reference multimap.
TEST(AddressTable, AgreesWithAReferenceMultimapThroughInsertsAndErases)
{
    AddressTable<LowLevelAllocator> table;
    std::multimap<uintptr_t, uintptr_t> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step)
    {
        // 300 keys with four values each allow at most 1200 pairs, so 20000 steps hit the same
        // pairs again and again.
        const uintptr_t key = 1 + random() % 300;
        // Values start at 1 because they are stored as pointers and Find answers with the pointer:
        // a zero value could not be told from a miss.
        const uintptr_t value = 1 + random() % 4;
        const auto range = reference.equal_range(key);
        auto held = range.first;
        while (held != range.second && held->second != value)
            ++held;
        if (random() % 3 != 0)
        {
            // A pair already held is not inserted again, so each pair exists once at most and one
            // erase removes it from both containers.
            if (held == range.second)
            {
                ASSERT_TRUE(table.Insert(key, reinterpret_cast<void*>(value)));
                reference.emplace(key, value);
            }
        }
        else
        {
            // Erase must match key and value together and report whether the pair was there, also
            // when the key is present with other values.
            ASSERT_EQ(table.Erase(key, reinterpret_cast<void*>(value)), held != range.second) << "step " << step;
            if (held != range.second)
                reference.erase(held);
        }
        const uintptr_t probe = 1 + random() % 300;
        for (uintptr_t v = 1; v <= 4; ++v)
        {
            const bool expected = [&] {
                const auto r = reference.equal_range(probe);
                for (auto it = r.first; it != r.second; ++it)
                    if (it->second == v)
                        return true;
                return false;
            }();
            // The predicate selects among entries that share a key, so the search has to go on
            // past an entry with the right key and the wrong value.
            void* found = table.Find(probe, [v](void* value) { return reinterpret_cast<uintptr_t>(value) == v; });
            ASSERT_EQ(found != nullptr, expected) << "step " << step << " key " << probe << " value " << v;
        }
        ASSERT_EQ(table.Count(), reference.size());
    }
}

// Many pools and large blocks: each live block (and a pool's interior) is owned, each released one is not,
// whatever the order of release, and the pools go once empty.
TEST(DynamicHeapAllocator, OwnershipHoldsAcrossManyPoolsAndLargeBlocks)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(64 * 1024, 0, true, "test");
    std::vector<void*> blocks;
    // One block in ten exceeds the 64 KiB pool and becomes a large allocation. The other 2700 hold
    // 1000 bytes each and need at least 42 pools.
    for (int i = 0; i < 3000; ++i)
        blocks.push_back(allocator.Allocate(i % 10 == 0 ? 100000 : 1000, 16));
    for (void* block : blocks)
        ASSERT_NE(block, nullptr);
    EXPECT_GT(allocator.ReservedBytes(), 40u * 64 * 1024) << "dozens of pools";
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(3));
    const size_t half = blocks.size() / 2;
    for (size_t i = 0; i < half; ++i)
        allocator.Deallocate(blocks[i]);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        // A released large block's memory is gone; a released pooled block may share a live pool.
        if (i >= half)
        {
            ASSERT_TRUE(allocator.Owns(blocks[i])) << i;
            // An address 8 bytes into a pooled block still lies in its pool and is owned. Large
            // blocks are exempt, since they are known by their start alone.
            ASSERT_TRUE(allocator.Owns(static_cast<char*>(blocks[i]) + 8) || allocator.BlockSize(blocks[i]) >= 100000)
                << i;
        }
    }
    for (size_t i = half; i < blocks.size(); ++i)
        ASSERT_TRUE(allocator.DeallocateIfOwned(blocks[i])) << i;
    // With all pools and large blocks gone, no old address may be claimed, so a second release of
    // any block is refused.
    for (void* block : blocks)
        EXPECT_FALSE(allocator.DeallocateIfOwned(block));
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
}

TEST(DynamicHeapAllocator, ReleasingUnknownBlocks)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(kMiB, 0, true, "test");
    void* p = allocator.Allocate(64, 16);
    int local = 0;
    // Null counts as handled, since there is nothing to release, whereas an unknown address is
    // turned down so that a caller can try another allocator.
    EXPECT_TRUE(allocator.DeallocateIfOwned(nullptr));
    EXPECT_FALSE(allocator.DeallocateIfOwned(&local));
    EXPECT_FALSE(allocator.Owns(&local));
    // Reallocating a block the heap does not know returns null and allocates nothing, as the
    // unchanged count shows.
    EXPECT_EQ(allocator.Reallocate(&local, 10, 16), nullptr);
    EXPECT_EQ(allocator.AllocationCount(), 1);
    allocator.Deallocate(p);
}

TEST(DynamicHeapAllocator, ReallocationGrowsInPlaceMovesAndReleases)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(kMiB, 0, true, "test");
    char* p = static_cast<char*>(allocator.Allocate(100, 16));
    std::memcpy(p, "payload", 8);
    char* grown = static_cast<char*>(allocator.Reallocate(p, 3000, 16));
    // The pool holds no other block, so the space behind this one is free and it can grow without
    // moving.
    ASSERT_EQ(grown, p);
    EXPECT_EQ(allocator.UsedBytes(), allocator.BlockSize(grown));
    EXPECT_GE(allocator.BlockSize(grown), 3000u);

    // Into a large allocation and back into a pool.
    char* large = static_cast<char*>(allocator.Reallocate(grown, 2 * kMiB, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_STREQ(large, "payload");
    // Exactly 2 MiB are reserved, so the pool went away when the block moved out of it. On the way
    // back the large allocation goes and a new 1 MiB pool takes its place.
    EXPECT_EQ(allocator.ReservedBytes(), 2 * kMiB);
    char* back = static_cast<char*>(allocator.Reallocate(large, 200, 16));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, "payload");
    EXPECT_EQ(allocator.AllocationCount(), 1);
    EXPECT_EQ(allocator.ReservedBytes(), kMiB);

    // Size 0 releases the block and returns null, so null from Reallocate does not by itself mean
    // failure with the old block still live.
    EXPECT_EQ(allocator.Reallocate(back, 0, 16), nullptr);
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
    char* fresh = static_cast<char*>(allocator.Reallocate(nullptr, 10, 16));
    EXPECT_TRUE(allocator.Owns(fresh));
    allocator.Deallocate(fresh);
}

TEST(DynamicHeapAllocator, FailedReallocationKeepsTheOldBlock)
{
    // The switch is static and keeps its value between tests, so it is set before the heap is
    // built.
    FailingAllocator::fail = false;
    DynamicHeapAllocator<FailingAllocator> allocator(64 * 1024, 0, true, "test");
    char* pooled = static_cast<char*>(allocator.Allocate(100, 16));
    // 100000 bytes exceed the 64 KiB pool, so the test holds one pooled and one large block and
    // covers the failing move from each.
    char* large = static_cast<char*>(allocator.Allocate(100000, 16));
    ASSERT_NE(pooled, nullptr);
    ASSERT_NE(large, nullptr);
    std::memset(pooled, 'p', 100);
    std::memset(large, 'l', 100000);
    const Statistics before = StatisticsOf(allocator);

    ConsoleCapture console;
    FailingAllocator::fail = true;
    EXPECT_EQ(allocator.Reallocate(pooled, 200000, 16), nullptr);
    EXPECT_EQ(allocator.Reallocate(large, 300000, 16), nullptr);
    // The source works again before the checks, so those that follow see what the failed calls
    // left behind.
    FailingAllocator::fail = false;

    EXPECT_EQ(StatisticsOf(allocator), before);
    EXPECT_TRUE(allocator.Owns(pooled));
    EXPECT_TRUE(allocator.Owns(large));
    EXPECT_EQ(std::string(pooled, 100), std::string(100, 'p'));
    EXPECT_EQ(std::string(large, 100000), std::string(100000, 'l'));
    // 200000 bytes are rounded up to 49 * 4096 = 200704. The source is asked four times before the
    // final message is printed.
    const std::string expected =
        "DynamicHeapAllocator allocation probe 1 failed - Could not get memory for large allocation 200704.\n"
        "DynamicHeapAllocator allocation probe 2 failed - Could not get memory for large allocation 200704.\n"
        "DynamicHeapAllocator allocation probe 3 failed - Could not get memory for large allocation 200704.\n"
        "DynamicHeapAllocator allocation probe 4 failed - Could not get memory for large allocation 200704.\n"
        "DynamicHeapAllocator out of memory - Could not get memory for large allocation 200704!\n";
    // Only the start of the text is compared, because the second failed reallocation may print
    // after it.
    EXPECT_EQ(console.Text().substr(0, expected.size()), expected);
    EXPECT_TRUE(allocator.Validate());
    allocator.Deallocate(pooled);
    allocator.Deallocate(large);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
}

TEST(DynamicHeapAllocator, ThreadsShareTheLockedHeap)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(256 * 1024, 0, true, "test");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&allocator, &failures, t] {
            std::mt19937 random(t);
            std::vector<char*> live;
            for (int i = 0; i < 5000; ++i)
            {
                if (live.size() < 50 && random() % 2 == 0)
                {
                    // 100000 bytes lie between a quarter of the 256 KiB pool and the whole of it,
                    // so such a request uses the first pool if it fits and a large allocation if
                    // not. The threads thus exercise both paths together.
                    const size_t size = random() % 10 == 0 ? 100000 : 1 + random() % 2000;
                    char* p = static_cast<char*>(allocator.Allocate(size, 16));
                    *p = char(t);
                    live.push_back(p);
                }
                else if (!live.empty())
                {
                    const size_t index = random() % live.size();
                    // Each thread checks the stamp it wrote before it lets a block go, so memory
                    // shared by two live blocks would show up as a failure.
                    if (!allocator.Owns(live[index]) || *live[index] != char(t))
                        ++failures;
                    allocator.Deallocate(live[index]);
                    live[index] = live.back();
                    live.pop_back();
                }
            }
            for (char* p : live)
                allocator.Deallocate(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(allocator.Validate());
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
    EXPECT_EQ(allocator.UsedBytes(), 0u);
}

TEST(IphoneNewLabelAllocator, AnswersOwnershipAndSizeFromItsOwnRecords)
{
    IphoneNewLabelAllocator allocator("ALLOC_NEWDELETE");
    for (size_t alignment : {size_t(0), size_t(8), size_t(16), size_t(32), size_t(4096)})
    {
        SCOPED_TRACE(alignment);
        char* p = static_cast<char*>(allocator.Allocate(77, alignment));
        ASSERT_NE(p, nullptr);
        // Blocks are aligned to 16 bytes at least, even when 0 or 8 is asked for.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % std::max<size_t>(alignment, 16), 0u);
        EXPECT_TRUE(allocator.Owns(p));
        // The exact request is remembered, not a rounded size, and the fill below writes to each
        // of the 77 bytes.
        EXPECT_EQ(allocator.BlockSize(p), 77u);
        std::memset(p, 1, 77);
        allocator.Deallocate(p);
    }

    // Memory from anywhere else, the system heap included, is never claimed.
    void* foreign = std::malloc(64);
    int local = 0;
    EXPECT_FALSE(allocator.Owns(foreign));
    EXPECT_FALSE(allocator.Owns(&local));
    EXPECT_FALSE(allocator.Owns(nullptr));
    // A refused release leaves the memory alone, so the test still has to free it itself; a heap
    // that claimed it would make that a double free.
    EXPECT_FALSE(allocator.DeallocateIfOwned(foreign));
    std::free(foreign);
    EXPECT_EQ(allocator.UsedBytes(), 0u);
    EXPECT_EQ(allocator.AllocationCount(), 0);
}

TEST(IphoneNewLabelAllocator, ReallocationKeepsContentsAndFailsSafely)
{
    IphoneNewLabelAllocator allocator("test");
    char* p = static_cast<char*>(allocator.Reallocate(nullptr, 8, 8));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "newdele", 8);
    struct Step
    {
        size_t size;
        size_t alignment;
    };
    // The steps switch between ordinary and larger alignments in both directions while growing and
    // shrinking, with the text checked after each one.
    const Step steps[] = {{4000, 8}, {4000, 64}, {100, 4096}, {50000, 8}, {16, 16}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.size);
        char* moved = static_cast<char*>(allocator.Reallocate(p, step.size, step.alignment));
        ASSERT_NE(moved, nullptr);
        // If the block moved, its old address must no longer be owned. If it was resized in place,
        // the address is the same and rightly stays owned.
        EXPECT_FALSE(moved != p && allocator.Owns(p));
        p = moved;
        EXPECT_STREQ(p, "newdele");
        EXPECT_TRUE(allocator.Owns(p));
        EXPECT_EQ(allocator.BlockSize(p), step.size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % std::max<size_t>(step.alignment, 16), 0u);
    }

    testing::internal::CaptureStdout();
    // Small and large alignments are both tried with a size that wraps once anything above 4 bytes
    // is added. The old block must stay owned with its text intact.
    EXPECT_EQ(allocator.Reallocate(p, SIZE_MAX - 4, 8), nullptr);
    EXPECT_EQ(allocator.Reallocate(p, SIZE_MAX - 4, 64), nullptr);
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 4, 8), nullptr);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Size overflow in allocator."), std::string::npos);
    EXPECT_TRUE(allocator.Owns(p));
    EXPECT_STREQ(p, "newdele");
    allocator.Deallocate(p);
    EXPECT_FALSE(allocator.Owns(p));
}
