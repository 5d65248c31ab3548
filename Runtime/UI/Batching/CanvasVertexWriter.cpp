// The vertex writer: every valid draw record's vertices transformed into canvas space, coloured and copied
// into the canvas vertex buffer, and its indices rebased onto its batch. It runs after the batch job, where
// the device runs its buffer writes, and gives back every mesh reference the build took.
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/VertexData/VertexData.h"
#include "Runtime/UI/Batching/CanvasBatchSet.h"
#include "Runtime/UI/Renderer/UIVertexStreams.h"

namespace Quarn::UI
{
namespace
{

/// The channel's iterator when it has the format the writer reads; an empty one otherwise.
template <class T>
StrideIterator<T> Channel(const VertexData& data, int channel, uint32_t firstVertex, uint8_t format, uint8_t dimension)
{
    // An empty iterator has a null pointer, which WriteRecord tests before each read to choose a
    // default value. The dimension is a minimum: a four-float channel also serves a request for
    // three floats.
    if (!data.HasChannel(channel))
        return {};
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != format || info.dimension < dimension)
        return {};
    return data.GetChannelIterator<T>(channel, firstVertex);
}

// `n` holds the matrix's first three columns one after another, so v.x scales n[0] to n[2]. There
// is no translation, as normals and tangents are directions.
Vector3f Rotate(const float n[9], const Vector3f& v)
{
    return Vector3f{n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                    n[2] * v.x + n[5] * v.y + n[8] * v.z};
}

// `out` and `indices` already point at the record's own place; `cursor` repeats the vertex
// position as a number, for rebasing the indices.
void WriteRecord(const CanvasDrawRecord& record, bool linear, UIVertex* out, uint16_t* indices, uint32_t cursor)
{
    const SharedMeshData& mesh = *record.meshData;
    const VertexData& data = mesh.m_VertexData;
    // The record's vertices and indices must lie inside the mesh; what does not is skipped.
    if (uint64_t(record.firstVertex) + record.vertexCount > data.GetVertexCount() || record.firstIndexByte % 2 != 0 ||
        uint64_t(record.firstIndexByte / 2) + record.indexCount > mesh.m_IndexBuffer.size())
        return;
    const auto positions = Channel<Vector3f>(data, kShaderChannelVertex, record.firstVertex, kVertexFormatFloat32, 3);
    const auto normals = Channel<Vector3f>(data, kShaderChannelNormal, record.firstVertex, kVertexFormatFloat32, 3);
    const auto colors = Channel<ColorRGBA32>(data, kShaderChannelColor, record.firstVertex, kVertexFormatUNorm8, 4);
    const auto uv0 = Channel<Vector2f>(data, kShaderChannelTexCoord0, record.firstVertex, kVertexFormatFloat32, 2);
    const auto uv1 = Channel<Vector2f>(data, kShaderChannelTexCoord1, record.firstVertex, kVertexFormatFloat32, 2);
    const auto tangents = Channel<Vector4f>(data, kShaderChannelTangent, record.firstVertex, kVertexFormatFloat32, 4);
    const Matrix4x4f& m = record.matrix;
    // The scale comes from the first column alone. With a uniform scale of 2 the length is 2,
    // every column is halved, and unit normals stay unit length. A column of nearly zero length
    // keeps a factor of 1, which avoids dividing by zero.
    const float length = std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0));
    const float scale = length > 1e-6f ? 1.0f / length : 1.0f;
    const float n[9] = {m.Get(0, 0) * scale, m.Get(1, 0) * scale, m.Get(2, 0) * scale,
                        m.Get(0, 1) * scale, m.Get(1, 1) * scale, m.Get(2, 1) * scale,
                        m.Get(0, 2) * scale, m.Get(1, 2) * scale, m.Get(2, 2) * scale};
    for (uint32_t i = 0; i < record.vertexCount; ++i)
    {
        UIVertex& v = out[i];
        const Vector3f p = positions.pointer != nullptr ? positions[i] : Vector3f{0, 0, 0};
        v.position = m.MultiplyPoint3(p);
        v.normal = Rotate(n, normals.pointer != nullptr ? normals[i] : Vector3f{0, 0, -1});
        ColorRGBA c{1, 1, 1, 1};
        if (colors.pointer != nullptr)
        {
            // Bytes become 0 to 1 floats, and in linear mode the colour channels are converted
            // before the tint is multiplied in. Alpha is coverage rather than a colour, so it is
            // not converted.
            const ColorRGBA32 raw = colors[i];
            c = ColorRGBA{raw.r / 255.0f, raw.g / 255.0f, raw.b / 255.0f, raw.a / 255.0f};
            if (linear)
                c = ColorRGBA{GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a};
        }
        const ColorRGBA tinted{c.r * record.color.r, c.g * record.color.g, c.b * record.color.b, c.a * record.color.a};
        v.color = ColorRGBA32::FromFloatColor(tinted);
        v.uv0 = uv0.pointer != nullptr ? uv0[i] : Vector2f{0, 0};
        v.uv1 = uv1.pointer != nullptr ? uv1[i] : Vector2f{0, 0};
        const Vector4f t = tangents.pointer != nullptr ? tangents[i] : Vector4f{1, 0, 0, -1};
        const Vector3f rotated = Rotate(n, Vector3f{t.x, t.y, t.z});
        // w is carried over unrotated, since it holds the bitangent's sign and not a direction.
        v.tangent = Vector4f{rotated.x, rotated.y, rotated.z, t.w};
    }
    const uint16_t* source = mesh.m_IndexBuffer.data() + record.firstIndexByte / 2;
    // Turns a mesh index into one relative to the batch's base vertex. With cursor 300, baseVertex
    // 200 and firstVertex 10 the shift is 90, so mesh index 12 becomes 102, which is buffer vertex
    // 302. The shift can be negative (cursor 0, baseVertex 0, firstVertex 10 gives -10), hence the
    // signed 64-bit type.
    const int64_t shift = int64_t(cursor) - int64_t(record.baseVertex) - int64_t(record.firstVertex);
    // An index outside the record's vertices is drawn as its first vertex.
    for (uint32_t k = 0; k < record.indexCount; ++k)
    {
        const uint32_t index = source[k];
        // The first test keeps the unsigned subtraction from wrapping. With firstVertex 10 and
        // vertexCount 4, index 13 is kept and 14 is replaced by 10.
        const bool inside = index >= record.firstVertex && index - record.firstVertex < record.vertexCount;
        indices[k] = uint16_t(int64_t(inside ? index : record.firstVertex) + shift);
    }
}
} // namespace

