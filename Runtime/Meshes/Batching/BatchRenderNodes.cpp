/*
 * Draws a run of mesh nodes or renderers in order, joining neighbours into fewer draw calls where
 * their state allows it. Both entry points at the end of the code go through ResolveAndDrawRun,
 * which first turns entries into Candidates in a per-thread Run and then hands them to DrawRun.
 * DrawRun walks the candidates once and picks for each group a node's own callback, a merged
 * static-batch draw, a CPU-built dynamic batch or plain single draws. Candidates hold pointers
 * into the queue, the renderer list and the meshes, so those must stay unchanged until the call
 * returns.
 */
#include "Runtime/Meshes/Batching/BatchRenderNodes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Meshes/Batching/MeshRenderNodeCallbacks.h"
#include "Runtime/Meshes/Batching/TransformVertices.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

namespace
{
constexpr ShaderType kHullStage = 4;
constexpr ShaderType kDomainStage = 5;

// Used for statistics. 36 triangle indices give 12 primitives and a strip of 5 gives 3. The clamp
// to 0 covers strips too short to form a primitive, such as a triangle strip of 1 index. A
// topology not listed counts one primitive per index.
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

/// One node of the run with what the batcher reads of it. Nodes drawing the same meshes one after another
/// share one entry of the run's stream sets. A queued node that carries a draw of its own has no mesh, only
/// its index.
struct Candidate
{
    const Matrix4x4f* worldMatrix;
    const ShaderPropertySheet* properties;
    Mesh* mesh; ///< null: drawn by its own callback
    Mesh* secondMesh;
    // Points into the mesh's own sub-mesh vector. The draw functions recover the sub-mesh index by
    // subtracting the vector's data pointer, so it must never point at a copy.
    const SubMesh* subMesh;
    uint32_t staticBatchIndex;
    // An index rather than a pointer, because the vector of stream sets can reallocate while later
    // nodes are still being resolved.
    uint32_t streams; ///< index into `Run::streams`
    uint32_t transformType;
    uint32_t node; ///< the node's index in its queue
};

/// The resolved nodes of one call; kept per thread so that a frame's calls allocate nothing once warm.
struct Run
{
    // DrawRun reads this only for candidates without a mesh. A renderer list never produces one,
    // since Resolve refuses a null mesh.
    const RenderNodeQueue* queue = nullptr; ///< null for a list of renderers
    std::vector<Candidate> candidates;
    std::vector<MeshVertexStreams> streams;
    std::vector<DrawBuffersRange> ranges; ///< a static batch's draw ranges
    // Set from before resolving until after drawing, so a nested call on the same thread does not
    // clear vectors that the outer call is still walking.
    bool busy = false;

