/*
 * Collects vertices in a writable chunk of one vertex buffer and draws the chunk when it is full
 * or when End is called. Begin opens a chunk, the attribute calls change the current vertex,
 * Vertex copies that into the chunk, and DrawChunk closes the write and issues the draw. A
 * non-null m_Write is the shared sign that a primitive is open, so vertices sent outside Begin and
 * End are dropped. The shapes at the end take the same path through the device's immediate calls.
 */
#include "Runtime/Gfx/Core/Immediate/ImmediateModeContext.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"

namespace
{
constexpr uint32_t kVertexBytes = sizeof(ImmediateVertex);

// Counts whole primitives and ignores leftover vertices: 7 vertices make 2 triangles, 5 strip
// triangles or 1 quad. DrawChunk uses the result to skip a draw that would show nothing.
int PrimitiveCount(GfxPrimitiveType type, uint32_t vertices)
{
    const int n = int(vertices);
    switch (type)
    {
    case kPrimitiveTriangles: return n / 3;
    case kPrimitiveTriangleStrip: return n > 2 ? n - 2 : 0;
    case kPrimitiveQuads: return n / 4;
    case kPrimitiveLines: return n / 2;
    case kPrimitiveLineStrip: return n > 1 ? n - 1 : 0;
    default: return n;
    }
}
} // namespace

ImmediateModeContext::ImmediateModeContext(GfxDevice& device) : m_Device(device)
{
    // Byte offsets of the ImmediateVertex members: position 0, normal 12, colour 24, then the four
    // texture coordinates from 40 in steps of 12. They must change together with the struct.
    // Channel 2, the colour, is the one with four components.
    const uint8_t offsets[7] = {0, 12, 24, 40, 52, 64, 76};
    for (int c = 0; c < 7; ++c)
        m_Layout.channels[c] = ChannelInfo{0, offsets[c], 0, uint8_t(c == 2 ? 4 : 3)};
    const bool generic = GetGraphicsCaps().immediateUsesGenericAttributes;
    // Without generic attributes, channels 1 and 2 swap places, so the normal goes to target 2 and
    // the colour to target 1. With them, channel c goes to 12 + c, so channel 6 goes to 18.
    const int targets[7] = {0, 2, 1, 4, 5, 6, 7};
    for (int c = 0; c < 7; ++c)
        m_DefaultChannels.Bind(c, generic ? 12 + c : targets[c]);
    Reset();
}

void ImmediateModeContext::ReleaseBuffers()
{
    m_Device.DeleteBuffer(m_VertexBuffer);
    m_Device.DeleteBuffer(m_QuadIndices);
    // The nulls make Begin and DrawChunk create the buffers again if the context is used after
    // this.
    m_VertexBuffer = nullptr;
    m_QuadIndices = nullptr;
}

void ImmediateModeContext::Reset()
{
    m_Current = ImmediateVertex{};
    for (float& c : m_Current.color)
        c = 1.0f;
}

bool ImmediateModeContext::OpenChunk()
{
    // The whole chunk is opened, because the number of vertices is not known yet; DrawChunk later
    // passes the bytes really written. A null result leaves the primitive closed, and Vertex then
    // does nothing.
    m_Write = static_cast<ImmediateVertex*>(m_Device.BeginBufferWrite(m_VertexBuffer, 0, kChunkVertices * kVertexBytes));
    m_Count = 0;
    return m_Write != nullptr;
}

void ImmediateModeContext::Begin(GfxPrimitiveType type, const VertexChannelMap* channels)
{
    if (m_Write != nullptr)
        return;
    if (m_VertexBuffer == nullptr)
    {
        // Created on first use with room for one full chunk, 768 * 88 = 67584 bytes, and then
        // reused for later primitives.
        m_VertexBuffer = m_Device.CreateVertexBuffer();
        m_Device.UpdateBuffer(m_VertexBuffer, 1, 1, kChunkVertices * kVertexBytes, nullptr, 0);
    }
    // The map is copied, so the caller's object need not live until End.
    m_Channels = channels != nullptr ? *channels : m_DefaultChannels;
    m_Primitive = type;
    OpenChunk();
    // Attributes set before Begin do not reach the primitive; they have to be set between Begin
    // and the vertices they apply to.
    Reset();
}

