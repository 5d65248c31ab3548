#include "Runtime/Meshes/Batching/BatchRenderNodes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Draw/DrawHelpers.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

namespace
{
constexpr ShaderType kHullStage = 4;
constexpr ShaderType kDomainStage = 5;

int PrimitivesOf(uint32_t topology, uint32_t indices)
{
    const int n = int(indices);
    switch (topology)
    {
    case kPrimitiveTriangles: return n / 3;
    case kPrimitiveTriangleStrip: return std::max(n - 2, 0);
    case kPrimitiveQuads: return n / 4;
    case kPrimitiveLines: return n / 2;
    case kPrimitiveLineStrip: return std::max(n - 1, 0);
    default: return n;
    }
}

/// One node of the run with what the batcher reads of it.
struct Candidate
{
    const MeshRenderNode* node = nullptr;
    Mesh* mesh = nullptr;
    Mesh* secondMesh = nullptr;
    uint32_t staticBatchIndex = 0;
    const SubMesh* subMesh = nullptr;
    MeshVertexStreams streams;
};

/// Resolves node `index`; the streams of `previous` (may be null) are reused when it draws the same meshes.
bool Resolve(const RenderNodeQueue& queue, uint32_t index, const VertexChannelMap& channels, const Candidate* previous,
             Candidate& out)
{
    uint32_t subMesh = 0;
    if (!GetRenderNodeMeshData(queue, index, out.mesh, out.secondMesh, out.staticBatchIndex, subMesh))
        return false;
    const std::vector<SubMesh>& subMeshes = out.mesh->GetSubMeshes();
    if (subMeshes.empty())
        return false;
    out.node = &queue.nodes[index];
    out.subMesh = &subMeshes[std::min<size_t>(subMesh, subMeshes.size() - 1)];
    if (previous != nullptr && previous->mesh == out.mesh && previous->secondMesh == out.secondMesh)
    {
        out.streams = previous->streams;
        return true;
    }
    return CollectMeshVertexStreams(*out.mesh, out.streams, channels.sourceMask, out.secondMesh, 0);
}

bool SameVertexLayout(const Candidate& a, const Candidate& b)
{
    return a.mesh->GetStride() == b.mesh->GetStride() &&
           std::memcmp(&a.mesh->GetLayout(), &b.mesh->GetLayout(), sizeof(VertexChannelsInfo)) == 0 &&
           a.streams.declaration == b.streams.declaration && a.streams.streamCount == b.streams.streamCount;
}

bool PatchesBound(GfxDevice& device)
{
    return device.IsShaderActive(kHullStage) || device.IsShaderActive(kDomainStage);
}

void DrawStaticBatchRanges(const Candidate* group, int count, const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(group[0].node->worldMatrix, 0);
    const bool patches = PatchesBound(device);
    std::vector<DrawBuffersRange> ranges(static_cast<size_t>(count));
    int primitives = 0;
    int vertices = 0;
    for (int i = 0; i < count; ++i)
    {
        const int subMesh = int(group[i].subMesh - group[i].mesh->GetSubMeshes().data());
        ranges[size_t(i)] = GetSubMeshDrawRange(*group[i].mesh, subMesh, patches);
        primitives += PrimitivesOf(ranges[size_t(i)].topology, ranges[size_t(i)].indexCount);
        vertices += int(ranges[size_t(i)].vertexCount);
    }
    // GL ES has no multi-draw: ranges that continue one another in the index buffer become one range.
    size_t merged = 0;
    for (size_t i = 1; i < ranges.size(); ++i)
    {
        DrawBuffersRange& last = ranges[merged];
        const DrawBuffersRange& next = ranges[i];
        if (next.topology == last.topology && next.topology != kPrimitiveTriangleStrip &&
            next.topology != kPrimitiveLineStrip && next.baseVertex == last.baseVertex &&
            next.instanceCount == last.instanceCount &&
            next.firstIndexByte == last.firstIndexByte + last.indexCount * uint32_t(sizeof(uint16_t)))
        {
            const uint32_t end = std::max(last.firstVertex + last.vertexCount, next.firstVertex + next.vertexCount);
            last.firstVertex = std::min(last.firstVertex, next.firstVertex);
            last.vertexCount = end - last.firstVertex;
            last.indexCount += next.indexCount;
        }
        else
            ranges[++merged] = next;
    }
    device.DrawFromBuffers(group[0].mesh->GetIndexBuffer(), group[0].streams.streams, group[0].streams.streamCount,
                           ranges.data(), int(merged + 1), group[0].streams.declaration, channels);
    device.AddBatchStats(primitives, vertices, count);
}

bool DynamicCandidate(const Candidate& c, uint32_t channelMask)
{
    // A node with its own property block is drawn alone: a batch has one set of values.
    return c.secondMesh == nullptr && c.node->properties == nullptr && c.subMesh->topology != kPrimitiveLineStrip &&
           c.subMesh->indexCount <= kDynamicBatchMaxMeshIndices &&
           (c.node->transformType & kTransformOddNegativeScale) == 0 &&
           CanBatchDynamically(*c.mesh, channelMask, c.subMesh->vertexCount);
}

/// The CPU batch written into one dynamic-VBO chunk.
class DynamicMeshBatch
{
public:
    bool Begin(const Candidate& first, uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices)
    {
        m_Topology = first.subMesh->topology;
        m_Stride = first.mesh->GetStride();
        m_Declaration = first.streams.declaration;
        m_ChannelMask = channelMask;
        if (m_Topology == kPrimitiveQuads)
            maxIndices = maxIndices / 4 * 6;
        m_MaxIndices = maxIndices;
        m_MaxVertices = maxVertices;
        m_VBO = GetGfxDevice().GetDynamicVBO();
        const int32_t topology = m_Topology == kPrimitiveQuads ? int32_t(kPrimitiveTriangles) : int32_t(m_Topology);
        return m_VBO != nullptr && m_VBO->GetChunk(m_Stride, maxVertices, maxIndices, topology, m_Chunk);
    }

