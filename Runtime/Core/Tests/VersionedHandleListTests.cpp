// Versioned handles: reuse raises the version, stale handles are detected and refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/VersionedHandleList.h"

namespace
{
int g_HandleListErrorCount = 0;

void CountHandleListErrors(const char*, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode, int32_t)
{
    if ((mode & kLogModeError) != 0)
        ++g_HandleListErrorCount;
}

constexpr uint32_t Handle(uint32_t index, uint32_t version)
{
    return index | version << 24;
}

TEST(VersionedHandleList, ReuseRaisesTheVersionAndInvalidatesTheOldHandle)
{
    VersionedHandleList list(kMemDynamicArray);
    EXPECT_EQ(list.GetSlotCount(), 1u);
    EXPECT_FALSE(list.IsValid(0));
    EXPECT_FALSE(list.IsValid(0xFFFFFF));

    const uint32_t first = list.Allocate();
    EXPECT_EQ(first, Handle(1, 1));
    EXPECT_TRUE(list.IsValid(first));
    list.Free(first);
    EXPECT_FALSE(list.IsValid(first));

    const uint32_t second = list.Allocate();
    EXPECT_EQ(second, Handle(1, 2));
    EXPECT_TRUE(list.IsValid(second));
    EXPECT_FALSE(list.IsValid(first));

    // New indices follow in order; freed ones come back last-in, first-out.
    EXPECT_EQ(list.Allocate(), Handle(2, 1));
    EXPECT_EQ(list.AllocateIndex(), 3u);
    list.FreeIndex(2);
    list.FreeIndex(3);
    EXPECT_EQ(list.Allocate(), Handle(3, 2));
    EXPECT_EQ(list.Allocate(), Handle(2, 2));
    EXPECT_EQ(list.Allocate(), Handle(4, 1));
    // Unknown indices are never valid, whatever their version.
    EXPECT_FALSE(list.IsValid(Handle(100, 1)));
}

TEST(VersionedHandleList, VersionWrapsAt256)
{
    VersionedHandleList list(kMemDynamicArray);
    uint32_t handle = 0;
    for (int i = 0; i < 256; ++i)
    {
        handle = list.Allocate();
        list.Free(handle);
    }
    EXPECT_EQ(handle, Handle(1, 0));
    EXPECT_EQ(list.Allocate(), Handle(1, 1));
}

TEST(VersionedHandleList, StaleAndUnknownFreesAreRefusedAndTheListStaysSound)
{
    SetLogPreprocessHook(CountHandleListErrors);
    VersionedHandleList list(kMemDynamicArray);
    const uint32_t a = list.Allocate();
    list.Free(a);
    const uint32_t b = list.Allocate(); // same index, new version
    // A double free or a stale handle must not put b's slot back on the free list.
    g_HandleListErrorCount = 0;
    list.Free(a);
    list.FreeIndex(5);
    list.FreeIndex(0);
    EXPECT_EQ(g_HandleListErrorCount, 3);
    EXPECT_TRUE(list.IsValid(b));
    const uint32_t c = list.Allocate();
    EXPECT_NE(c & 0xFFFFFF, b & 0xFFFFFF);
    list.Free(c);
    list.Free(c);
    const uint32_t d = list.Allocate();
    const uint32_t e = list.Allocate();
    EXPECT_NE(d & 0xFFFFFF, e & 0xFFFFFF);
    EXPECT_EQ(g_HandleListErrorCount, 4);
    SetLogPreprocessHook(nullptr);
}

TEST(VersionedHandleList, RebuildFreeListReleasesEverySlotKeepingVersions)
{
    VersionedHandleList list(kMemDynamicArray);
    const uint32_t h1 = list.Allocate();
    const uint32_t h2 = list.Allocate();
    const uint32_t h3 = list.Allocate();
    list.Free(h2);
    list.RebuildFreeList();
    EXPECT_FALSE(list.IsValid(h1));
    EXPECT_FALSE(list.IsValid(h3));
    // Released from index 1 upward, so the highest index is handed out first.
    EXPECT_EQ(list.Allocate(), Handle(3, 2));
    EXPECT_EQ(list.Allocate(), Handle(1, 2));
    EXPECT_EQ(list.Allocate(), Handle(2, 2));
    EXPECT_EQ(list.Allocate(), Handle(4, 1));
    EXPECT_EQ(list.GetSlotCount(), 5u);
}

TEST(VersionedHandleList, ResetEmptiesTheListAndLaterAllocationsFailSafely)
{
    VersionedHandleList list(kMemDynamicArray);
    const uint32_t h = list.Allocate();
    list.Reset();
    EXPECT_EQ(list.GetSlotCount(), 0u);
    EXPECT_FALSE(list.IsValid(h));
    EXPECT_EQ(list.Allocate(), VersionedHandleList::kInvalidHandle);
    list.Free(h);
    EXPECT_EQ(list.GetSlotCount(), 0u);
}

TEST(VersionedHandleList, AllIndicesCanBeTakenAndThenAllocationFails)
{
    VersionedHandleList list(kMemDynamicArray);
    for (uint32_t index = 1; index <= 0xFFFFFF; ++index)
        ASSERT_EQ(list.AllocateIndex(), index);
    EXPECT_EQ(list.Allocate(), VersionedHandleList::kInvalidHandle);
    EXPECT_EQ(list.GetSlotCount(), 0x1000000u);
    // Slot 0 is never handed out, and a freed last slot is reused before the list fails again.
    list.FreeIndex(0xFFFFFF);
    EXPECT_EQ(list.Allocate(), Handle(0xFFFFFF, 2));
    EXPECT_EQ(list.Allocate(), VersionedHandleList::kInvalidHandle);
    list.FreeIndex(7);
    EXPECT_EQ(list.Allocate(), Handle(7, 2));
    EXPECT_EQ(list.Allocate(), VersionedHandleList::kInvalidHandle);
}
} // namespace