void ImmediateModeContext::Vertex(float x, float y, float z)
{
    if (m_Write == nullptr)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    m_Write[m_Count] = m_Current;
    ++m_Count;
    // When the count reaches 767, this keeps vertex 766, the last but one of the full chunk.
    // Together with vertex 767 it starts the next chunk, so triangle 766, 767, 768 is still drawn.
    // As 766 is even, that triangle keeps its winding as the first of the new strip.
    if (m_Count == kChunkVertices - 1 && m_Primitive == kPrimitiveTriangleStrip)
        m_Saved = m_Write[m_Count - 1];
    if (m_Count < kChunkVertices)
        return;
    // A full chunk: draw it and go on in a new one. Strips carry their last vertices over so that no triangle
    // or segment between the chunks is lost.
    const ImmediateVertex last = m_Write[m_Count - 1];
    // DrawChunk ends the write and clears m_Write, so the last vertex had to be copied out before
    // this call.
    DrawChunk();
    // If no new chunk can be opened, the primitive is closed and its remaining vertices are
    // dropped until the next Begin.
    if (!OpenChunk())
        return;
    // Only strips need vertices carried over: 768 is a multiple of 2, 3 and 4, so separate lines,
    // triangles and quads end exactly at the chunk's edge.
    if (m_Primitive == kPrimitiveTriangleStrip)
    {
        m_Write[0] = m_Saved;
        m_Write[1] = last;
        m_Count = 2;
    }
    else if (m_Primitive == kPrimitiveLineStrip)
    {
        m_Write[0] = last;
        m_Count = 1;
    }
}

void ImmediateModeContext::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeContext::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeContext::TexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        TexCoord(unit, x, y, z);
}

void ImmediateModeContext::TexCoord(int unit, float x, float y, float z)
{
    // Negative units are ignored too, which keeps the write inside texCoords.
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeContext::End()
{
    if (m_Write != nullptr)
        DrawChunk();
}

void ImmediateModeContext::DrawChunk()
{
    const uint32_t count = m_Count;
    // The write is ended before the early return below, so the buffer does not stay open when
    // there is nothing to draw.
    m_Device.EndBufferWrite(m_VertexBuffer, size_t(count) * kVertexBytes);
    m_Write = nullptr;
    m_Count = 0;
    if (PrimitiveCount(m_Primitive, count) == 0)
        return;
    DrawBuffersRange range;
    range.topology = uint32_t(m_Primitive);
    range.vertexCount = count;
    GfxBuffer* indices = nullptr;
    // Devices without native quads draw each quad as two indexed triangles.
    if (m_Primitive == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        if (m_QuadIndices == nullptr)
        {
            std::vector<uint16_t> pattern;
            pattern.reserve(kQuadIndexCount);
            // The pattern covers a full chunk once, 192 quads with 1152 indices, and shorter
            // chunks use its beginning. Quad 1 gets 5, 6, 4 and 6, 7, 4. The highest index is 767,
            // which fits in 16 bits.
            for (uint16_t k = 0; k < kChunkVertices / 4; ++k)
                for (uint16_t v : {1, 2, 0, 2, 3, 0})
                    pattern.push_back(uint16_t(4 * k + v));
            m_QuadIndices = m_Device.CreateIndexBuffer();
            m_Device.UpdateBuffer(m_QuadIndices, 0, 1, pattern.size() * sizeof(uint16_t), pattern.data(), 0);
        }
        indices = m_QuadIndices;
        range.topology = kPrimitiveTriangles;
        // The division comes first so that an incomplete quad is left out: 10 vertices give 10 / 4
        // * 6 = 12 indices, and the last two vertices are not used.
        range.indexCount = count / 4 * 6;
    }
    // Starts zeroed, so a channel that the map does not read keeps dimension 0 and counts as
    // absent. The zeros also keep equal layouts equal in every byte, as the declaration cache
    // requires.
    VertexChannelsInfo layout{};
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_Channels.sourceMask & (1u << c)) != 0)
            layout.channels[c] = m_Layout.channels[c];
    const VertexStreamSource stream{m_VertexBuffer, kVertexBytes};
    m_Device.DrawFromBuffers(indices, &stream, 1, &range, 1, m_Device.GetVertexDeclaration(layout), m_Channels);
}