    void Add(const Candidate& c)
    {
        const SubMesh& sub = *c.subMesh;
        const Mesh& mesh = *c.mesh;
        const std::vector<uint16_t>& source = mesh.GetIndices();
        const uint32_t first = std::min<uint32_t>(sub.firstIndex, uint32_t(source.size()));
        const uint32_t count = std::min<uint32_t>(sub.indexCount, uint32_t(source.size()) - first);
        const uint16_t* indices = source.data() + first;
        const int32_t offset = int32_t(m_VerticesWritten) - int32_t(sub.firstVertex) + int32_t(sub.baseVertex);
        uint16_t* out = m_Chunk.indices + m_IndicesWritten;
        uint32_t written = 0;
        auto put = [&](uint16_t index) {
            if (m_IndicesWritten + written < m_MaxIndices)
                out[written++] = index;
        };
        if (m_Topology == kPrimitiveQuads)
        {
            for (uint32_t q = 0; q + 3 < count; q += 4)
                for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                    put(uint16_t(indices[q + k] + offset));
        }
        else
        {
            const bool strip = m_Topology == kPrimitiveTriangleStrip;
            if (strip && m_Meshes > 0 && count > 0)
            {
                put(m_LastIndex);
                put(uint16_t(indices[0] + offset));
            }
            for (uint32_t i = 0; i < count; ++i)
                put(uint16_t(indices[i] + offset));
            if (strip && count % 2 == 1)
                put(uint16_t(indices[count - 1] + offset));
        }
        if (written > 0)
            m_LastIndex = out[written - 1];

        // Vertices: copied, positions (channel 0, three floats) moved by the node's matrix.
        const uint32_t vertexCount = std::min(sub.vertexCount, m_MaxVertices - m_VerticesWritten);
        const uint8_t* from = mesh.GetVertexData().data() + size_t(sub.firstVertex) * m_Stride;
        uint8_t* to = static_cast<uint8_t*>(m_Chunk.vertices) + size_t(m_VerticesWritten) * m_Stride;
        std::memcpy(to, from, size_t(vertexCount) * m_Stride);
        const ChannelInfo& position = mesh.GetLayout().channels[0];
        if (position.dimension >= 3 && position.format == 0)
        {
            const Matrix4x4f& m = c.node->worldMatrix;
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                float p[3];
                uint8_t* at = to + size_t(v) * m_Stride + position.offset;
                std::memcpy(p, at, sizeof(p));
                const float q[3] = {m.m_Data[0] * p[0] + m.m_Data[4] * p[1] + m.m_Data[8] * p[2] + m.m_Data[12],
                                    m.m_Data[1] * p[0] + m.m_Data[5] * p[1] + m.m_Data[9] * p[2] + m.m_Data[13],
                                    m.m_Data[2] * p[0] + m.m_Data[6] * p[1] + m.m_Data[10] * p[2] + m.m_Data[14]};
                std::memcpy(at, q, sizeof(q));
            }
        }
        m_VerticesWritten += vertexCount;
        m_IndicesWritten += written;
        m_Meshes += 1;
    }

