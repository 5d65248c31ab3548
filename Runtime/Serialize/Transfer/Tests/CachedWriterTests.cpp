/*
 * Writes patterned bytes through a CachedWriter into a BlockMemoryCacheWriter and checks block
 * counts, lock counts and positions along the way. The writer keeps one block of the sink locked
 * until FinishWriting gives it back. After that the sink's blocks feed a CachedReader, which
 * closes the round trip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/CachedReader.h"
#include "Runtime/Serialize/Transfer/Cache/CachedWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"

TEST(CachedWriter, AWriteEndingAtTheBlockEndMovesToTheNextBlock)
{
    struct Case
    {
        size_t first;
        size_t second;
        // Blocks hold 256 bytes: 200 + 55 = 255 stays in the first, while 200 + 56 = 256 fills it
        // and the second block already exists with no byte written to it yet.
        size_t blocks;
    } cases[] = {{255, 0, 1}, {256, 0, 2}, {200, 55, 1}, {200, 56, 2}, {200, 57, 2}};
    for (const Case& c : cases)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        CachedWriter writer;
        writer.InitWrite(sink);
        const std::vector<uint8_t> bytes = PatternBytes(c.first + c.second);
        writer.Write(bytes.data(), c.first);
        writer.Write(bytes.data() + c.first, c.second);
        EXPECT_EQ(sink.GetBlockCount(), c.blocks) << c.first << "+" << c.second;
        // One lock, not two: the full block is released when the writer moves on.
        EXPECT_EQ(sink.GetLockCount(), 1) << c.first << "+" << c.second;
        EXPECT_EQ(writer.GetPosition(), c.first + c.second);
    }
}

TEST(CachedWriter, WhatIsWrittenReadsBackThroughTheMemoryBlocks)
{
    BlockMemoryCacheWriter sink(kMemSerialization);
    CachedWriter writer;
    writer.InitWrite(sink);
    std::vector<uint8_t> expected;
    auto append = [&](const std::vector<uint8_t>& bytes) { expected.insert(expected.end(), bytes.begin(), bytes.end()); };

    const uint32_t word = 0xA1B2C3D4;
    writer.Write(word);
    append({0xD4, 0xC3, 0xB2, 0xA1});
    const uint8_t odd = 9;
    writer.Write(odd);
    append({9});
    // A four-byte word and one byte put the position at 5, so three zero bytes follow.
    writer.Align();
    append({0, 0, 0});
    EXPECT_EQ(writer.GetPosition(), 8u);
    const std::vector<uint8_t> large = PatternBytes(1000);
    // Runs from 8 to 1008, which is 240 bytes into the fourth block, so only 16 bytes are left
    // there for the next write.
    writer.WriteLarge(large.data(), large.size());
    append(large);
    const std::vector<uint8_t> small = PatternBytes(200, 3);
    writer.Write(small.data(), small.size()); // crosses into the next block
    append(small);
    writer.Align();
    while (expected.size() % 4 != 0)
        expected.push_back(0);
    // Has to come before the size and the blocks are used: it settles the sink's final size and
    // gives back the last lock.
    ASSERT_TRUE(writer.FinishWriting());
    EXPECT_EQ(sink.GetSize(), expected.size());
    EXPECT_EQ(sink.GetLockCount(), 0);

    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), sink.GetBlockSize());
    CachedReader reader;
    reader.InitRead(source, 0, sink.GetSize());
    std::vector<uint8_t> back(expected.size());
    reader.ReadLarge(back.data(), back.size());
    EXPECT_EQ(back, expected);
    EXPECT_FALSE(reader.HasFailed());
}

TEST(CachedWriter, RefusesASmallWriteLongerThanABlock)
{
    LogCapture log;
    BlockMemoryCacheWriter sink(kMemSerialization);
    CachedWriter writer;
    writer.InitWrite(sink);
    const std::vector<uint8_t> bytes = PatternBytes(300);
    // 300 bytes exceed the 256-byte block, so the write is refused as a whole: one message, and
    // the position stays 0.
    writer.WriteAcrossBlocks(bytes.data(), bytes.size());
    EXPECT_EQ(writer.GetPosition(), 0u);
    EXPECT_EQ(log.Take().size(), 1u);
    writer.WriteLarge(bytes.data(), bytes.size()); // split into block-sized pieces
    EXPECT_EQ(writer.GetPosition(), 300u);
}

TEST(BlockMemoryCacheWriter, FinishingKeepsOneBlockMoreThanTheWholeBlocksWritten)
{
    struct Case
    {
        uint64_t size;
        // Equals size / 256 + 1: 600 holds 2 whole blocks, so 3 are kept.
        size_t kept;
    } cases[] = {{0, 1}, {255, 1}, {256, 2}, {600, 3}};
    for (const Case& c : cases)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        uint8_t* begin;
        uint8_t* end;
        // Locking block 4 of an empty sink creates blocks 0 to 4, which gives FinishWriting
        // surplus blocks to drop.
        sink.LockBlock(4, begin, end);
        EXPECT_EQ(end - begin, 256);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(begin) % 16, 0u);
        sink.UnlockBlock(4);
        ASSERT_EQ(sink.GetBlockCount(), 5u);
        EXPECT_TRUE(sink.FinishWriting(c.size));
        EXPECT_EQ(sink.GetBlockCount(), c.kept) << c.size;
        EXPECT_EQ(sink.GetSize(), c.size);
    }
    LogCapture log;
    BlockMemoryCacheWriter sink(kMemSerialization);
    EXPECT_EQ(sink.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1u);
    EXPECT_STREQ(sink.GetPathName(), "MemoryStream");
}
