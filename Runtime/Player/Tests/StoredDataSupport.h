// Reading stored layouts into objects for the tests: a stand-in record is written with the streamed writer
// and read into the object by its streamed or tolerant read (the latter against the record's own type tree),
// optionally cut short.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace PlayerTests
{
template <class Data> bool ReadStored(Data& data, Object& object, bool tolerant, size_t truncateTo = size_t(-1))
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(data, "Base");
    if (!writer.FinishWriting())
        return false;
    const uint64_t size = std::min<uint64_t>(sink.GetSize(), truncateTo);
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    if (tolerant)
    {
        TypeTree tree;
        TypeTreeBuilder builder(tree, 0);
        builder.Transfer(data, "Base");
        TolerantBinaryReader reader(0, kMemTempAlloc);
        reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, size);
        object.TransferTolerantRead(reader);
        reader.End();
    }
    else
    {
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, size);
        object.TransferRead(reader);
        reader.End();
    }
    return true;
}

/// Writes `from` and reads the bytes into `to` with the streamed read.
inline void CopyThroughStream(Object& from, Object& to)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    from.TransferWrite(writer);
    writer.FinishWriting();
    const uint64_t size = sink.GetSize();
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, size);
    to.TransferRead(reader);
    reader.End();
}
} // namespace PlayerTests
