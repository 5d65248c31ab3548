/*
 * Computes where each channel of a mesh's vertices lies in one shared buffer, and keeps that
 * buffer in step as channels or vertex counts change. UpdateStreams is the centre: the reducing
 * copy, Resize and the rebuild after a read go through it, and it writes only the layout, so its
 * callers must allocate, copy or free the bytes themselves. Moving data between two layouts is
 * left to CopyChannels. A flag beside the pointer tells whether the buffer is owned, and
 * Deallocate obeys it. When reading, the mask and vertex count must be loaded first, then the
 * layout is rebuilt, and only then is the buffer allocated.
 */
#include "Runtime/Meshes/VertexData/VertexData.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr size_t kVertexDataAlignment = 32;
constexpr size_t kVertexDataSlack = 16;

// Rounds up to the next multiple of 16: 120 + 15 = 135, and clearing the low four bits gives 128,
// while 128 stays 128.
uint32_t VertexDataAlign16(uint64_t value)
{
    return uint32_t((value + 15) & ~uint64_t(15));
}

void VertexDataSwapBytes(uint8_t* bytes, size_t size)
{
    std::reverse(bytes, bytes + size);
}
} // namespace

uint8_t* VertexData::AllocateBuffer(size_t dataSize)
{
    // The slack is allocated and cleared but not counted in m_DataSize, so code that resizes the
    // buffer has to add it again.
    const size_t bytes = dataSize + kVertexDataSlack;
    auto* data = static_cast<uint8_t*>(
        AllocateLabelled(bytes, kVertexDataAlignment, kMemVertexData, kAllocateOptionNone, __FILE__, __LINE__));
    if (data != nullptr)
        std::memset(data, 0, bytes);
    return data;
}

void VertexData::FreeBuffer(uint8_t* data)
{
    FreeLabelled(data, kMemVertexData);
}

VertexData::VertexData(const VertexData& source, uint32_t mask)
{
    // Channels the source lacks are dropped here, so the copy below never looks for data that does
    // not exist.
    mask &= source.m_CurrentChannels;
    VertexChannelFormats formats;
    GetChannelFormats(source.m_Channels, formats);
    VertexStreamMasks streams;
    GetStreamChannelMasks(source.m_Streams, streams);
    // This object has no channels yet, so passing the mask as the added channels makes each of
    // them take the source's format. Strides shrink to the channels kept, and stream offsets are
    // worked out afresh.
    UpdateStreams(source.m_VertexCount, mask, 0, streams, formats);
    if (m_VertexCount == 0 || source.m_Data == nullptr)
        return;
    m_Data = AllocateBuffer(m_DataSize);
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, mask, source.m_Streams, source.m_Channels, source.m_Data, m_Streams, m_Channels,
                     m_Data);
}

VertexData::~VertexData()
{
    Deallocate();
}

// Frees the buffer only when it is owned; an array taken by WrapArray is just forgotten. The
// layout, vertex count and data size stay as they were, so callers that want an empty object must
// reset those too.
void VertexData::Deallocate()
{
    if (m_OwnsData)
        FreeBuffer(m_Data);
    m_Data = nullptr;
    // Back to owning, because the next buffer stored in m_Data normally comes from AllocateBuffer.
    m_OwnsData = true;
}

// Leaves the buffer and m_VertexCount alone; callers handle those themselves.
void VertexData::ClearLayout()
{
    std::fill(std::begin(m_Channels), std::end(m_Channels), ChannelInfo{});
    std::fill(std::begin(m_Streams), std::end(m_Streams), StreamInfo{});
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_DataSize = 0;
}