    const MeshVertexStreams& StreamsOf(const Candidate& c) const { return streams[c.streams]; }
};

/// Resolves `c` (its matrix, transform type, properties, meshes and static-batch index filled) drawing
/// sub-mesh `subMesh` into `run`: false (nothing added) when it draws nothing. The streams of the last
/// candidate are reused when it draws the same meshes.
bool Resolve(Candidate& c, uint32_t subMesh, const VertexChannelMap& channels, Run& run)
{
    if (c.mesh == nullptr)
        return false;
    const std::vector<SubMesh>& subMeshes = c.mesh->GetSubMeshes();
    if (subMeshes.empty())
        return false;
    // An index past the end selects the last sub-mesh: asking for 5 in a mesh with 3 sub-meshes
    // gives index 2.
    c.subMesh = &subMeshes[std::min<size_t>(subMesh, subMeshes.size() - 1)];
    if (!run.candidates.empty())
    {
        // The previous candidate may be a callback node with a null mesh. It cannot match here
        // because c.mesh is not null, so the streams are collected anew after such a node.
        const Candidate& previous = run.candidates.back();
        if (previous.mesh == c.mesh && previous.secondMesh == c.secondMesh)
        {
            // Read from the previous entry before push_back, which may reallocate the vector and
            // leave the reference dangling.
            c.streams = previous.streams;
            run.candidates.push_back(c);
            return true;
        }
    }
    MeshVertexStreams streams;
    // A failure returns before anything is pushed, so the skipped entry leaves no gap and its
    // neighbours become adjacent and may still batch together.
    if (!CollectMeshVertexStreams(*c.mesh, streams, channels.sourceMask, c.secondMesh, 0))
        return false;
    c.streams = uint32_t(run.streams.size());
    run.streams.push_back(streams);
    run.candidates.push_back(c);
    return true;
}

/// Resolves node `index` of `queue` into `run`. A node whose callbacks draw it otherwise than a mesh node keeps
/// its place in the run and is handed to that draw.
bool ResolveNode(const RenderNodeQueue& queue, uint32_t index, const VertexChannelMap& channels, Run& run)
{
    if (index >= queue.nodes.size())
        return false;
    const MeshRenderNode& node = queue.nodes[index];
    if (node.callbacks != nullptr && node.callbacks->draw != nullptr && node.callbacks->draw != &DrawMeshRenderNode)
    {
        // Value-initialised, so mesh and subMesh are null. The null mesh is the mark DrawRun tests
        // before it touches any other field.
        Candidate own{};
        own.node = index;
        run.candidates.push_back(own);
        return true;
    }
    // Left uninitialised: the lines below fill the node, meshes, matrix, type, properties and
    // batch index, and Resolve fills subMesh and streams before it stores the candidate.
    Candidate c;
    c.node = index;
    uint32_t subMesh = 0;
    if (!GetRenderNodeMeshData(queue, index, c.mesh, c.secondMesh, c.staticBatchIndex, subMesh))
        return false;
    c.worldMatrix = &node.worldMatrix;
    c.transformType = node.transformType;
    c.properties = node.properties;
    return Resolve(c, subMesh, channels, run);
}

// Whether vertices of both candidates can be drawn with one declaration and one stride. DrawRun
// compares each further node with the first of its group, which is enough because the group is
// drawn with the first node's streams or declaration.
bool SameVertexLayout(const Run& run, const Candidate& a, const Candidate& b)
{
    if (a.streams == b.streams)
        return true; // the same meshes
    const MeshVertexStreams& sa = run.StreamsOf(a);
    const MeshVertexStreams& sb = run.StreamsOf(b);
    return a.mesh->GetStride() == b.mesh->GetStride() &&
           std::memcmp(&a.mesh->GetLayout(), &b.mesh->GetLayout(), sizeof(VertexChannelsInfo)) == 0 &&
           sa.declaration == sb.declaration && sa.streamCount == sb.streamCount;
}

bool PatchesBound(GfxDevice& device)
{
    return device.IsShaderActive(kHullStage) || device.IsShaderActive(kDomainStage);
}

// Draws `count` (at least 1) sub-meshes that share one mesh. DrawRun has already checked that, so
// the index buffer, streams and world matrix of group[0] serve the whole group. `ranges` is
// scratch storage, and every element is overwritten after the resize.
void DrawStaticBatchRanges(const Run& run, const Candidate* group, int count, const VertexChannelMap& channels,
                           std::vector<DrawBuffersRange>& ranges)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(*group[0].worldMatrix, 0);
    const bool patches = PatchesBound(device);
    ranges.resize(static_cast<size_t>(count));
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
    // Compacts in place: `merged` is the index of the last range kept and never passes `i`, so no
    // unread range is overwritten. Indices are 16 bits wide, so a range at byte 0 with 36 indices
    // is continued by one that starts at byte 72. Strips stay apart, because joining their indices
    // would draw extra primitives between them.
    for (size_t i = 1; i < ranges.size(); ++i)
    {
        DrawBuffersRange& last = ranges[merged];
        const DrawBuffersRange& next = ranges[i];
        if (next.topology == last.topology && next.topology != kPrimitiveTriangleStrip &&
            next.topology != kPrimitiveLineStrip && next.baseVertex == last.baseVertex &&
            next.instanceCount == last.instanceCount &&
            next.firstIndexByte == last.firstIndexByte + last.indexCount * uint32_t(sizeof(uint16_t)))
        {
            // The end must be computed before firstVertex changes. Vertices 24 to 60 joined with 0
            // to 24 give end 60, first 0 and count 60.
            const uint32_t end = std::max(last.firstVertex + last.vertexCount, next.firstVertex + next.vertexCount);
            last.firstVertex = std::min(last.firstVertex, next.firstVertex);
            last.vertexCount = end - last.firstVertex;
            last.indexCount += next.indexCount;
        }
        else
            ranges[++merged] = next;
    }
    const MeshVertexStreams& streams = run.StreamsOf(group[0]);
    device.DrawFromBuffers(group[0].mesh->GetIndexBuffer(), streams.streams, streams.streamCount, ranges.data(),
                           int(merged + 1), streams.declaration, channels);
    // These counts were summed before merging, so three sub-meshes drawn as one range still count
    // as three objects with all their primitives.
    device.AddBatchStats(primitives, vertices, count);
}

