// Vertex data layouts, channel copies with conversion, and the stored form with its layout rebuild, including
// stored records and sizes that do not describe a usable layout.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Meshes/Tests/MeshesLogCapture.h"
#include "Runtime/Meshes/VertexData/VertexData.h"
#include "Runtime/Meshes/VertexData/VertexDataTransfer.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

using namespace TransferTests;
using MeshesTests::LogCapture;

namespace
{
/// One channel copied from a single-channel source layout to a destination layout.
struct ConversionCase
{
    const char* name;
    int channel;
    VertexChannelFormat from;
    std::vector<uint8_t> source;
    VertexChannelFormat to;
    // Its length also sets how many destination bytes are compared.
    std::vector<uint8_t> expected;
};

// Copies the bits, so the comparisons built on it are exact and have no tolerance.
std::vector<uint8_t> FloatBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// With one vertex and one channel in a single stream, the channel starts at byte 0 of both
// buffers, so raw bytes can be copied in and read out without any offset.
std::vector<uint8_t> CopyOneVertex(const ConversionCase& c)
{
    VertexChannelFormats fromFormats = {}, toFormats = {};
    fromFormats[c.channel] = c.from;
    toFormats[c.channel] = c.to;
    VertexData source, destination;
    source.Resize(1, 1u << c.channel, 0, kSingleVertexStreamMasks, fromFormats);
    destination.Resize(1, 1u << c.channel, 0, kSingleVertexStreamMasks, toFormats);
    std::memcpy(source.GetDataPtr(), c.source.data(), c.source.size());
    CopyVertexDataChannels(1, 1u << c.channel, source, destination);
    return std::vector<uint8_t>(destination.GetDataPtr(), destination.GetDataPtr() + c.expected.size());
}

/// The stored bytes of a VertexData: mask, count, the records, and `dataSize` followed by `data`.
std::vector<uint8_t> StoredVertexData(uint32_t mask, uint32_t count, const std::vector<ChannelInfo>& records,
                                      uint32_t dataSize, const std::vector<uint8_t>& data)
{
    RawLayoutWriter<false> writer;
    writer.TransferBasicData(mask);
    writer.TransferBasicData(count);
    writer.TransferBasicData(int32_t(records.size()));
    for (const ChannelInfo& record : records)
    {
        // One byte per field, so a record takes four bytes. Values outside the valid range are
        // written as they are.
        writer.TransferBasicData(record.stream);
        writer.TransferBasicData(record.offset);
        writer.TransferBasicData(record.format);
        writer.TransferBasicData(record.dimension);
    }
    // The size is written apart from the data, so a test can claim more bytes than it supplies.
    writer.TransferBasicData(dataSize);
    writer.bytes.insert(writer.bytes.end(), data.begin(), data.end());
    // The marker must start on the aligned boundary where the reader continues after the data.
    writer.Align();
    const uint32_t marker = 0xC0FFEE;
    writer.TransferBasicData(marker);
    return writer.bytes;
}

/// VertexData followed by a marker word, to show where the read ended.
struct VertexDataAndMarker
{
    VertexData data;
    uint32_t marker = 0;
    static const char* GetTypeString() { return "Test"; }
    // The order has to match StoredVertexData, which puts the marker last.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data, "data");
        transfer.Transfer(marker, "marker");
    }
};

std::vector<ChannelInfo> PositionRecords(ChannelInfo position)
{
    // Eight is the current channel count; the other seven records keep their default values.
    std::vector<ChannelInfo> records(8);
    records[0] = position;
    return records;
}
} // namespace

