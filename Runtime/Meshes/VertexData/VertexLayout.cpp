/*
 * Holds the default format and stream tables and the arithmetic that turns a channel mask into
 * byte offsets and a stride. It also moves vertex data between layouts. CopyChannels handles one
 * channel at a time: equal formats are copied as raw bytes, while differing ones pass through a
 * float, read and written by the Layout helpers once LayoutCanConvert has accepted the pair. The
 * functions keep no state and work on arrays owned by the caller.
 */
#include "Runtime/Meshes/VertexData/VertexLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Textures/Image/PixelConversion.h"

// Indexed by ShaderChannel, so the order matters. With all eight channels in one stream, the
// offsets are 0, 12, 24, 28, 36, 44, 52 and 60, and the stride is 76.
const VertexChannelFormats kDefaultVertexChannelFormats = {
    {kVertexFormatFloat32, 3}, {kVertexFormatFloat32, 3}, {kVertexFormatUNorm8, 4}, {kVertexFormatFloat32, 2},
    {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 4},
};
const VertexStreamMasks kSingleVertexStreamMasks = {0xFF, 0, 0, 0};
// 0x83 is bits 0, 1 and 7, and 0x7C is bits 2 to 6. Together they cover all eight channels without
// overlap; UpdateStreams would drop a channel missing from both.
const VertexStreamMasks kSplitVertexStreamMasks = {0x83, 0x7C, 0, 0};

namespace
{
// Indexed by VertexFormat: Float32, Float16, UNorm8, SNorm8.
constexpr size_t kVertexFormatSizes[kVertexFormatCount] = {4, 2, 1, 1};

/// The value a component the source lacks reads as: 1 for the position's w, 0 otherwise.
float LayoutDefaultComponent(int channel, int component)
{
    return channel == kShaderChannelVertex && component == 3 ? 1.0f : 0.0f;
}

/// Reads component `index` of an element as a float; false for a format this copy cannot convert from.
bool LayoutReadComponent(uint8_t format, const uint8_t* element, int index, float& value)
{
    switch (format)
    {
    // Copied with memcpy because the element is a plain byte pointer with no promise of float
    // alignment.
    case kVertexFormatFloat32: std::memcpy(&value, element + 4 * index, 4); return true;
    case kVertexFormatFloat16:
    {
        uint16_t half;
        std::memcpy(&half, element + 2 * index, 2);
        value = HalfToFloat(half);
        return true;
    }
    case kVertexFormatUNorm8: value = float(element[index]) / 255.0f; return true;
    // The factor is about 1/127, so 127 reads as 1.0 and -127 as -1.0, while -128 comes out
    // slightly below -1.
    case kVertexFormatSNorm8: value = float(int8_t(element[index])) * 0.007874016f; return true;
    default: return false;
    }
}

// Float16 has no case here and would write nothing; LayoutCanConvert keeps it from being a
// conversion target.
void LayoutWriteComponent(uint8_t format, uint8_t* element, int index, float value)
{
    switch (format)
    {
    case kVertexFormatFloat32: std::memcpy(element + 4 * index, &value, 4); break;
    case kVertexFormatUNorm8:
        // Clamping comes before the cast so that the result fits a byte. Adding 0.5 rounds to
        // nearest: 0.5 gives 127.5 + 0.5 = 128.
        element[index] = value < 0.0f ? 0 : value > 1.0f ? 255 : uint8_t(int(value * 255.0f + 0.5f));
        break;
    // The floor makes negative values round to nearest as well: -0.7 gives -88.9 + 0.5 = -88.4 and
    // is stored as -89, where a plain cast would give -88.
    case kVertexFormatSNorm8:
        // Below -1 stores the normalised -1 (-127), as the edge values of the format read back.
        element[index] = uint8_t(int8_t(value < -1.0f ? -127 : value > 1.0f ? 127 : int(std::floor(value * 127.0f + 0.5f))));
        break;
    default: break;
    }
}

/// Whether a channel of `from` can be converted to `to` (same formats copy raw).
bool LayoutCanConvert(uint8_t from, uint8_t to)
{
    // One side of a conversion is always Float32, so UNorm8 to SNorm8 is refused. Equal formats
    // also give false, which is why CopyChannels deals with them before asking.
    if (to == kVertexFormatFloat32)
        return from == kVertexFormatFloat16 || from == kVertexFormatUNorm8 || from == kVertexFormatSNorm8;
    return from == kVertexFormatFloat32 && (to == kVertexFormatUNorm8 || to == kVertexFormatSNorm8);
}
} // namespace

size_t GetVertexFormatSize(uint32_t format)
{
    return format < uint32_t(kVertexFormatCount) ? kVertexFormatSizes[format] : 0;
}