// Streams are laid one after another and channels are interleaved inside a stream in channel
// order. For 3 vertices with the default formats and the split masks, stream 0 has stride 12 + 12
// + 16 = 40 and ends at 120, stream 1 starts at 128 with stride 4 + 4 * 8 = 36, and m_DataSize
// becomes 128 + 108 = 236.
void VertexData::UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                               const VertexStreamMasks& streams, const VertexChannelFormats& formats)
{
    // Removal is applied before addition, so a channel named in both masks ends up present, with
    // the format given for it.
    const uint32_t channels = ((m_CurrentChannels & ~removeChannels) | addChannels) & kAllShaderChannelsMask;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo{};
        const uint32_t mask = channels & streams[s];
        if (mask == 0)
            continue;
        // The mask is rebuilt from what was actually placed: a requested channel that no entry of
        // `streams` names is dropped.
        m_CurrentChannels |= mask;
        stream.channelMask = mask;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = uint8_t(s);
            // A byte is enough while dimensions stay at 4 or less: eight channels of four Float32
            // components take 128 bytes.
            channel.offset = uint8_t(stride);
            // A channel that merely stays keeps its own format and dimension and ignores
            // `formats`; only its stream and offset may move.
            if ((addChannels & (1u << c)) != 0)
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            stride += uint32_t(GetChannelByteSize(channel));
        }
        stream.stride = uint8_t(stride);
        offset = VertexDataAlign16(offset);
        stream.offset = uint32_t(offset);
        m_VertexSize += stream.stride;
        offset += uint64_t(vertexCount) * stream.stride;
    }
    // Absent channels get zeroed records. The rebuild after a read takes a dimension of 0 as
    // absent, and Resize compares records as raw bytes, so stale values would mislead both.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo{};
    // Saturates: a size past 32 bits can never be backed by stored data and is refused by the read.
    m_DataSize = offset > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(offset);
}

// Switches the layout first, then brings the bytes along: either the buffer is reallocated in
// place, or a new one is filled channel by channel from the old layout.
void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexStreamMasks& streams, const VertexChannelFormats& formats)
{
    // UpdateStreams overwrites the members, yet the old bytes can only be found through the old
    // offsets and strides, so these are saved first.
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(m_Channels));
    std::memcpy(oldStreams, m_Streams, sizeof(m_Streams));
    const uint32_t oldCurrent = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;
    UpdateStreams(vertexCount, addChannels, removeChannels, streams, formats);

    // With no vertices the buffer goes, but the channels and formats just computed remain for a
    // later Resize.
    if (vertexCount == 0)
    {
        Deallocate();
        return;
    }
    // Stream offsets are part of the comparison. A single stream always starts at 0 and passes
    // when only the count changes; in the split example, going from 3 to 4 vertices moves stream 1
    // from 128 to 160, so the bytes cannot stay in place.
    const bool sameLayout = std::memcmp(oldChannels, m_Channels, sizeof(m_Channels)) == 0 &&
                            std::memcmp(oldStreams, m_Streams, sizeof(m_Streams)) == 0;
    if (m_Data != nullptr && m_OwnsData && sameLayout)
    {
        auto* data = static_cast<uint8_t*>(ReallocateLabelled(m_Data, size_t(m_DataSize) + kVertexDataSlack,
                                                              kVertexDataAlignment, kMemVertexData,
                                                              kAllocateOptionNone, __FILE__, __LINE__));
        if (data == nullptr)
            return;
        m_Data = data;
        // Clears from the old end of data through the new slack: growing from 96 to 120 bytes
        // clears bytes 96 to 135. The test keeps the unsigned length from wrapping when the buffer
        // shrinks by more than the slack.
        if (size_t(m_DataSize) + kVertexDataSlack > oldSize)
            std::memset(m_Data + oldSize, 0, size_t(m_DataSize) + kVertexDataSlack - oldSize);
        return;
    }
    // The new buffer starts zeroed, so added channels and extra vertices read as zero bytes. A
    // wrapped outside array also takes this path, since it must not be reallocated, and its
    // contents move into an owned buffer.
    uint8_t* data = AllocateBuffer(m_DataSize);
    if (m_Data != nullptr)
    {
        // Only channels present both before and after have something to copy. The old buffer is
        // the source, so it may be released only afterwards.
        if (data != nullptr)
            CopyChannels(std::min(oldCount, vertexCount), oldCurrent & m_CurrentChannels, oldStreams, oldChannels,
                         m_Data, m_Streams, m_Channels, data);
        Deallocate();
    }
    m_Data = data;
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    // Ownership has to travel with the pointer; otherwise one object would free an outside array
    // and the other would leak its buffer.
    std::swap(m_OwnsData, other.m_OwnsData);
}