void CanvasBatchSet::WriteVertices(void* vertices, size_t vertexCapacity, void* indices, size_t indexCapacity)
{
    if (vertices != nullptr && indices != nullptr)
    {
        auto* out = static_cast<UIVertex*>(vertices);
        auto* outIndices = static_cast<uint16_t*>(indices);
        // Valid records are packed without gaps in array order, and invalid ones take no space.
        // Both cursors and both capacities count elements, not bytes.
        uint32_t vertexCursor = 0, indexCursor = 0;
        for (const CanvasDrawRecord& record : m_Records)
        {
            if (!record.valid)
                continue;
            if (uint64_t(vertexCursor) + record.vertexCount > vertexCapacity ||
                uint64_t(indexCursor) + record.indexCount > indexCapacity)
                break;
            WriteRecord(record, m_Linear, out + vertexCursor, outIndices + indexCursor, vertexCursor);
            // The cursors advance even when WriteRecord returned early, so later records keep
            // their places.
            vertexCursor += record.vertexCount;
            indexCursor += record.indexCount;
        }
    }
    // A separate pass, because references must also be given back for records the copy never
    // reached, or when no buffer was mapped. It follows the copy, which reads the mesh data.
    for (CanvasDrawRecord& record : m_Records)
        if (record.valid && record.meshData != nullptr)
            record.meshData->Release(kMemVertexData);
    // Emptying the array keeps a second call from releasing the same references again.
    m_Records.clear();
}
} // namespace Quarn::UI
