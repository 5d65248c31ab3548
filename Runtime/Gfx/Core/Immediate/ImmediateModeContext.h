// ImmediateModeContext: vertices emitted one at a time (begin, attributes, end) gathered into the device's own
// vertex buffer in chunks of 768 and drawn from it; and the immediate shapes drawn through it.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"

class GfxDevice;

/// The vertex every immediate call writes: position, normal, colour, four texture coordinates (88 bytes).
struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88, "an immediate vertex is 88 bytes");

class ImmediateModeContext
{
public:
    static constexpr uint32_t kChunkVertices = 768;
    static constexpr uint32_t kQuadIndexCount = kChunkVertices / 4 * 6;

    explicit ImmediateModeContext(GfxDevice& device);
    ImmediateModeContext(const ImmediateModeContext&) = delete;
    ImmediateModeContext& operator=(const ImmediateModeContext&) = delete;

    /// Opens a primitive with `channels` (the default map when null); ignored while one is open.
    void Begin(GfxPrimitiveType type, const VertexChannelMap* channels);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    /// Units above 3 change nothing.
    void TexCoord(int unit, float x, float y, float z);
    /// Draws what the open primitive holds.
    void End();
    /// The current vertex back to zeros with a white colour.
    void Reset();
    /// Deletes the device buffers (before the device's API goes away).
    void ReleaseBuffers();

    bool IsOpen() const { return m_Write != nullptr; }

private:
    bool OpenChunk();
    void DrawChunk();

    GfxDevice& m_Device;
    VertexChannelMap m_Channels;
    VertexChannelMap m_DefaultChannels;
    VertexChannelsInfo m_Layout{};
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_QuadIndices = nullptr;
    ImmediateVertex* m_Write = nullptr;
    ImmediateVertex m_Current{};
    ImmediateVertex m_Saved{};
    uint32_t m_Count = 0;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
};

/// Shape 0 a cube, shape 1 a dodecahedron through `device`'s immediate mode; any other logs
/// "Unknown ImmediateShape".
void DrawImmediateShapeWith(GfxDevice& device, int shape, float x, float y, float z, float size);
