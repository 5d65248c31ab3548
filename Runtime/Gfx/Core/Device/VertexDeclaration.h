// Vertex layouts and the per-device cache that makes one declaration object per distinct layout, the vertex
// streams and the index ranges of a draw from buffers.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"

class GfxBuffer;

/// One channel of a layout: stream, byte offset in a vertex, vertex format, component count (0 absent).
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;
};

/// The eight channels of a layout (32 bytes); equal layouts are equal in every byte.
struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];

    bool operator<(const VertexChannelsInfo& other) const { return std::memcmp(this, &other, sizeof(*this)) < 0; }
};
static_assert(sizeof(VertexChannelsInfo) == 32, "a layout is compared as 32 bytes");

/// A device's declaration of one layout.
class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};

/// One declaration per distinct layout, kept until Clear; used on the thread that owns the device.
class VertexDeclarationCache
{
public:
    virtual ~VertexDeclarationCache() = default;
    /// The same object for byte-equal layouts for the cache's whole life.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& layout);
    /// Destroys every declaration; the cache may be used again.
    void Clear();
    size_t Size() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    std::map<VertexChannelsInfo, VertexDeclaration*> m_Declarations;
};

/// One vertex stream of a draw.
struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

/// One range of a draw from buffers.
struct DrawBuffersRange
{
    uint32_t topology = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 1;
};
static_assert(sizeof(DrawBuffersRange) == 28, "a draw range is 28 bytes");