/// The transform-type bit of a non-uniform scale.
constexpr uint32_t kBatchNonUniformScaleBit = 2;

/// Where a batched mesh's vertex keeps what TransformVertices moves: the position at 0, the normal at 12,
/// the tangent last, the channels between them copied as words.
struct BatchedVertexLayout
{
    // Stays -1 when the mesh has no such channel; the value is passed on to TransformVertices as
    // it is.
    int normalOffset = -1;
    int tangentOffset = -1;
    uint32_t extraOffset = 12;
    uint32_t extraBytes = 0;
};

/// Whether `layout` (one stream of `stride` bytes) has that shape.
bool DescribeBatchedVertexLayout(const VertexChannelsInfo& layout, uint32_t stride, BatchedVertexLayout& fit)
{
    const ChannelInfo& position = layout.channels[0];
    const ChannelInfo& normal = layout.channels[1];
    const ChannelInfo& tangent = layout.channels[7];
    // The stride must be a multiple of 4 because the channels in the middle are copied as whole
    // words.
    if (position.dimension != 3 || position.format != 0 || position.offset != 0 || stride < 12 || stride % 4 != 0)
        return false;
    fit = BatchedVertexLayout{};
    if (normal.dimension != 0)
    {
        if (normal.dimension != 3 || normal.format != 0 || normal.offset != 12)
            return false;
        fit.normalOffset = 12;
        fit.extraOffset = 24;
    }
    uint32_t extraEnd = stride;
    if (tangent.dimension != 0)
    {
        // The size test comes first so that a tangent cannot overlap the position or normal. With
        // a normal and a stride of 48, the tangent must start at 32, which leaves bytes 24 to 32
        // as 8 extra bytes.
        if (tangent.dimension != 4 || tangent.format != 0 || stride < fit.extraOffset + 16 ||
            tangent.offset != stride - 16)
            return false;
        fit.tangentOffset = int(stride - 16);
        extraEnd = stride - 16;
    }
    if (extraEnd < fit.extraOffset)
        return false;
    // Every remaining channel in use must start inside the middle region; one that starts
    // elsewhere would not be carried over by the word copy.
    for (int c = 2; c < 7; ++c)
    {
        const ChannelInfo& channel = layout.channels[c];
        if (channel.dimension != 0 && (channel.offset < fit.extraOffset || channel.offset >= extraEnd))
            return false;
    }
    fit.extraBytes = extraEnd - fit.extraOffset;
    return true;
}

/// Whether `vertexCount` vertices of a mesh with indices and `channelCount` channels are small enough to batch.
bool SmallEnoughToBatch(uint32_t vertexCount, uint32_t channelCount)
{
    // Up to 3 channels the limit is 300 vertices; beyond that the product decides, so 4 channels
    // allow 225 vertices and 5 allow 180. The first test also keeps the product from overflowing.
    return vertexCount <= 300 && vertexCount * channelCount <= 900;
}

// Whether a node may join a CPU batch. A mirrored node is refused because its triangles wind the
// other way while the batch is drawn with one transform type. A line strip is refused because
// joining two would draw a line between them.
bool DynamicCandidate(const Candidate& c, uint32_t channelCount)
{
    // A node with its own property block is drawn alone: a batch has one set of values.
    return c.secondMesh == nullptr && c.properties == nullptr && c.subMesh->topology != kPrimitiveLineStrip &&
           c.subMesh->indexCount <= kDynamicBatchMaxMeshIndices &&
           (c.transformType & kTransformOddNegativeScale) == 0 && !c.mesh->GetIndices().empty() &&
           // The CPU batch copies from the device copy's vertex bytes; a mesh drawn from its own upload has none.
           !c.mesh->GetVertexData().empty() &&
           SmallEnoughToBatch(c.subMesh->vertexCount, channelCount);
}

