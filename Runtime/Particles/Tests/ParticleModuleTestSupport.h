// Shared helpers of the particle module tests: a module written in the current layout and read back, older
// stored data read against its own layout by the tolerant reader, and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace ParticleModuleTests
{
/// The messages RecordLog took, for tests that check what was logged.
inline std::vector<std::string>& Logged()
{
    static std::vector<std::string> messages;
    return messages;
}

/// A log hook recording every message.
inline void RecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                      int32_t)
{
    Logged().emplace_back(message);
}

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