void DrawImmediateShapeWith(GfxDevice& device, int shape, float x, float y, float z, float size)
{
    if (shape == 0)
    {
        // The size is half an edge: with size 1 the cube reaches from -1 to +1 around the centre
        // on each axis.
        const float s = size;
        const float corners[24][3] = {
            {+s, -s, -s}, {-s, -s, -s}, {-s, +s, -s}, {+s, +s, -s}, // -z
            {-s, -s, +s}, {+s, -s, +s}, {+s, +s, +s}, {-s, +s, +s}, // +z
            {-s, +s, -s}, {-s, -s, -s}, {-s, -s, +s}, {-s, +s, +s}, // -x
            {+s, -s, -s}, {+s, +s, -s}, {+s, +s, +s}, {+s, -s, +s}, // +x
            {-s, -s, -s}, {+s, -s, -s}, {+s, -s, +s}, {-s, -s, +s}, // -y
            {+s, +s, -s}, {-s, +s, -s}, {-s, +s, +s}, {+s, +s, +s}, // +y
        };
        device.ImmediateBegin(kPrimitiveQuads, nullptr);
        for (const auto& c : corners)
            device.ImmediateVertex(x + c[0], y + c[1], z + c[2]);
        device.ImmediateEnd();
        return;
    }
    if (shape == 1)
    {
        // A regular dodecahedron around the centre: its 20 corners on the sphere of the circumradius, each
        // pentagon a fan of three triangles.
        const float radius = 1.258408f * size;
        // With the golden ratio phi, a is about 0.577, b 0.357 and c 0.934. Both 3 * a * a and b *
        // b + c * c equal 1, so all the corners in v lie on the unit sphere and radius alone sets
        // the scale.
        const float phi = (1.0f + std::sqrt(5.0f)) * 0.5f;
        const float a = 1.0f / std::sqrt(3.0f);
        const float b = a / phi;
        const float c = a * phi;
        const float v[20][3] = {{a, a, a},   {a, a, -a},  {a, -a, a},  {a, -a, -a}, {-a, a, a},
                                {-a, a, -a}, {-a, -a, a}, {-a, -a, -a}, {0, b, c},   {0, b, -c},
                                {0, -b, c},  {0, -b, -c}, {b, c, 0},   {b, -c, 0},  {-b, c, 0},
                                {-b, -c, 0}, {c, 0, b},   {c, 0, -b},  {-c, 0, b},  {-c, 0, -b}};
        const int faces[12][5] = {{0, 8, 10, 2, 16},  {0, 16, 17, 1, 12}, {0, 12, 14, 4, 8},  {1, 17, 3, 11, 9},
                                  {1, 9, 5, 14, 12},  {2, 10, 6, 15, 13}, {2, 13, 3, 17, 16}, {3, 13, 15, 7, 11},
                                  {4, 14, 5, 19, 18}, {4, 18, 6, 10, 8},  {5, 9, 11, 7, 19},  {6, 18, 19, 7, 15}};
        device.ImmediateBegin(kPrimitiveTriangles, nullptr);
        // Each pentagon is fanned from its first corner: {0, 8, 10, 2, 16} gives triangles 0, 8,
        // 10, then 0, 10, 2, then 0, 2, 16. The 12 faces emit 108 vertices, which fit in one
        // chunk.
        for (const auto& face : faces)
            for (int t = 0; t < 3; ++t)
                for (int corner : {face[0], face[t + 1], face[t + 2]})
                    device.ImmediateVertex(x + radius * v[corner][0], y + radius * v[corner][1],
                                           z + radius * v[corner][2]);
        device.ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}
