/*
 * Checks that copying a GrowableByteBuffer gives the copy a block of its own, including for empty
 * and inconsistent sources. The tests set the buffer's fields directly, copy it, compare the two,
 * and then hand each block back with an explicit Release.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/GrowableByteBuffer.h"

namespace
{
// Fills `buffer` the way a command writer would: an aligned block with a known pattern.
void FillSource(GrowableByteBuffer& buffer, uint64_t capacity, uint64_t size)
{
    // The block comes from the labelled allocator with 64-byte alignment, and the caller must end
    // with Release to return it.
    buffer.m_Data = static_cast<uint8_t*>(AllocateLabelled(capacity, 64, kMemUtility, 0, "", __LINE__));
    for (uint64_t i = 0; i < capacity; ++i)
        buffer.m_Data[i] = uint8_t(i * 7 + 1);
    buffer.m_Capacity = capacity;
    buffer.m_Size = size;
    buffer.m_Extra = 0xC0FFEE;
}
} // namespace

TEST(GrowableByteBuffer, CopyOwnsAnAlignedBlockWithTheUsedBytes)
{
    GrowableByteBuffer source;
    FillSource(source, 4096, 100);
    GrowableByteBuffer copy(source);
    ASSERT_NE(copy.m_Data, nullptr);
    EXPECT_NE(copy.m_Data, source.m_Data);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.m_Data) % 64, 0u);
    EXPECT_EQ(copy.m_Capacity, 4096u);
    EXPECT_EQ(copy.m_Size, 100u);
    EXPECT_EQ(copy.m_Extra, 0xC0FFEEu);
    // Only the 100 used bytes are compared; the copy promises nothing about the contents of the
    // remaining capacity.
    EXPECT_EQ(std::memcmp(copy.m_Data, source.m_Data, 100), 0);
    // The whole capacity is usable, and the two buffers release in either order.
    copy.m_Data[4095] = 1;
    source.Release();
    copy.Release();
}

TEST(GrowableByteBuffer, CopyOfAnEmptySourceIsStillASeparateBlock)
{
    GrowableByteBuffer source; // capacity 0, no data
    GrowableByteBuffer copy(source);
    // Even a capacity of 0 yields a real, aligned block, so a copy's data pointer is not null and
    // needs its own Release.
    ASSERT_NE(copy.m_Data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.m_Data) % 64, 0u);
    EXPECT_EQ(copy.m_Capacity, 0u);
    EXPECT_EQ(copy.m_Size, 0u);
    GrowableByteBuffer second(copy);
    EXPECT_NE(second.m_Data, copy.m_Data);
    copy.Release();
    second.Release();
    source.Release(); // null data: nothing happens
}

TEST(GrowableByteBuffer, InconsistentSourceNeverOverrunsEitherBlock)
{
    GrowableByteBuffer source;
    FillSource(source, 64, 64);
    source.m_Size = 1000; // claims more than it holds
    GrowableByteBuffer copy(source);
    ASSERT_NE(copy.m_Data, nullptr);
    // The size is limited to the capacity, 1000 down to 64, so the copy neither reads nor writes
    // past a 64-byte block.
    EXPECT_EQ(copy.m_Size, 64u);
    EXPECT_EQ(std::memcmp(copy.m_Data, source.m_Data, 64), 0);
    copy.Release();
    source.Release();

    GrowableByteBuffer noData;
    noData.m_Capacity = 32;
    noData.m_Size = 16;
    GrowableByteBuffer fromNull(noData);
    // With no data to copy, the claimed 16 bytes become 0, while the capacity of 32 is kept.
    EXPECT_EQ(fromNull.m_Size, 0u);
    EXPECT_EQ(fromNull.m_Capacity, 32u);
    fromNull.Release();
}