void VertexData::FillDefaultChannelValues(uint32_t firstVertex, uint32_t vertexCount, uint32_t mask)
{
    if (m_Data == nullptr)
        return;
    // Clamps the range to the existing vertices: with 10 vertices, first 8 and count 5 become 2.
    // Testing firstVertex first keeps the subtraction from wrapping.
    vertexCount = firstVertex >= m_VertexCount ? 0 : std::min(vertexCount, m_VertexCount - firstVertex);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & m_CurrentChannels & (1u << c)) == 0)
            continue;
        const size_t bytes = GetChannelByteSize(m_Channels[c]);
        const StreamInfo& stream = m_Streams[m_Channels[c].stream];
        // In the default UNorm8 colour format, 0xFF in all four bytes reads as 1.0 in each
        // component.
        const int value = c == kShaderChannelColor ? 0xFF : 0;
        for (uint32_t v = firstVertex; v < firstVertex + vertexCount; ++v)
            std::memset(m_Data + stream.offset + m_Channels[c].offset + size_t(v) * stream.stride, value, bytes);
    }
}

void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            const ChannelInfo& channel = m_Channels[c];
            const size_t size = GetVertexFormatSize(channel.format);
            // One-byte components have no byte order.
            if (size < 2)
                continue;
            for (uint32_t v = 0; v < m_VertexCount; ++v)
            {
                uint8_t* element = m_Data + stream.offset + channel.offset + size_t(v) * stream.stride;
                // Each component is reversed by itself, so a Float32 position is three separate
                // groups of four bytes and x, y and z keep their order. A second call restores the
                // data.
                for (int k = 0; k < channel.dimension; ++k)
                    VertexDataSwapBytes(element + k * size, size);
            }
        }
    }
}

void VertexData::WrapArray(void* data, uint32_t vertexCount, int channel, uint32_t formatAndDimension)
{
    Deallocate();
    ClearLayout();
    // The old buffer and layout are already gone at this point, so a bad channel number leaves no
    // channels and no data.
    if (channel < 0 || channel >= kShaderChannelCount)
        return;
    ChannelInfo& info = m_Channels[channel];
    // For example, 0x0300 is Float32 with three components and gives a stride of 12, and 0x0402 is
    // UNorm8 with four and gives a stride of 4.
    info.format = uint8_t(formatAndDimension & 0xFF);
    info.dimension = uint8_t(formatAndDimension >> 8);
    const uint32_t bit = 1u << channel;
    m_CurrentChannels = bit;
    m_Streams[0].channelMask = bit;
    m_Streams[0].stride = uint8_t(GetChannelByteSize(info));
    m_VertexSize = m_Streams[0].stride;
    m_VertexCount = vertexCount;
    m_DataSize = vertexCount * m_Streams[0].stride;
    m_Data = static_cast<uint8_t*>(data);
    // Must follow the Deallocate above, which sets the flag back to true. From here on, Deallocate
    // and the destructor leave the caller's array alone, so it has to outlive its use through this
    // object.
    m_OwnsData = false;
}

uint8_t* VertexData::AllocateForRead(uint32_t bytes)
{
    Deallocate();
    m_Data = AllocateBuffer(bytes);
    return m_Data;
}

