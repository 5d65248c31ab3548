// Mesh vertex formats: one format per distinct channel layout, each caching the device vertex declarations it
// made per requested channel set; missing texture coordinates repeat an earlier one and channels the device
// requires come from its default streams.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"

class GfxDevice;

/// The buffers of one draw: index buffer, vertex streams (the geometry's own, then default streams) and the
/// declaration.
struct MeshBuffers
{
    static constexpr int kMaxStreams = 6;
    GfxBuffer* indexBuffer = nullptr;
    VertexStreamSource streams[kMaxStreams];
    int streamCount = 0;
    VertexDeclaration* declaration = nullptr;
};

class MeshVertexFormat
{
public:
    MeshVertexFormat(int32_t id, const VertexChannelsInfo& layout);

    int32_t GetID() const { return m_ID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelsInfo& GetLayout() const { return m_Layout; }
    /// 1 + the largest stream of a present channel (1 when none).
    int GetStreamCount() const;
    void SetUseRealDevice(bool useRealDevice) { m_UseRealDevice = useRealDevice; }
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }

    /// The device declaration for the channels `requested` with `second`'s channels over this format's. The
    /// declaration's channels are cached per (requested channels, second format); the declaration itself is
    /// the device's (its cache is keyed by layout), so a device made anew never sees one of an earlier device.
    VertexDeclaration* GetVertexDeclaration(uint32_t requested, const MeshVertexFormat* second);
    /// The channels of that declaration: missing texture coordinates reuse the last present one, required
    /// channels come from default streams numbered after the formats' own streams.
    void BuildDeclarationChannels(uint32_t requested, const MeshVertexFormat* second, VertexChannelsInfo& out) const;

private:
    int32_t m_ID;
    uint32_t m_AvailableChannels = 0;
    VertexChannelsInfo m_Layout;
    std::vector<std::pair<uint64_t, VertexChannelsInfo>> m_Declarations; ///< sorted by key
    bool m_UseRealDevice = false;
};

/// The process-wide formats by channel layout.
class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    /// The format of exactly this layout, made on first request (IDs 1, 2, ... in creation order).
    MeshVertexFormat* GetMeshVertexFormat(const VertexChannelsInfo& layout);
    /// The format of the default single-stream layout of `channels`.
    MeshVertexFormat* GetMeshVertexFormatForChannels(uint32_t channels);

private:
    std::map<VertexChannelsInfo, MeshVertexFormat*> m_Formats;
    int32_t m_LastID = 0;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();

/// Appends the device's default streams for the channels `requested` needs, `available` lacks and the device
/// requires, one per kind (0 colour and texture coordinates, 1 normal and tangent), sized for `vertexCount`.
void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requested,
                             uint32_t available);