/// The CPU batch written into one dynamic-VBO chunk.
class DynamicMeshBatch
{
public:
    // Must succeed before Add or End is called. The maxima are the group's totals and become the
    // chunk's capacity. On false nothing has been drawn, and DrawRun draws the same nodes singly
    // instead.
    bool Begin(const Run& run, const Candidate& first, uint32_t channelMask, uint32_t maxVertices,
               uint32_t maxIndices)
    {
        m_Topology = first.subMesh->topology;
        m_Stride = first.mesh->GetStride();
        m_Declaration = run.StreamsOf(first).declaration;
        m_ChannelMask = channelMask;
        // Quads are written as triangles, 6 indices for every 4, so 8 source indices need room for
        // 12.
        if (m_Topology == kPrimitiveQuads)
            maxIndices = maxIndices / 4 * 6;
        m_MaxIndices = maxIndices;
        m_MaxVertices = maxVertices;
        m_VBO = GetGfxDevice().GetDynamicVBO();
        const int32_t topology = m_Topology == kPrimitiveQuads ? int32_t(kPrimitiveTriangles) : int32_t(m_Topology);
        return m_VBO != nullptr && m_VBO->AcquireChunk(m_Stride, maxVertices, maxIndices, topology, m_Chunk);
    }

    // Appends one mesh to the chunk: first its indices, rebased to where its vertices will land,
    // then the vertices. The index part reads m_VerticesWritten, so the counters may advance only
    // at the end.
    void Add(const Candidate& c)
    {
        const SubMesh& sub = *c.subMesh;
        const Mesh& mesh = *c.mesh;
        const std::vector<uint16_t>& source = mesh.GetIndices();
        // Clamping the start first keeps the subtraction in the next line from wrapping. With 100
        // indices, a sub-mesh at 90 that asks for 30 gets 10.
        const uint32_t first = std::min<uint32_t>(sub.firstIndex, uint32_t(source.size()));
        const uint32_t count = std::min<uint32_t>(sub.indexCount, uint32_t(source.size()) - first);
        const uint16_t* indices = source.data() + first;
        // Moves an index from the source mesh to the chunk. With 100 vertices already written,
        // firstVertex 40 and baseVertex 0, source index 42 becomes 102, the third vertex copied
        // for this mesh.
        const int32_t offset = int32_t(m_VerticesWritten) - int32_t(sub.firstVertex) + int32_t(sub.baseVertex);
        uint16_t* out = m_Chunk.indices + m_IndicesWritten;
        const uint32_t room = m_MaxIndices - m_IndicesWritten;
        uint32_t written = 0;
        if (m_Topology == kPrimitiveQuads)
        {
            // A trailing partial quad is dropped: 10 indices give two quads and the last 2 are
            // ignored.
            for (uint32_t q = 0; q + 3 < count && written + 6 <= room; q += 4, written += 6)
            {
                // Corners 0 1 2 3 become triangles 0 1 2 and 0 2 3, which share a diagonal and
                // keep the quad's winding.
                const uint16_t* quad = indices + q;
                out[written + 0] = uint16_t(quad[0] + offset);
                out[written + 1] = uint16_t(quad[1] + offset);
                out[written + 2] = uint16_t(quad[2] + offset);
                out[written + 3] = uint16_t(quad[0] + offset);
                out[written + 4] = uint16_t(quad[2] + offset);
                out[written + 5] = uint16_t(quad[3] + offset);
            }
        }
        else if (m_Topology == kPrimitiveTriangleStrip)
        {
            // DrawRun budgets 3 extra indices for each strip after the first, and none for the
            // first. Two strips of 5 get 5 + 8 = 13 places but ask for 14, so the check drops the
            // very last padding index, which only repeats its predecessor.
            auto put = [&](uint16_t index) {
                if (written < room)
                    out[written++] = index;
            };
            if (m_Meshes > 0 && count > 0)
            {
                // Repeating the previous strip's last index and this strip's first one joins them
                // through triangles of zero area, which draw nothing.
                put(m_LastIndex);
                put(uint16_t(indices[0] + offset));
            }
            for (uint32_t i = 0; i < count; ++i)
                put(uint16_t(indices[i] + offset));
            // Pads an odd strip to an even length, because winding alternates along a strip. A
            // first strip of 5 becomes 6, two joining indices make 8, and the next mesh starts at
            // even position 8 with its winding intact.
            if (count % 2 == 1)
                put(uint16_t(indices[count - 1] + offset));
        }
        else
        {
            written = std::min(count, room);
            for (uint32_t i = 0; i < written; ++i)
                out[i] = uint16_t(indices[i] + offset);
        }
        // Remembers the rebased index for the next strip's join. The test keeps an empty mesh from
        // reading before `out`.
        if (written > 0)
            m_LastIndex = out[written - 1];

        // Vertices: positions, normals and tangents moved by the node's matrix, the other channels copied. The
        // chunk may be device memory that is slow to read, so it is only written.
        const uint32_t vertexCount = std::min(sub.vertexCount, m_MaxVertices - m_VerticesWritten);
        // Copying starts at the sub-mesh's first vertex, which is why the index offset above
        // subtracts firstVertex.
        const uint8_t* from = mesh.GetVertexData().data() + size_t(sub.firstVertex) * m_Stride;
        uint8_t* to = static_cast<uint8_t*>(m_Chunk.vertices) + size_t(m_VerticesWritten) * m_Stride;
        BatchedVertexLayout fit;
        if (DescribeBatchedVertexLayout(mesh.GetLayout(), m_Stride, fit))
        {
            // Under a non-uniform scale a normal moved by the plain matrix would no longer be
            // perpendicular to its surface, so the inverse transpose is requested.
            const uint32_t flags =
                (c.transformType & kBatchNonUniformScaleBit) != 0 ? uint32_t(kTransformNormalsInverseTranspose) : 0u;
            TransformVertices(to, *c.worldMatrix, vertexCount, from, fit.normalOffset, fit.tangentOffset, m_Stride,
                              from + fit.extraOffset, MakeTransformExtraDescriptor(fit.extraBytes, m_Stride), flags);
        }
        else
        {
            // The whole vertex is copied first and the position then overwritten; in the other
            // order the copy would undo the transform.
            std::memcpy(to, from, size_t(vertexCount) * m_Stride);
            const ChannelInfo& position = mesh.GetLayout().channels[0];
            if (position.dimension >= 3 && position.format == 0)
                TransformPositions(*c.worldMatrix, from + position.offset, to + position.offset, vertexCount);
        }
        // Advances by the clamped count, so m_VerticesWritten never exceeds m_MaxVertices and the
        // subtraction above cannot wrap.
        m_VerticesWritten += vertexCount;
        m_IndicesWritten += written;
        m_Meshes += 1;
    }

