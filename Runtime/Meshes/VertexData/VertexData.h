// VertexData: a mesh's vertices in the byte layout handed to the device: up to eight channels, each with its
// own format and dimension, interleaved in up to four streams of one 32-byte aligned, zero-filled buffer with
// 16 bytes of slack after the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Meshes/VertexData/VertexLayout.h"

/// A strided pointer into one channel.
template <class T> struct StrideIterator
{
    T* pointer = nullptr;
    size_t stride = 1;

    T& operator*() const { return *pointer; }
    T& operator[](size_t index) const
    {
        return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pointer) + index * stride);
    }
};

class VertexData
{
public:
    VertexData() = default;
    /// A copy reduced to the channels of `mask` (within the source's), same streams and formats.
    VertexData(const VertexData& source, uint32_t mask);
    VertexData(const VertexData& source) : VertexData(source, source.m_CurrentChannels) {}
    VertexData& operator=(const VertexData&) = delete;
    ~VertexData();

    /// Computes the layout for `vertexCount` vertices with `addChannels` (taking `formats`) added and
    /// `removeChannels` removed; the buffer is not touched.
    void UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                       const VertexStreamMasks& streams, const VertexChannelFormats& formats);
    /// The new layout and a buffer for it, keeping the data of the channels that stay.
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexStreamMasks& streams,
                const VertexChannelFormats& formats);
    void Swap(VertexData& other);
    void Deallocate();
    /// 0xFF bytes for the colour channel, zero bytes for the others, over the vertices and channels given.
    void FillDefaultChannelValues(uint32_t firstVertex, uint32_t vertexCount, uint32_t mask);
    /// Reverses the bytes of every Float32 and Float16 component.
    void SwapEndianness();
    /// Makes this (empty) object describe an outside array (not owned) of one channel in stream 0;
    /// `formatAndDimension` = format | dimension << 8.
    void WrapArray(void* data, uint32_t vertexCount, int channel, uint32_t formatAndDimension);

    /// {null, 1} for channel -1, no buffer or an absent channel.
    template <class T> StrideIterator<T> GetChannelIterator(int channel, uint32_t firstVertex = 0) const
    {
        if (channel < 0 || channel >= kShaderChannelCount || m_Data == nullptr || !HasChannel(channel))
            return {};
        const ChannelInfo& info = m_Channels[channel];
        const StreamInfo& stream = m_Streams[info.stream];
        return {reinterpret_cast<T*>(m_Data + stream.offset + info.offset + size_t(firstVertex) * stream.stride),
                stream.stride};
    }

    bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    size_t GetVertexSize() const { return size_t(m_VertexSize); }
    uint8_t* GetDataPtr() { return m_Data; }
    const uint8_t* GetDataPtr() const { return m_Data; }
    /// The layout's eight channel records as one 32-byte value.
    const VertexChannelsInfo& GetChannelLayout() const { return *reinterpret_cast<const VertexChannelsInfo*>(m_Channels); }

    /// The layout rebuild after a read: `records` holds the stored channel records. False (logged) when the
    /// records or the stored data size do not describe a usable layout; the layout is then empty.
    bool RebuildLayoutAfterRead(const std::vector<ChannelInfo>& records, uint32_t storedDataSize);
    /// Replaces the buffer with a zeroed one of `bytes` plus the slack (the read then fills it).
    uint8_t* AllocateForRead(uint32_t bytes);

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    static uint8_t* AllocateBuffer(size_t dataSize);
    static void FreeBuffer(uint8_t* data);
    void ClearLayout();

    ChannelInfo m_Channels[kShaderChannelCount]{};
    StreamInfo m_Streams[kMaxVertexStreams]{};
    uint64_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_OwnsData = true;
};

/// CopyChannels between two VertexData.
void CopyVertexDataChannels(uint32_t vertexCount, uint32_t mask, const VertexData& source, VertexData& destination);
