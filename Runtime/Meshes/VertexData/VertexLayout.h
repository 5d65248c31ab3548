// Vertex channel layouts: the shader channels and vertex formats, the (format, dimension) tables, and the free
// functions that lay channels out in one stream and copy or convert vertex data between two layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"

/// The eight shader channels, in layout order.
enum ShaderChannel : int
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
};

/// Storage formats of one vertex component.
enum VertexFormat : uint8_t
{
    kVertexFormatFloat32 = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatUNorm8 = 2,
    kVertexFormatSNorm8 = 3,
};
inline constexpr int kVertexFormatCount = 4;
inline constexpr int kMaxVertexStreams = 4;
inline constexpr uint32_t kAllShaderChannelsMask = 0xFF;

/// A channel's storage: format and component count (0: absent).
struct VertexChannelFormat
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};
using VertexChannelFormats = VertexChannelFormat[kShaderChannelCount];
using VertexStreamMasks = uint32_t[kMaxVertexStreams];

/// The default (format, dimension) of each channel.
extern const VertexChannelFormats kDefaultVertexChannelFormats;
/// Every channel in stream 0.
extern const VertexStreamMasks kSingleVertexStreamMasks;
/// Position, normal and tangent in stream 0; colour and texture coordinates in stream 1.
extern const VertexStreamMasks kSplitVertexStreamMasks;

/// One stream of a layout: its channels, byte offset in the data and the bytes of one vertex.
struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
    uint8_t padding[3] = {0, 0, 0};

    bool operator==(const StreamInfo& other) const
    {
        return channelMask == other.channelMask && offset == other.offset && stride == other.stride;
    }
};
static_assert(sizeof(StreamInfo) == 12, "streams are compared as raw bytes");

/// Bytes of one component; 0 for a code outside the table.
size_t GetVertexFormatSize(uint32_t format);
/// Bytes of one channel element.
inline size_t GetChannelByteSize(const ChannelInfo& channel)
{
    return GetVertexFormatSize(channel.format) * channel.dimension;
}

/// Lays the channels of `mask` out one after another in stream 0 (records outside the mask are not written);
/// the stride.
uint32_t BuildVertexChannelLayout(uint32_t mask, const VertexChannelFormats& formats,
                                  ChannelInfo channels[kShaderChannelCount]);
/// The same over both masks; a channel of the primary mask takes the primary format.
uint32_t BuildMergedVertexChannelLayout(uint32_t primaryMask, const VertexChannelFormats& primary,
                                        uint32_t secondaryMask, const VertexChannelFormats& secondary,
                                        ChannelInfo channels[kShaderChannelCount]);
/// The running offset of each channel of `mask` (when `offsets` is given); the stride.
uint32_t CalculateChannelOffsets(uint32_t mask, const VertexChannelFormats& formats, uint8_t* offsets = nullptr);
void GetChannelFormats(const ChannelInfo channels[kShaderChannelCount], VertexChannelFormats& formats);
void GetStreamChannelMasks(const StreamInfo streams[kMaxVertexStreams], VertexStreamMasks& masks);

/// Copies the channels of `mask` for `vertexCount` vertices from one layout to another, converting formats
/// where they differ; an unsupported pair logs "Unsupported conversion of vertex formats" once and leaves that
/// channel's destination bytes as they were.
void CopyChannels(uint32_t vertexCount, uint32_t mask, const StreamInfo sourceStreams[kMaxVertexStreams],
                  const ChannelInfo sourceChannels[kShaderChannelCount], const uint8_t* sourceData,
                  const StreamInfo destinationStreams[kMaxVertexStreams],
                  const ChannelInfo destinationChannels[kShaderChannelCount], uint8_t* destinationData);