    // Commits what was actually written, which may be less than was reserved, and then draws it.
    // Call it once, after the last Add.
    void End(const VertexChannelMap& channels)
    {
        GfxDevice& device = GetGfxDevice();
        m_VBO->CommitChunk(m_Chunk, m_VerticesWritten, m_IndicesWritten);
        // The vertices already carry their nodes' matrices, so none of those may be applied again
        // by the device.
        device.SetWorldMatrixAndType(Matrix4x4f(), 0);
        m_VBO->SubmitChunk(m_Chunk, channels, m_ChannelMask, m_Declaration, nullptr);
        m_Chunk = DynamicVBOChunkHandle{};
        GfxStatsBucket& bucket = device.GetFrameStats().Counters().dynamicBatches;
        bucket.calls += 1;
        bucket.objects += int(m_Meshes);
        // m_IndicesWritten counts the expanded indices, so quads are counted as triangles: 2 quads
        // are 12 indices and 4 primitives.
        bucket.primitives += m_Topology == kPrimitiveQuads ? PrimitivesOf(kPrimitiveTriangles, m_IndicesWritten)
                                                           : PrimitivesOf(m_Topology, m_IndicesWritten);
        bucket.vertices += int(m_VerticesWritten);
    }

private:
    /// Writes `count` positions read from `from`, moved by `matrix`, to `to`; both step by the stride.
    void TransformPositions(const Matrix4x4f& matrix, const uint8_t* __restrict from, uint8_t* __restrict to,
                            uint32_t count) const
    {
        // Local copies: the byte stores below could otherwise alias the matrix and reload it every vertex.
        const float m0 = matrix.m_Data[0], m1 = matrix.m_Data[1], m2 = matrix.m_Data[2];
        const float m4 = matrix.m_Data[4], m5 = matrix.m_Data[5], m6 = matrix.m_Data[6];
        const float m8 = matrix.m_Data[8], m9 = matrix.m_Data[9], m10 = matrix.m_Data[10];
        const float m12 = matrix.m_Data[12], m13 = matrix.m_Data[13], m14 = matrix.m_Data[14];
        const size_t stride = m_Stride;
        for (uint32_t v = 0; v < count; ++v, from += stride, to += stride)
        {
            float x, y, z;
            std::memcpy(&x, from, 4);
            std::memcpy(&y, from + 4, 4);
            std::memcpy(&z, from + 8, 4);
            // The matrix is stored by columns with the translation in elements 12 to 14, and the
            // position's w is taken as 1. With no rotation or scale and a translation of (10, 0,
            // 0), the point (1, 2, 3) becomes (11, 2, 3).
            const float tx = m0 * x + m4 * y + m8 * z + m12;
            const float ty = m1 * x + m5 * y + m9 * z + m13;
            const float tz = m2 * x + m6 * y + m10 * z + m14;
            std::memcpy(to, &tx, 4);
            std::memcpy(to + 4, &ty, 4);
            std::memcpy(to + 8, &tz, 4);
        }
    }