    void End(const VertexChannelMap& channels)
    {
        GfxDevice& device = GetGfxDevice();
        m_VBO->ReleaseChunk(m_Chunk, m_VerticesWritten, m_IndicesWritten);
        device.SetWorldMatrixAndType(Matrix4x4f(), 0);
        m_VBO->DrawChunk(m_Chunk, channels, m_ChannelMask, m_Declaration, nullptr);
        m_Chunk = DynamicVBOChunkHandle{};
        GfxStatsBucket& bucket = device.GetFrameStats().Counters().dynamicBatches;
        bucket.calls += 1;
        bucket.objects += int(m_Meshes);
        bucket.primitives += m_Topology == kPrimitiveQuads ? PrimitivesOf(kPrimitiveTriangles, m_IndicesWritten)
                                                           : PrimitivesOf(m_Topology, m_IndicesWritten);
        bucket.vertices += int(m_VerticesWritten);
    }

private:
    DynamicVBO* m_VBO = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    VertexDeclaration* m_Declaration = nullptr;
    uint32_t m_ChannelMask = 0;
    uint32_t m_Topology = 0;
    uint32_t m_Stride = 0;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
    uint32_t m_VerticesWritten = 0;
    uint32_t m_IndicesWritten = 0;
    uint32_t m_Meshes = 0;
    uint16_t m_LastIndex = 0;
};

void DrawSingly(const Candidate* group, int count, const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < count; ++i)
    {
        const Candidate& c = group[i];
        if (c.node->properties != nullptr)
            device.SetShaderProperties(*c.node->properties);
        device.SetWorldMatrixAndType(c.node->worldMatrix, c.node->transformType);
        DrawMeshSubsetWithStreams(c.streams, *c.mesh, channels, int(c.subMesh - c.mesh->GetSubMeshes().data()));
    }
}
} // namespace

bool CanBatchDynamically(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (vertexCount > 300 || mesh.GetIndices().empty())
        return false;
    return vertexCount * uint32_t(std::popcount(channelMask)) <= 900;
}

void BatchRenderNodes(const RenderNodeQueue& queue, const uint32_t* nodes, int count, const VertexChannelMap& channels,
                      bool dynamicBatching)
{
    std::vector<Candidate> run;
    run.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        Candidate c;
        if (Resolve(queue, nodes[i], channels, run.empty() ? nullptr : &run.back(), c))
            run.push_back(c);
    }
    const uint32_t mask = channels.sourceMask;
    const size_t n = run.size();
    size_t at = 0;
    while (at < n)
    {
        const Candidate& first = run[at];
        size_t end = at + 1;
        if (first.staticBatchIndex != 0 && first.node->properties == nullptr)
        {
            const bool strip = first.subMesh->topology == kPrimitiveTriangleStrip;
            uint32_t indices = first.subMesh->indexCount;
            while (end < n)
            {
                const Candidate& next = run[end];
                const uint32_t more = next.subMesh->indexCount + (strip ? 3u : 0u);
                if (next.staticBatchIndex != first.staticBatchIndex || next.mesh != first.mesh ||
                    next.node->properties != nullptr ||
                    !SameVertexLayout(first, next) || next.subMesh->topology != first.subMesh->topology ||
                    indices + more > kStaticBatchMaxIndices)
                    break;
                indices += more;
                ++end;
            }
            DrawStaticBatchRanges(&run[at], int(end - at), channels);
            at = end;
            continue;
        }
        if (dynamicBatching && DynamicCandidate(first, mask))
        {
            const bool strip = first.subMesh->topology == kPrimitiveTriangleStrip;
            uint32_t vertices = first.subMesh->vertexCount;
            uint32_t indices = first.subMesh->indexCount;
            while (end < n)
            {
                const Candidate& next = run[end];
                const uint32_t moreIndices = next.subMesh->indexCount + (strip ? 3u : 0u);
                if (next.staticBatchIndex != 0 || !DynamicCandidate(next, mask) ||
                    next.subMesh->topology != first.subMesh->topology || !SameVertexLayout(first, next) ||
                    vertices + next.subMesh->vertexCount > kDynamicBatchMaxVertices ||
                    indices + moreIndices > kDynamicBatchMaxIndices)
                    break;
                vertices += next.subMesh->vertexCount;
                indices += moreIndices;
                ++end;
            }
            if (end - at >= 2)
            {
                DynamicMeshBatch batch;
                if (batch.Begin(first, mask, vertices, indices))
                {
                    for (size_t i = at; i < end; ++i)
                        batch.Add(run[i]);
                    batch.End(channels);
                    at = end;
                    continue;
                }
            }
        }
        DrawSingly(&run[at], int(end - at), channels);
        at = end;
    }
}
