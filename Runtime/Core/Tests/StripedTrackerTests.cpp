// Tests of the striped pointer tracker of the general heap: table accounting across stripes, reuse of
// emptied region entries, and ownership under concurrent use from several address ranges.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/PointerTracker.h"
#include "Runtime/Core/Allocator/StripedPointerTracker.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
const void* StripedTrackerAddress(uint64_t value)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(value));
}

constexpr size_t kPathBytes = PointerTracker::kLevel1Bytes + PointerTracker::kLevel2Bytes +
                              PointerTracker::kLevel3Bytes + PointerTracker::kLevel4Bytes;
constexpr size_t kBelowLevel1 = kPathBytes - PointerTracker::kLevel1Bytes;

void Add(StripedPointerTracker& tracker, uint64_t address)
{
    ASSERT_TRUE(tracker.Add(StripedTrackerAddress(address)));
}

bool Remove(StripedPointerTracker& tracker, uint64_t address)
{
    return tracker.Remove(StripedTrackerAddress(address));
}
} // namespace

TEST(StripedPointerTracker, CountsOneLevel1TablePerRegionAcrossStripes)
{
    StripedPointerTracker tracker;
    const uint64_t base = 0x7f1200000000ull;
    // Two level-1 entries 64 MiB apart sit in different stripes but share the region's level-1 table.
    Add(tracker, base);
    EXPECT_EQ(tracker.OverheadSum(), kPathBytes);
    Add(tracker, base + (uint64_t(1) << 26));
    EXPECT_EQ(tracker.OverheadSum(), kPathBytes + kBelowLevel1);
    EXPECT_TRUE(tracker.Contains(StripedTrackerAddress(base)));
    EXPECT_FALSE(tracker.Contains(StripedTrackerAddress(base + 16)));

    EXPECT_TRUE(Remove(tracker, base));
    EXPECT_FALSE(Remove(tracker, base));
    EXPECT_EQ(tracker.OverheadSum(), kPathBytes);
    EXPECT_TRUE(Remove(tracker, base + (uint64_t(1) << 26)));
    EXPECT_EQ(tracker.OverheadSum(), 0u);
    EXPECT_FALSE(tracker.Contains(StripedTrackerAddress(base + (uint64_t(1) << 26))));

    // The emptied region comes back with its full path counted again.
    Add(tracker, base + 0x1230);
    EXPECT_EQ(tracker.OverheadSum(), kPathBytes);
    EXPECT_TRUE(Remove(tracker, base + 0x1230));
    EXPECT_EQ(tracker.OverheadSum(), 0u);
}

TEST(StripedPointerTracker, EmptiedRegionEntriesAreFreeForNewRegions)
{
    StripedPointerTracker tracker;
    // Fill the four entries above 4 GiB, empty them, then use four other regions: no sixth region is seen.
    testing::internal::CaptureStdout();
    for (uint64_t round = 0; round < 2; ++round)
    {
        for (uint64_t high = 1; high <= 4; ++high)
            Add(tracker, ((high + 4 * round) << 32) | 0x4000);
        for (uint64_t high = 1; high <= 4; ++high)
            EXPECT_TRUE(Remove(tracker, ((high + 4 * round) << 32) | 0x4000));
    }
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(tracker.OverheadSum(), 0u);

    // Five live regions above 4 GiB are one too many: reported, and still tracked.
    testing::internal::CaptureStdout();
    for (uint64_t high = 11; high <= 15; ++high)
        Add(tracker, (high << 32) | 0x4000);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Using memoryadresses from more that 16GB of memory"),
              std::string::npos);
    for (uint64_t high = 11; high <= 15; ++high)
        EXPECT_TRUE(tracker.Contains(StripedTrackerAddress((high << 32) | 0x4000)));
    EXPECT_EQ(tracker.OverheadSum(), 5 * kPathBytes);
    for (uint64_t high = 11; high <= 15; ++high)
        EXPECT_TRUE(Remove(tracker, (high << 32) | 0x4000));
    EXPECT_EQ(tracker.OverheadSum(), 0u);
}