    DynamicVBO* m_VBO = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    VertexDeclaration* m_Declaration = nullptr;
    uint32_t m_ChannelMask = 0;
    uint32_t m_Topology = 0;
    uint32_t m_Stride = 0;
    uint32_t m_MaxVertices = 0;
    // Counted in output indices, so for quads it is already the expanded number.
    uint32_t m_MaxIndices = 0;
    uint32_t m_VerticesWritten = 0;
    uint32_t m_IndicesWritten = 0;
    // Besides the statistics, tells Add whether a strip has a predecessor to be joined to.
    uint32_t m_Meshes = 0;
    uint16_t m_LastIndex = 0;
};

// Draws each candidate with its own matrix and transform type. DrawRun comes here for nodes that
// cannot batch, for groups of one and for a whole group whose dynamic chunk could not be acquired.
void DrawSingly(const Run& run, const Candidate* group, int count, const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < count; ++i)
    {
        const Candidate& c = group[i];
        if (c.properties != nullptr)
            device.SetShaderProperties(*c.properties);
        device.SetWorldMatrixAndType(*c.worldMatrix, c.transformType);
        DrawMeshSubsetWithStreams(run.StreamsOf(c), *c.mesh, channels, int(c.subMesh - c.mesh->GetSubMeshes().data()));
    }
}
} // namespace

// Covers just the size and index conditions, with one channel counted per set bit of the mask.
// DynamicCandidate also looks at the node's transform, properties and topology.
bool CanBatchDynamically(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    return !mesh.GetIndices().empty() && SmallEnoughToBatch(vertexCount, uint32_t(std::popcount(channelMask)));
}

