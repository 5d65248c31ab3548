// Compiled clips for the clip, sampling and slot tests: key streams from frame lists, a clip of every curve
// kind, and the write and read helpers of any blob record.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace GaitrixClipTests
{
struct StreamKey
{
    uint32_t curve;
    float c0, c1, c2, c3;
};
struct StreamFrame
{
    float time;
    std::vector<StreamKey> keys;
};

/// The words of a key stream; `withEnd` appends the final frame at +infinity holding no keys.
inline std::vector<uint32_t> StreamWords(const std::vector<StreamFrame>& frames, bool withEnd = true)
{
    std::vector<uint32_t> words;
    auto frame = [&](float time, const std::vector<StreamKey>& keys) {
        words.push_back(std::bit_cast<uint32_t>(time));
        words.push_back(uint32_t(keys.size()));
        for (const StreamKey& key : keys)
            for (uint32_t word : {key.curve, std::bit_cast<uint32_t>(key.c0), std::bit_cast<uint32_t>(key.c1),
                                  std::bit_cast<uint32_t>(key.c2), std::bit_cast<uint32_t>(key.c3)})
                words.push_back(word);
    };
    for (const StreamFrame& f : frames)
        frame(f.time, f.keys);
    if (withEnd)
        frame(std::numeric_limits<float>::infinity(), {});
    return words;
}

template <class T> T* NewRecord(gaitrix::memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(T), alignof(T) > 8 ? alignof(T) : 8)) T();
}

template <class T> T* NewArray(gaitrix::memory::Allocator& allocator, uint32_t& count, gaitrix::OffsetPtr<T>& data,
                              const std::vector<T>& values)
{
    gaitrix::OffsetPtrArray<T> array(data, count, &allocator);
    EXPECT_TRUE(array.Resize(uint32_t(values.size())));
    for (size_t i = 0; i < values.size(); ++i)
        array[i] = values[i];
    return array.data();
}

/// A clip of two streamed curves, two dense curves of three frames at 10 per second from 0, and two constants
/// (7 and -2).
inline gaitrix::Clip* BuildClip(gaitrix::memory::Allocator& allocator)
{
    gaitrix::Clip* clip = NewRecord<gaitrix::Clip>(allocator);
    const std::vector<uint32_t> words = StreamWords({
        {0.0f, {{0, 0, 0, 1, 0}, {1, 0, 0, 0, 5}}},
        {1.0f, {{0, 0, 0, -1, 1}}},
        {2.0f, {{1, 0, 1, 0, 5}}},
    });
    NewArray(allocator, clip->m_StreamedClip.dataCount, clip->m_StreamedClip.data, words);
    clip->m_StreamedClip.curveCount = 2;
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 2;
    clip->m_DenseClip.m_SampleRate = 10;
    clip->m_DenseClip.m_BeginTime = 0;
    NewArray(allocator, clip->m_DenseClip.m_SampleCount, clip->m_DenseClip.m_SampleArray,
             std::vector<float>{0, 10, 1, 20, 3, 40});
    NewArray(allocator, clip->m_ConstantClip.dataCount, clip->m_ConstantClip.data, std::vector<float>{7, -2});
    return clip;
}

template <class T> std::vector<uint8_t> WriteRecord(T& record, gaitrix::memory::Allocator* allocator)
{
    TransferTests::VectorSink sink(64);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    gaitrix::BlobAllocatorScope blobScope(&writer, allocator);
    writer.InitWrite(sink);
    writer.Transfer(record, "Base");
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}

/// Reads with a streamed reader kind; returns whether the read failed.
template <class Reader, class T>
bool ReadRecord(const std::vector<uint8_t>& bytes, T& record, gaitrix::memory::Allocator& allocator)
{
    TransferTests::VectorSource source(bytes, 64);
    Reader reader(0, kMemTempAlloc);
    gaitrix::BlobAllocatorScope blobScope(&reader, &allocator);
    reader.InitRead(source, 0, bytes.size());
    reader.Transfer(record, "Base");
    const bool failed = reader.HasFailed();
    reader.End();
    return failed;
}

template <class T> void BuildRecordTree(TypeTree& tree)
{
    T temporary;
    TypeTreeBuilder builder(tree, 0);
    builder.Transfer(temporary, "Base");
}

template <class T>
bool ReadRecordTolerant(const TypeTree& tree, const std::vector<uint8_t>& bytes, bool swap, T& record,
                        gaitrix::memory::Allocator& allocator)
{
    TransferTests::VectorSource source(bytes, 64);
    const TransferInstructionFlags flags = swap ? TransferInstructionFlags(kSwapEndianess) : 0u;
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    gaitrix::BlobAllocatorScope blobScope(&reader, &allocator);
    reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.Transfer(record, "Base");
    const bool failed = reader.HasFailed();
    reader.End();
    return failed;
}

/// Writes `original` (its blobs in `source`) in both byte orders and reads each back with every reading kind:
/// the stream reader, the swapped stream reader, and the tolerant reader over each order. Each read must
/// succeed; `check` gets the record read (a pointer, in an allocator of `capacity` bytes of its own), that allocator and
/// the little-endian bytes.
template <class T, class Check>
void ReadWithEveryReadingKind(T& original, gaitrix::memory::Allocator& source, size_t capacity, Check check)
{
    const std::vector<uint8_t> little = WriteRecord(original, &source);
    TransferTests::RawLayoutWriter<true> swappedWriter;
    swappedWriter.Transfer(original, "Base");
    const std::vector<uint8_t>& big = swappedWriter.bytes;
    ASSERT_EQ(big.size(), little.size());
    TypeTree tree;
    BuildRecordTree<T>(tree);
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        gaitrix::memory::ChainedAllocator chain(capacity);
        auto* read = NewRecord<T>(chain);
        bool failed = true;
        if (kind == 0)
            failed = ReadRecord<StreamBinaryReader>(little, *read, chain);
        else if (kind == 1)
            failed = ReadRecord<SwappedStreamBinaryReader>(big, *read, chain);
        else
            failed = ReadRecordTolerant(tree, kind == 2 ? little : big, kind == 3, *read, chain);
        EXPECT_FALSE(failed);
        check(read, chain, little);
    }
}
} // namespace GaitrixClipTests