namespace
{
/// What the log hook below saw: whether another thread could use the tracker while the region message was
/// being logged.
struct RegionReportProbe
{
    StripedPointerTracker* tracker = nullptr;
    std::thread helper;
    std::atomic<bool> helperDone{false};
    bool messageSeen = false;
    bool helperFinishedInTime = false;
};
RegionReportProbe* s_Probe = nullptr;

void ProbeTrackerFromAnotherThread(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&,
                                   int32_t, int32_t)
{
    if (s_Probe == nullptr || std::strstr(message, "Using memoryadresses") == nullptr || s_Probe->messageSeen)
        return;
    // A hook that allocates, or waits for a thread that does, must not find the tracker's locks held.
    s_Probe->messageSeen = true;
    s_Probe->helper = std::thread([probe = s_Probe] {
        // Yet another region: this needs every lock the tracker has.
        probe->tracker->Add(StripedTrackerAddress((uint64_t(26) << 32) | 0x4000));
        probe->tracker->Contains(StripedTrackerAddress(0x7f3400004000ull));
        probe->helperDone.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!s_Probe->helperDone.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    s_Probe->helperFinishedInTime = s_Probe->helperDone.load();
}
} // namespace

TEST(StripedPointerTracker, RegionReportIsLoggedWithNoLockHeld)
{
    StripedPointerTracker tracker;
    for (uint64_t high = 21; high <= 24; ++high)
        Add(tracker, (high << 32) | 0x4000);
    RegionReportProbe probe;
    probe.tracker = &tracker;
    s_Probe = &probe;
    SetLogPreprocessHook(ProbeTrackerFromAnotherThread);
    testing::internal::CaptureStdout();
    Add(tracker, (uint64_t(25) << 32) | 0x4000);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    SetLogPreprocessHook(nullptr);
    s_Probe = nullptr;
    if (probe.helper.joinable())
        probe.helper.join();
    EXPECT_TRUE(probe.messageSeen);
    EXPECT_TRUE(probe.helperFinishedInTime) << "the region message was logged while the tracker was locked";
    for (uint64_t high = 21; high <= 26; ++high)
        EXPECT_TRUE(Remove(tracker, (high << 32) | 0x4000));
    EXPECT_EQ(tracker.OverheadSum(), 0u);
}

TEST(StripedPointerTracker, ThreadsInOneRegionKeepOwnershipExact)
{
    StripedPointerTracker tracker;
    const uint64_t base = 0x7f0000000000ull;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        // Each thread works in its own 64 MiB range of one region; all of them empty and refill the
        // region's level-1 table over and over.
        threads.emplace_back([&tracker, &failures, t] {
            const uint64_t range = base + (uint64_t(t) << 26);
            for (int i = 0; i < 3000; ++i)
            {
                const uint64_t a = range + uint64_t(i % 7) * 0x40010;
                if (!tracker.Add(StripedTrackerAddress(a)) || !tracker.Contains(StripedTrackerAddress(a)))
                    ++failures;
                if (tracker.Contains(StripedTrackerAddress(a + 16)))
                    ++failures;
                if (!Remove(tracker, a) || tracker.Contains(StripedTrackerAddress(a)))
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(tracker.OverheadSum(), 0u);
}

TEST(StripedPointerTracker, ThreadsChangingGranulesOfTheSameWordsKeepEachOthersBits)
{
    // Eight threads interleave their blocks granule by granule over a few words of one leaf: thread t uses
    // granules t, t + 8, t + 16 and t + 24 of each word. A change written as a plain load and store of the
    // word would drop another thread's bit set in between, and that thread would find its block gone.
    StripedPointerTracker tracker;
    const uint64_t base = 0x7f3300000000ull;
    constexpr int kThreads = 8;
    constexpr int kWords = 4;
    constexpr uint64_t kWordSpan = 32 * 16;
    std::atomic<int> failures{0};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            started.fetch_add(1);
            while (started.load() < kThreads)
                std::this_thread::yield();
            for (int round = 0; round < 2000; ++round)
            {
                for (int w = 0; w < kWords; ++w)
                    for (int g = t; g < 32; g += kThreads)
                        if (!tracker.Add(StripedTrackerAddress(base + uint64_t(w) * kWordSpan + uint64_t(g) * 16)))
                            ++failures;
                for (int w = 0; w < kWords; ++w)
                    for (int g = t; g < 32; g += kThreads)
                        if (!Remove(tracker, base + uint64_t(w) * kWordSpan + uint64_t(g) * 16))
                            ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    for (uint64_t a = base; a < base + kWords * kWordSpan; a += 16)
        EXPECT_FALSE(tracker.Contains(StripedTrackerAddress(a)));
    EXPECT_EQ(tracker.OverheadSum(), 0u);
}

TEST(StripedPointerTracker, HintsOfTrackersUsedInTurnStayApart)
{
    // A thread alternating between several trackers remembers a leaf in each: the answers stay each
    // tracker's own, whichever hint a tracker's serial number maps to.
    std::vector<std::unique_ptr<StripedPointerTracker>> trackers;
    for (int i = 0; i < 6; ++i)
        trackers.push_back(std::make_unique<StripedPointerTracker>());
    const uint64_t base = 0x7f4400000000ull;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < trackers.size(); ++i)
            Add(*trackers[i], base + (uint64_t(round) * trackers.size() + i) * 16);
    for (int round = 0; round < 3; ++round)
    {
        for (size_t i = 0; i < trackers.size(); ++i)
        {
            for (size_t j = 0; j < trackers.size(); ++j)
            {
                const uint64_t a = base + (uint64_t(round) * trackers.size() + j) * 16;
                EXPECT_EQ(trackers[i]->Contains(StripedTrackerAddress(a)), i == j) << "tracker " << i << " block " << j;
            }
        }
    }
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < trackers.size(); ++i)
            EXPECT_TRUE(Remove(*trackers[i], base + (uint64_t(round) * trackers.size() + i) * 16));
    for (const auto& tracker : trackers)
        EXPECT_EQ(tracker->OverheadSum(), 0u);
}

TEST(StripedPointerTracker, TrackersSharingAThreadOrAnAddressNeverAnswerForEachOther)
{
    const uint64_t block = 0x7f5600001230ull;
    // Two live trackers used in turn from one thread, on the same address.
    {
        StripedPointerTracker first;
        StripedPointerTracker second;
        Add(first, block);
        EXPECT_FALSE(second.Contains(StripedTrackerAddress(block)));
        EXPECT_FALSE(Remove(second, block));
        Add(second, block);
        EXPECT_TRUE(Remove(first, block));
        EXPECT_FALSE(first.Contains(StripedTrackerAddress(block)));
        EXPECT_TRUE(second.Contains(StripedTrackerAddress(block)));
        EXPECT_TRUE(Remove(second, block));
    }
    // A tracker made where a destroyed one stood starts empty and never reaches the old one's tables.
    alignas(StripedPointerTracker) unsigned char storage[sizeof(StripedPointerTracker)];
    for (int round = 0; round < 2; ++round)
    {
        auto* tracker = new (storage) StripedPointerTracker();
        EXPECT_FALSE(tracker->Contains(StripedTrackerAddress(block)));
        EXPECT_FALSE(tracker->Remove(StripedTrackerAddress(block)));
        EXPECT_TRUE(tracker->Add(StripedTrackerAddress(block)));
        EXPECT_TRUE(tracker->Contains(StripedTrackerAddress(block)));
        EXPECT_EQ(tracker->OverheadSum(), kPathBytes);
        tracker->~StripedPointerTracker(); // left holding the block: its tables go with it
    }
}

TEST(StripedPointerTracker, BlocksOnBothSidesOfALeafEdgeUsedInTurnKeepTheirOwnBits)
{
    // A thread remembers two leaves per tracker: blocks alternating across a leaf's edge, and a third leaf
    // pushing the older hint out, must each change the bit of their own leaf and granule. A bit set in a
    // wrong leaf shows as a block 8 KiB away.
    StripedPointerTracker tracker;
    constexpr uint64_t kLeafSpan = 8192;
    const uint64_t edge = 0x7f6600004000ull;
    const std::vector<uint64_t> order = {edge - 16, edge,      edge - 32, edge + 16,
                                         edge - 48, edge + 32, edge + kLeafSpan, edge + 3 * kLeafSpan - 16};
    const std::set<uint64_t> blocks(order.begin(), order.end());
    for (int round = 0; round < 2; ++round)
    {
        for (uint64_t block : order)
            Add(tracker, block);
        for (uint64_t block : order)
        {
            for (uint64_t probe : {block - 2 * kLeafSpan, block - kLeafSpan, block, block + kLeafSpan})
                EXPECT_EQ(tracker.Contains(StripedTrackerAddress(probe)), blocks.count(probe) != 0) << std::hex << probe;
        }
        for (uint64_t block : order)
        {
            EXPECT_TRUE(Remove(tracker, block));
            EXPECT_FALSE(Remove(tracker, block));
        }
        EXPECT_EQ(tracker.OverheadSum(), 0u);
    }
}