namespace
{
// Grows each group greedily from its first node and stops at the first node that does not fit,
// which then starts the next group. Nodes are never reordered, so the drawing order of the run is
// kept.
void DrawRun(Run& run, const VertexChannelMap& channels, bool dynamicBatching)
{
    const uint32_t mask = channels.sourceMask;
    const uint32_t channelCount = uint32_t(std::popcount(mask));
    const std::vector<Candidate>& nodes = run.candidates;
    const size_t n = nodes.size();
    size_t at = 0;
    while (at < n)
    {
        const Candidate& first = nodes[at];
        size_t end = at + 1;
        if (first.mesh == nullptr)
        {
            run.queue->nodes[first.node].callbacks->draw(*run.queue, first.node, channels);
            at = end;
            continue;
        }
        // A static-batch node with its own properties skips this branch, fails DynamicCandidate
        // for the same reason and ends up drawn singly.
        if (first.staticBatchIndex != 0 && first.properties == nullptr)
        {
            const bool strip = first.subMesh->topology == kPrimitiveTriangleStrip;
            // The first sub-mesh is not held against the limit, so one that is larger than
            // kStaticBatchMaxIndices is still drawn, in a group of its own.
            uint32_t indices = first.subMesh->indexCount;
            while (end < n)
            {
                const Candidate& next = nodes[end];
                // This test must come before the next line, since a callback node has no subMesh
                // to read.
                if (next.mesh == nullptr)
                    break;
                const uint32_t more = next.subMesh->indexCount + (strip ? 3u : 0u);
                if (next.staticBatchIndex != first.staticBatchIndex || next.mesh != first.mesh ||
                    next.properties != nullptr || !SameVertexLayout(run, first, next) ||
                    next.subMesh->topology != first.subMesh->topology || indices + more > kStaticBatchMaxIndices)
                    break;
                indices += more;
                ++end;
            }
            DrawStaticBatchRanges(run, &nodes[at], int(end - at), channels, run.ranges);
            at = end;
            continue;
        }
        if (dynamicBatching && DynamicCandidate(first, channelCount))
        {
            const bool strip = first.subMesh->topology == kPrimitiveTriangleStrip;
            uint32_t vertices = first.subMesh->vertexCount;
            uint32_t indices = first.subMesh->indexCount;
            while (end < n)
            {
                const Candidate& next = nodes[end];
                if (next.mesh == nullptr)
                    break;
                // The 3 extra indices of a strip are two for the join and one for padding an odd
                // length.
                const uint32_t moreIndices = next.subMesh->indexCount + (strip ? 3u : 0u);
                // A static-batch node ends the group so that the static path can take it on the
                // next pass.
                if (next.staticBatchIndex != 0 || !DynamicCandidate(next, channelCount) ||
                    next.subMesh->topology != first.subMesh->topology || !SameVertexLayout(run, first, next) ||
                    vertices + next.subMesh->vertexCount > kDynamicBatchMaxVertices ||
                    indices + moreIndices > kDynamicBatchMaxIndices)
                    break;
                vertices += next.subMesh->vertexCount;
                indices += moreIndices;
                ++end;
            }
            // A lone mesh gains nothing from being copied, so it goes to DrawSingly.
            if (end - at >= 2)
            {
                DynamicMeshBatch batch;
                // The totals gathered above become the chunk's capacity: three meshes of 100
                // vertices reserve 300.
                if (batch.Begin(run, first, mask, vertices, indices))
                {
                    for (size_t i = at; i < end; ++i)
                        batch.Add(nodes[i]);
                    batch.End(channels);
                    at = end;
                    continue;
                }
            }
        }
        DrawSingly(run, &nodes[at], int(end - at), channels);
        at = end;
    }
}
} // namespace

namespace
{
/// Resolves `count` entries with `resolve(i, run)` and draws them. A call made while this thread's run is in
/// use (a draw reaching back in) gets a run of its own.
template <typename ResolveEntry>
void ResolveAndDrawRun(const RenderNodeQueue* queue, int count, const VertexChannelMap& channels, bool dynamicBatching,
                       ResolveEntry&& resolve)
{
    thread_local Run t_Run;
    Run local;
    Run& run = t_Run.busy ? local : t_Run;
    run.busy = true;
    run.queue = queue;
    // clear() keeps the vectors' capacity, so a warm run can be refilled without allocating.
    run.candidates.clear();
    run.streams.clear();
    // A negative count reserves nothing and the loop below does not run; without the clamp it
    // would convert to an enormous size.
    run.candidates.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        resolve(i, run);
    DrawRun(run, channels, dynamicBatching);
    // Clears the flag of the run this call used. A nested call therefore resets its local run and
    // leaves the outer call's flag set.
    run.busy = false;
}
} // namespace

// `nodes` holds `count` indices into the queue, in drawing order. An index beyond the queue's end
// is skipped by ResolveNode.
void BatchRenderNodes(const RenderNodeQueue& queue, const uint32_t* nodes, int count, const VertexChannelMap& channels,
                      bool dynamicBatching)
{
    ResolveAndDrawRun(&queue, count, channels, dynamicBatching,
                      [&](int i, Run& run) { ResolveNode(queue, nodes[i], channels, run); });
}

void BatchMeshRenderers(const std::vector<BatchInstance>& list, const VertexChannelMap& channels, bool dynamicBatching)
{
    ResolveAndDrawRun(nullptr, int(list.size()), channels, dynamicBatching, [&](int i, Run& run) {
        const BatchInstance& instance = list[size_t(i)];
        if (instance.renderer == nullptr)
            return;
        Candidate c;
        c.node = uint32_t(i);
        // Points into the caller's list, so the list must not be resized while its renderers are
        // being drawn.
        c.worldMatrix = &instance.worldMatrix;
        c.transformType = instance.transformType;
        c.properties = instance.renderer->properties;
        c.mesh = instance.renderer->mesh;
        c.secondMesh = instance.renderer->secondMesh;
        c.staticBatchIndex = instance.renderer->staticBatchIndex;
        // The result can be ignored: when a renderer draws nothing, Resolve has added nothing to
        // the run.
        Resolve(c, instance.subMesh, channels, run);
    });
}