TEST(VertexData, ChannelCopiesConvertFormatsAndFillMissingComponents)
{
    // 1.5 clamps to 1 and gives 127, while -1.5 gives -127 and not -128. 0.5 × 255 = 127.5 rounds
    // to 128. The half floats are little-endian: 0x3C00 is 1, 0xC000 is -2, 0x0001 is the smallest
    // subnormal, 2^-24, and 0x7C00 is infinity. A missing w depends on the path: 1 after a half
    // conversion, 0 when floats are only copied. 51 / 255 is 0.2, and the fourth unorm component
    // is dropped because the destination has three.
    const ConversionCase cases[] = {
        {"float to snorm clamps", kShaderChannelNormal, {kVertexFormatFloat32, 2}, FloatBytes({1.5f, -1.5f}),
         {kVertexFormatSNorm8, 2}, {127, uint8_t(-127)}},
        {"float to unorm rounds and clamps", kShaderChannelColor, {kVertexFormatFloat32, 2}, FloatBytes({0.5f, -0.2f}),
         {kVertexFormatUNorm8, 2}, {128, 0}},
        {"half position to float gets w 1", kShaderChannelVertex, {kVertexFormatFloat16, 3},
         {0x00, 0x3C, 0x00, 0xC0, 0x00, 0x00}, {kVertexFormatFloat32, 4}, FloatBytes({1.0f, -2.0f, 0.0f, 1.0f})},
        {"float position to float gets w 0", kShaderChannelVertex, {kVertexFormatFloat32, 3},
         FloatBytes({1.0f, 2.0f, 3.0f}), {kVertexFormatFloat32, 4}, FloatBytes({1.0f, 2.0f, 3.0f, 0.0f})},
        {"unorm to float", kShaderChannelColor, {kVertexFormatUNorm8, 4}, {255, 0, 51, 255}, {kVertexFormatFloat32, 3},
         FloatBytes({1.0f, 0.0f, 0.2f})},
        {"half subnormal and infinity", kShaderChannelTexCoord0, {kVertexFormatFloat16, 2}, {0x01, 0x00, 0x00, 0x7C},
         {kVertexFormatFloat32, 2}, FloatBytes({5.9604645e-8f, __builtin_inff()})},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(CopyOneVertex(c), c.expected) << c.name;

    LogCapture log;
    const ConversionCase unsupported{"half to unorm", kShaderChannelColor, {kVertexFormatFloat16, 2}, {0, 0x3C, 0, 0x3C},
                                     {kVertexFormatUNorm8, 2}, {0, 0}};
    // An unsupported pair writes nothing, so the destination keeps the zero bytes it was created
    // with.
    EXPECT_EQ(CopyOneVertex(unsupported), unsupported.expected);
    EXPECT_EQ(log.Count("Unsupported conversion of vertex formats"), 1u);
}

TEST(VertexData, SplitStreamsAlignTheSecondStreamAndResizeKeepsChannelData)
{
    VertexData data;
    data.Resize(3, 0xFF, 0, kSplitVertexStreamMasks, kDefaultVertexChannelFormats);
    // Bits 0, 1 and 7 are position, normal and tangent: 12 + 12 + 16 = 40 bytes. Colour and four
    // texture coordinates make up the second stream.
    EXPECT_EQ(data.GetStream(0).channelMask, 0x83u);
    EXPECT_EQ(data.GetStream(0).stride, 40);
    EXPECT_EQ(data.GetStream(1).channelMask, 0x7Cu);
    EXPECT_EQ(data.GetStream(1).offset, 128u); // 3 × 40 = 120, raised to 16
    EXPECT_EQ(data.GetStream(1).stride, 4 + 4 * 8);
    // The tangent follows position and normal directly, although its channel number is the
    // highest.
    EXPECT_EQ(data.GetChannel(kShaderChannelTangent).offset, 24);
    EXPECT_EQ(data.GetDataSize(), 128u + 3u * 36u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);

    StrideIterator<float> positions = data.GetChannelIterator<float>(kShaderChannelVertex);
    for (int v = 0; v < 3; ++v)
        positions[size_t(v)] = float(v + 1);
    // Adding the colour channel later starts it as zero bytes; the default fill makes it opaque white.
    data.Resize(4, 0x04, 0, kSplitVertexStreamMasks, kDefaultVertexChannelFormats);
    // Resizing can replace the buffer, so an iterator taken before it must be fetched again.
    positions = data.GetChannelIterator<float>(kShaderChannelVertex);
    // Positions survive although the mask passed to Resize does not name them: it adds channels
    // and removes none.
    EXPECT_EQ(positions[2], 3.0f);
    // The fourth vertex is new and starts as zero bytes.
    EXPECT_EQ(positions[3], 0.0f);
    StrideIterator<uint32_t> colors = data.GetChannelIterator<uint32_t>(kShaderChannelColor);
    EXPECT_EQ(colors[1], 0u);
    // Starts at vertex 1 and covers two, so vertices 0 and 3 must keep their zeros.
    data.FillDefaultChannelValues(1, 2, 0x04 | 0x02);
    EXPECT_EQ(colors[0], 0u);
    EXPECT_EQ(colors[1], 0xFFFFFFFFu);
    EXPECT_EQ(colors[3], 0u);

    // No vertices: the layout stays, the buffer goes.
    data.Resize(0, 0, 0, kSplitVertexStreamMasks, kDefaultVertexChannelFormats);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetStream(0).stride, 40);
    // The channel is still in the layout, but without a buffer the iterator must not point
    // anywhere.
    EXPECT_EQ(data.GetChannelIterator<float>(kShaderChannelVertex).pointer, nullptr);
}