// Expects m_CurrentChannels and m_VertexCount to hold the values just read. Stored offsets are not
// used: they are computed again from streams, formats and dimensions. On success m_DataSize takes
// the stored size, which may be larger than the layout needs.
bool VertexData::RebuildLayoutAfterRead(const std::vector<ChannelInfo>& records, uint32_t storedDataSize)
{
    ChannelInfo channels[kShaderChannelCount]{};
    bool haveRecords = true;
    bool valid = true;
    switch (records.size())
    {
    // For example, a stored mask of 0x2F becomes 0x8F: bits 0 to 3 stay, and bit 5 moves to bit 7.
    case 0:
        // Six-channel data without records: the tangent was bit 5.
        m_CurrentChannels = (((m_CurrentChannels >> 5) << 7) & 0xFF) | (m_CurrentChannels & 0x1F);
        haveRecords = false;
        break;
    case 6:
        // The first five records keep their index, and the sixth is the tangent, now channel 7.
        // Channels 5 and 6 stay zeroed and so count as absent.
        std::copy(records.begin(), records.begin() + 5, channels);
        channels[kShaderChannelTangent] = records[5];
        // Offsets are derived from channel sizes, so a colour stored with dimension 1 would take
        // one byte instead of four and shift the channels after it in its stream.
        if (channels[kShaderChannelColor].format == kVertexFormatUNorm8 && channels[kShaderChannelColor].dimension != 0)
            channels[kShaderChannelColor].dimension = 4;
        break;
    case 8: std::copy(records.begin(), records.end(), channels); break;
    default:
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
        haveRecords = false;
        valid = false;
        break;
    }
    // Records hold bytes from the file: a dimension above 4, or a present channel in a stream or format
    // outside the tables, would index past the layout's tables.
    for (int c = 0; haveRecords && c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = channels[c];
        if (channel.dimension > 4 ||
            (channel.dimension != 0 && (channel.stream >= kMaxVertexStreams || channel.format >= kVertexFormatCount)))
        {
            ErrorString(FormatString("Vertex data channel %d has an invalid layout (stream %u, format %u, "
                                     "dimension %u).",
                                     c, channel.stream, channel.format, channel.dimension));
            m_CurrentChannels = 0;
            haveRecords = false;
            valid = false;
        }
    }
    if (haveRecords)
    {
        // Presence is taken from the records, not from the stored mask: a nonzero dimension puts
        // the channel into the mask of its stream.
        VertexStreamMasks streams = {0, 0, 0, 0};
        uint32_t present = 0;
        VertexChannelFormats formats;
        GetChannelFormats(channels, formats);
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (channels[c].dimension != 0)
            {
                streams[channels[c].stream] |= 1u << c;
                present |= 1u << c;
            }
        m_CurrentChannels = 0;
        UpdateStreams(m_VertexCount, present, ~present, streams, formats);
    }
    else
        UpdateStreams(m_VertexCount, m_CurrentChannels, ~m_CurrentChannels, kSingleVertexStreamMasks,
                      kDefaultVertexChannelFormats);
    // Channels are read in place as arrays of their components: a stream of odd-sized channels would leave a
    // float channel at an offset or stride its components cannot be read at.
    for (int c = 0; valid && c < kShaderChannelCount; ++c)
    {
        if (!HasChannel(c))
            continue;
        const ChannelInfo& channel = m_Channels[c];
        const StreamInfo& stream = m_Streams[channel.stream];
        const size_t component = GetVertexFormatSize(channel.format);
        // For example, a Float32 x3 position followed by an SNorm8 x3 normal has stride 15, so the
        // position of vertex 1 would start at byte 15, which is not a multiple of 4.
        if (component > 1 && ((stream.offset + channel.offset) % component != 0 || stream.stride % component != 0))
        {
            ErrorString(FormatString("Vertex data channel %d has an invalid layout (stream %u, format %u, "
                                     "dimension %u).",
                                     c, channel.stream, channel.format, channel.dimension));
            valid = false;
        }
    }
    // The channels are read through the computed layout, so the buffer must hold at least its size.
    if (valid && storedDataSize < m_DataSize)
    {
        ErrorString(FormatString("Vertex data of %u bytes is smaller than its layout of %u bytes.", storedDataSize,
                                 m_DataSize));
        valid = false;
    }
    if (!valid)
    {
        // A refused layout must not leave a mask or count that describes missing bytes. The buffer
        // itself is not released here; Transfer does that when this returns false.
        ClearLayout();
        m_VertexCount = 0;
    }
    else
        m_DataSize = storedDataSize;
    return valid;
}

void CopyVertexDataChannels(uint32_t vertexCount, uint32_t mask, const VertexData& source, VertexData& destination)
{
    if (source.GetDataPtr() == nullptr || destination.GetDataPtr() == nullptr)
        return;
    // CopyChannels does no bounds checks of its own, so the count is cut to what both sides hold
    // and the mask to channels both have. Other destination channels keep their bytes.
    vertexCount = std::min({vertexCount, source.GetVertexCount(), destination.GetVertexCount()});
    mask &= source.GetChannelMask() & destination.GetChannelMask();
    CopyChannels(vertexCount, mask, source.GetStreams(), source.GetChannels(), source.GetDataPtr(),
                 destination.GetStreams(), destination.GetChannels(), destination.GetDataPtr());
}
