// Shared helpers of the particle module tests: a module written in the current layout and read back, and
// older stored data read against its own layout by the tolerant reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace ParticleModuleTests
{
/// The bytes `value` is written as.
template <class T> std::vector<uint8_t> Write(T& value)
{
    TransferTests::VectorSink sink(64);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(value, "Base");
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}

/// `bytes` read into `value` in the current layout.
template <class T> void Read(const std::vector<uint8_t>& bytes, T& value)
{
    TransferTests::VectorSource source(bytes, 64);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    reader.Transfer(value, "Base");
    EXPECT_EQ(reader.End(), bytes.size());
}

/// `stored` written in its own layout and read into `value` by the tolerant reader.
template <class Stored, class T> void ReadTolerant(Stored& stored, T& value)
{
    const std::vector<uint8_t> bytes = Write(stored);
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    builder.Transfer(stored, "Base");
    TransferTests::VectorSource source(bytes, 64);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.Transfer(value, "Base");
    reader.End();
}
} // namespace ParticleModuleTests