TEST(VertexData, WrittenDataReadsBackWithTheSameLayoutAndBytes)
{
    VertexDataAndMarker written;
    // Position, normal and the first texture coordinates: 32 bytes per vertex, 160 in all.
    written.data.Resize(5, 0x0B, 0, kSingleVertexStreamMasks, kDefaultVertexChannelFormats);
    for (uint32_t i = 0; i < written.data.GetDataSize(); ++i)
        written.data.GetDataPtr()[i] = uint8_t(i * 7);
    written.marker = 77;
    const std::vector<uint8_t> bytes = WriteStream(written);
    VertexDataAndMarker read;
    ReadStream<StreamBinaryReader>(bytes, read);
    EXPECT_EQ(read.marker, 77u);
    // Eight channel records of four bytes each.
    EXPECT_EQ(std::memcmp(&read.data.GetChannelLayout(), &written.data.GetChannelLayout(), 32), 0);
    // Stops the test on a mismatch, since the comparison below would otherwise run past the
    // shorter buffer.
    ASSERT_EQ(read.data.GetDataSize(), written.data.GetDataSize());
    EXPECT_EQ(std::memcmp(read.data.GetDataPtr(), written.data.GetDataPtr(), read.data.GetDataSize()), 0);
}

TEST(VertexData, OlderRecordSetsAreRebuiltIntoTheEightChannelLayout)
{
    // No records: the tangent moves from bit 5 to bit 7, default formats in one stream.
    {
        VertexDataAndMarker read;
        // 0x2B has bits 0, 1, 3 and 5. Moving bit 5 to bit 7 gives 0x8B, and the stride is 12 + 12
        // + 8 + 16 = 48.
        ReadStream<StreamBinaryReader>(StoredVertexData(0x2B, 1, {}, 12 + 12 + 8 + 16, std::vector<uint8_t>(48)), read);
        EXPECT_EQ(read.data.GetChannelMask(), 0x8Bu);
        EXPECT_EQ(read.data.GetStream(0).stride, 48);
        EXPECT_EQ(read.marker, 0xC0FFEEu);
    }
    // Six records: the sixth is the tangent and a one-component byte colour becomes four bytes.
    {
        std::vector<ChannelInfo> records(6);
        records[0] = {0, 0, kVertexFormatFloat32, 3};
        records[2] = {0, 12, kVertexFormatUNorm8, 1};
        records[5] = {0, 16, kVertexFormatFloat32, 4};
        VertexDataAndMarker read;
        // Position at 0, colour at 12 and tangent at 16 make a stride of 32, so two vertices need
        // 64 bytes. The mask already has the tangent at bit 7, although its record is the sixth.
        ReadStream<StreamBinaryReader>(StoredVertexData(0x85, 2, records, 64, std::vector<uint8_t>(64)), read);
        EXPECT_EQ(read.data.GetChannelMask(), 0x85u);
        EXPECT_EQ(read.data.GetChannel(kShaderChannelColor).dimension, 4);
        // The offset can stay at 16 because the colour already had four bytes reserved between 12
        // and 16.
        EXPECT_EQ(read.data.GetChannel(kShaderChannelTangent).offset, 16);
        EXPECT_EQ(read.marker, 0xC0FFEEu);
    }
}