// Channels are packed in index order without padding. With the default formats, mask 0x0B puts the
// position at 0, the normal at 12 and the first texture coordinate at 24, and returns 32.
uint32_t BuildVertexChannelLayout(uint32_t mask, const VertexChannelFormats& formats,
                                  ChannelInfo channels[kShaderChannelCount])
{
    uint32_t offset = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if ((mask & (1u << i)) == 0)
            continue;
        channels[i] = ChannelInfo{0, uint8_t(offset), formats[i].format, formats[i].dimension};
        offset += uint32_t(GetVertexFormatSize(formats[i].format) * formats[i].dimension);
    }
    return offset;
}

uint32_t BuildMergedVertexChannelLayout(uint32_t primaryMask, const VertexChannelFormats& primary,
                                        uint32_t secondaryMask, const VertexChannelFormats& secondary,
                                        ChannelInfo channels[kShaderChannelCount])
{
    VertexChannelFormats merged;
    // A channel in neither mask also picks up the secondary format here, but the combined mask
    // below skips it.
    for (int i = 0; i < kShaderChannelCount; ++i)
        merged[i] = (primaryMask & (1u << i)) != 0 ? primary[i] : secondary[i];
    return BuildVertexChannelLayout(primaryMask | secondaryMask, merged, channels);
}

uint32_t CalculateChannelOffsets(uint32_t mask, const VertexChannelFormats& formats, uint8_t* offsets)
{
    uint32_t offset = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if ((mask & (1u << i)) == 0)
            continue;
        // Entries of channels outside the mask are not written, so the caller must not read them
        // unless it set them itself.
        if (offsets != nullptr)
            offsets[i] = uint8_t(offset);
        offset += uint32_t(GetVertexFormatSize(formats[i].format) * formats[i].dimension);
    }
    return offset;
}

void GetChannelFormats(const ChannelInfo channels[kShaderChannelCount], VertexChannelFormats& formats)
{
    // Absent channels are carried over with their dimension of 0, so the table keeps one entry per
    // channel.
    for (int i = 0; i < kShaderChannelCount; ++i)
        formats[i] = VertexChannelFormat{channels[i].format, channels[i].dimension};
}

void GetStreamChannelMasks(const StreamInfo streams[kMaxVertexStreams], VertexStreamMasks& masks)
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        masks[s] = streams[s].channelMask;
}

// The caller must make sure that both buffers hold `vertexCount` vertices in their layouts and do
// not overlap, since the raw path uses memcpy. Channels may sit in different streams, offsets and
// strides on the two sides.
void CopyChannels(uint32_t vertexCount, uint32_t mask, const StreamInfo sourceStreams[kMaxVertexStreams],
                  const ChannelInfo sourceChannels[kShaderChannelCount], const uint8_t* sourceData,
                  const StreamInfo destinationStreams[kMaxVertexStreams],
                  const ChannelInfo destinationChannels[kShaderChannelCount], uint8_t* destinationData)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destinationChannels[c];
        // The stream number indexes the stream tables below, so a channel with one out of range is
        // skipped.
        if (from.stream >= kMaxVertexStreams || to.stream >= kMaxVertexStreams)
            continue;
        const size_t sourceStride = sourceStreams[from.stream].stride;
        const size_t destinationStride = destinationStreams[to.stream].stride;
        const uint8_t* source = sourceData + sourceStreams[from.stream].offset + from.offset;
        uint8_t* destination = destinationData + destinationStreams[to.stream].offset + to.offset;
        const size_t sourceBytes = GetChannelByteSize(from);
        const size_t destinationBytes = GetChannelByteSize(to);
        if (from.format == to.format)
        {
            // The narrower element decides how much is copied, and the rest of a wider destination
            // is cleared: Float32 x2 to x3 copies 8 bytes and zeroes 4. When the destination is
            // not wider, the cleared length is 0.
            const size_t copied = std::min(sourceBytes, destinationBytes);
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                std::memcpy(destination + v * destinationStride, source + v * sourceStride, copied);
                std::memset(destination + v * destinationStride + copied, 0, destinationBytes - copied);
            }
            continue;
        }
        if (!LayoutCanConvert(from.format, to.format))
        {
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        // Components beyond this count exist on one side only: extra source ones are dropped, and
        // extra destination ones get the default.
        const int common = std::min(from.dimension, to.dimension);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            const uint8_t* in = source + v * sourceStride;
            uint8_t* out = destination + v * destinationStride;
            for (int k = 0; k < to.dimension; ++k)
            {
                // The default is set first and replaced only when the source has the component, so
                // an SNorm8 x3 position converted to Float32 x4 gets w = 1.
                float value = LayoutDefaultComponent(c, k);
                if (k < common)
                    LayoutReadComponent(from.format, in, k, value);
                LayoutWriteComponent(to.format, out, k, value);
            }
        }
    }
}