TEST(VertexData, StoredLayoutsThatCannotBeReadEndEmptyPastTheirBytes)
{
    struct BadCase
    {
        const char* name;
        std::vector<ChannelInfo> records;
        uint32_t count;
        uint32_t dataSize;
        // Null accepts whatever single message is logged.
        const char* message;
    };
    const std::vector<ChannelInfo> five(5, ChannelInfo{0, 0, kVertexFormatFloat32, 3});
    // A one-byte colour beside the position makes a 13-byte stride: the second vertex's floats are misaligned.
    std::vector<ChannelInfo> oddStride = PositionRecords({0, 0, kVertexFormatFloat32, 3});
    oddStride[kShaderChannelColor] = {0, 12, kVertexFormatUNorm8, 1};
    // Two positions take 2 × 12 = 24 bytes, so the size fits where only a record is bad, and 20
    // falls one float short. The 13-byte stride needs 26 bytes and is given 32, which leaves
    // alignment as its only problem.
    const BadCase cases[] = {
        {"five records", five, 2, 24, "Unknown shader channel count"},
        {"dimension above four", PositionRecords({0, 0, kVertexFormatFloat32, 0xFF}), 2, 24, nullptr},
        {"stream byte 0xFF", PositionRecords({0xFF, 0, kVertexFormatFloat32, 3}), 2, 24, nullptr},
        {"format byte 0xFF", PositionRecords({0, 0, 0xFF, 3}), 2, 24, nullptr},
        {"data shorter than the layout", PositionRecords({0, 0, kVertexFormatFloat32, 3}), 2, 20, nullptr},
        {"no data for the vertices", PositionRecords({0, 0, kVertexFormatFloat32, 3}), 1000, 0, nullptr},
        {"floats at an odd stride", oddStride, 2, 32, nullptr},
    };
    for (const BadCase& c : cases)
    {
        LogCapture log;
        VertexDataAndMarker read;
        // As many bytes follow as the size claims, so a reader that refuses the layout can still
        // step over them.
        ReadStream<StreamBinaryReader>(StoredVertexData(0x01, c.count, c.records, c.dataSize,
                                                        std::vector<uint8_t>(c.dataSize, 0xAB)),
                                       read);
        // A refused layout is dropped as a whole: mask, size and stride go to zero together, so no
        // later access can rely on half of it.
        EXPECT_EQ(read.data.GetChannelMask(), 0u) << c.name;
        EXPECT_EQ(read.data.GetDataSize(), 0u) << c.name;
        EXPECT_EQ(read.data.GetVertexSize(), 0u) << c.name;
        EXPECT_EQ(read.data.GetChannelIterator<float>(kShaderChannelVertex).pointer, nullptr) << c.name;
        // Reading the marker shows that the stream position is right even though the vertex data
        // was refused.
        EXPECT_EQ(read.marker, 0xC0FFEEu) << c.name;
        EXPECT_EQ(log.Logged().size(), 1u) << c.name;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.Count(c.message), 1u) << c.name;
        }
    }
    // A size the data cannot back is refused by the reader itself.
    LogCapture log;
    VertexDataAndMarker read;
    // The size claims about 2 GB and no vertex bytes follow, so it has to be checked against the
    // stream before a buffer is filled from it.
    ReadStream<StreamBinaryReader>(StoredVertexData(0x01, 2, PositionRecords({0, 0, kVertexFormatFloat32, 3}),
                                                    0x7FFFFFFF, {}),
                                   read);
    EXPECT_EQ(read.data.GetDataPtr(), nullptr);
    // The layout is emptied along with the buffer, although its records were valid on their own.
    EXPECT_EQ(read.data.GetChannelMask(), 0u);
}
