// The mesh's device side: the upload of changed vertex streams and indices into its rendering data, the CPU
// copy a non-readable mesh drops once uploaded, the buffers and ranges handed to the drawing code, and the skin
// forms kept on the device.
#include <algorithm>

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

namespace MeshUploadDetail
{
/// The update flag telling the device that the bytes stay valid until its commands have run.
constexpr uint32_t kDataStaysValid = 1;

// Entry sizes in SkinSlot order: 32, 16 and 4 bytes for the 4-, 2- and 1-bone forms. The two must
// change together.
constexpr size_t kSkinStrides[3] = {sizeof(BoneInfluence), sizeof(BoneInfluence2), sizeof(int32_t)};

// Any count other than 4 or 2 lands in slot 2, the one-bone form.
int SkinSlot(int bonesPerVertex)
{
    return bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2;
}

/// Appends one mesh's streams, stopping at the first without a buffer; how many were appended.
int AppendStreams(const SharedMeshRenderingData& data, MeshBuffers& out)
{
    int appended = 0;
    for (const SharedMeshRenderingData::Stream& stream : data.streams)
    {
        // A gap ends the list because a stream's position in `out` is the number a vertex
        // declaration refers to it by. Streams past kMaxStreams are left out.
        if (stream.buffer == nullptr || out.streamCount >= MeshBuffers::kMaxStreams)
            break;
        out.streams[out.streamCount++] = VertexStreamSource{stream.buffer, uint32_t(stream.stride)};
        ++appended;
    }
    return appended;
}
} // namespace MeshUploadDetail

// Appends a triangle list for each strip or quad sub-mesh behind the stored indices and records
// where it landed. The original indices stay in place, so one buffer serves both ranges. With 10
// stored indices, a first sub-mesh that is the strip 0,1,2,3 gets triangleFirstIndex 10 and
// triangleIndexCount 6.
void BuildTriangleListRanges(std::vector<SubMesh>& subMeshes, std::vector<uint16_t>& indexCopy)
{
    // Taken before anything is appended: ranges are clamped to it, so a sub-mesh reaching past the
    // end does not read triangles made for an earlier one.
    const size_t stored = indexCopy.size();
    for (SubMesh& sub : subMeshes)
    {
        const size_t first = std::min<size_t>(sub.firstIndex, stored);
        // With 10 stored indices, firstIndex 8 and indexCount 6 are cut to n = 2.
        const size_t n = std::min<size_t>(first + sub.indexCount, stored) - first;
        const size_t before = indexCopy.size();
        if (sub.topology == kPrimitiveTriangleStrip && n > 2)
        {
            for (size_t i = 0; i + 2 < n; ++i)
            {
                uint16_t a = indexCopy[first + i], b = indexCopy[first + i + 1];
                const uint16_t c = indexCopy[first + i + 2];
                // A triangle with a repeated index covers no area and is dropped, but `i` still
                // advances, so the parity used below stays right.
                if (a == b || b == c || a == c)
                    continue;
                // Winding alternates along a strip, so odd triangles swap their first two indices:
                // 0,1,2,3 gives 0,1,2 and 2,1,3.
                if ((i & 1) != 0)
                    std::swap(a, b);
                indexCopy.insert(indexCopy.end(), {a, b, c});
            }
        }
        else if (sub.topology == kPrimitiveQuads && n > 3)
        {
            for (size_t q = 0; q + 4 <= n; q += 4)
            {
                const uint16_t* s = indexCopy.data() + first + q;
                // The values are copied out first because the insert can reallocate the storage
                // `s` points into. Quad 0,1,2,3 becomes 0,1,2 and 0,2,3; fewer than four leftover
                // indices are ignored.
                const uint16_t quad[6] = {s[0], s[1], s[2], s[0], s[2], s[3]};
                indexCopy.insert(indexCopy.end(), quad, quad + 6);
            }
        }
        else
            continue;
        sub.triangleFirstIndex = uint32_t(before);
        sub.triangleIndexCount = uint32_t(indexCopy.size() - before);
    }
}

// Dropping the CPU copy comes last, once the device has been given its data. A mesh with a skin
// keeps its whole copy even when marked non-readable.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCaches();
    // Must precede the upload, so that the streams sent are already in formats the device can
    // read.
    ConvertFormatsForDevice();
    if ((m_StateFlags & (kVertexDataChanged | kIndexDataChanged)) != 0)
        UploadToDevice();
    // Without a device the CPU copy is the only one and stays.
    if (m_IsReadable || !m_SharedData->m_Skin.empty() || !IsGfxDeviceCreated())
        return;
    // Other holders may still be reading the shared geometry, so the mesh separates its own before
    // freeing anything.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->m_VertexData.Deallocate();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    if (!m_KeepIndices)
        std::vector<uint16_t>().swap(m_SharedData->m_IndexBuffer);
}

// Where the device lacks half-float vertices, widens each half-float channel to 32-bit floats. The
// vertices are rebuilt once for all changed channels, and not at all if none changed.
void Mesh::ConvertFormatsForDevice()
{
    const VertexData& data = m_SharedData->m_VertexData;
    if (GetGraphicsCaps().hasHalfFloatVertices || data.GetDataPtr() == nullptr)
    {
        SetColorsToDeviceOrder(true);
        return;
    }
    VertexChannelFormats formats;
    GetChannelFormats(data.GetChannels(), formats);
    uint32_t changed = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (data.HasChannel(c) && formats[c].format == kVertexFormatFloat16)
        {
            formats[c].format = kVertexFormatFloat32;
            // A widened normal has three components whatever it had before: four halves (8 bytes)
            // become three floats (12 bytes).
            if (c == kShaderChannelNormal)
                formats[c].dimension = 3;
            changed |= 1u << c;
        }
    if (changed != 0)
    {
        VertexStreamMasks streams;
        GetStreamsLayout(streams);
        ResizeVertices(GetVertexCount(), GetAvailableChannels(), changed, formats, streams);
    }
    SetColorsToDeviceOrder(true);
}

void Mesh::SetColorsToDeviceOrder(bool toDeviceOrder)
{
    // Both orders are RGBA bytes here, so no colour is rewritten; the bit records the order taken.
    const VertexData& data = m_SharedData->m_VertexData;
    if (!toDeviceOrder)
    {
        m_StateFlags &= uint8_t(~kColorsInDeviceOrder);
        return;
    }
    // The bit is set only for a UNorm8 colour channel; a missing colour channel or another format
    // clears it.
    if (!data.HasChannel(kShaderChannelColor) || data.GetChannel(kShaderChannelColor).format != kVertexFormatUNorm8)
        m_StateFlags &= uint8_t(~kColorsInDeviceOrder);
    else
        m_StateFlags |= kColorsInDeviceOrder;
}

void Mesh::UnshareRenderingData()
{
    // A count of 1 means this mesh is the only holder and may update the buffers in place.
    if (m_RenderingData->GetRefCount() == 1)
        return;
    // The old snapshot keeps its buffers for its holders and deletes them with its last reference; this
    // mesh starts over with buffers of its own.
    m_RenderingData->Release(kMemVertexData);
    m_RenderingData = QUARN_NEW(SharedMeshRenderingData, kMemVertexData)();
    // The new snapshot is empty, so both streams and indices have to be sent, whatever had changed
    // before.
    m_StateFlags |= kVertexDataChanged | kIndexDataChanged;
    std::fill(std::begin(m_SkinBuffers), std::end(m_SkinBuffers), nullptr);
}

void Mesh::UploadToDevice()
{
    // The change flags stay set here, so a later call can still upload once a device exists.
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    SharedMeshData* held = AcquireSharedMeshData();
    // Must run before the flags are tested and `rendering` is bound: it can replace
    // m_RenderingData and set both change flags, turning an index-only change into a full upload.
    UnshareRenderingData();
    SharedMeshRenderingData& rendering = *m_RenderingData;
    const GfxBufferMode mode = (m_StateFlags & kDynamic) != 0 ? 1 : 0;
    const GfxBufferLabel often = (m_StateFlags & kRebuiltOften) != 0 ? 1 : 0;
    if ((m_StateFlags & kVertexDataChanged) != 0)
    {
        ReleaseSkinBuffers();
        const VertexData& data = held->m_VertexData;
        const uint32_t count = data.GetVertexCount();
        const bool hasBytes = data.GetDataPtr() != nullptr;
        for (int i = 0; i < kMaxVertexStreams; ++i)
        {
            const StreamInfo& info = data.GetStream(i);
            SharedMeshRenderingData::Stream& stream = rendering.streams[i];
            if (info.channelMask != 0 && count >= 1 && hasBytes)
            {
                if (stream.buffer == nullptr)
                    stream.buffer = device.CreateVertexBuffer();
                // The streams lie in one block, each starting at its own offset; stride 24 and 100
                // vertices send 2400 bytes. The size_t cast keeps the product from wrapping at 32
                // bits.
                device.UpdateBuffer(stream.buffer, mode, often, size_t(info.stride) * count,
                                    data.GetDataPtr() + info.offset, MeshUploadDetail::kDataStaysValid);
                device.SetBufferName(stream.buffer, GetName());
                stream.stride = info.stride;
            }
            else
            {
                if (stream.buffer != nullptr)
                    device.DeleteBuffer(stream.buffer);
                // Resetting the entry also clears the deleted buffer's pointer, which
                // AppendStreams takes as the end of the list.
                stream = SharedMeshRenderingData::Stream{};
            }
        }
        rendering.vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(data.GetChannelLayout());
    }
    if ((m_StateFlags & kIndexDataChanged) != 0)
    {
        const std::vector<uint16_t>& indices = held->m_IndexBuffer;
        if (indices.empty())
        {
            if (rendering.indexBuffer != nullptr)
                device.DeleteBuffer(rendering.indexBuffer);
            rendering.indexBuffer = nullptr;
        }
        else
        {
            if (rendering.indexBuffer == nullptr)
                rendering.indexBuffer = device.CreateIndexBuffer();
            const bool convert = std::any_of(held->m_SubMeshes.begin(), held->m_SubMeshes.end(), [](const SubMesh& s) {
                return s.topology == kPrimitiveTriangleStrip || s.topology == kPrimitiveQuads;
            });
            if (convert)
            {
                // The lists are built in a temporary that dies at the end of this block, so its
                // update passes 0 instead of kDataStaysValid.
                std::vector<uint16_t> copy(indices);
                BuildTriangleListRanges(held->m_SubMeshes, copy);
                device.UpdateBuffer(rendering.indexBuffer, mode, often, copy.size() * sizeof(uint16_t), copy.data(), 0);
            }
            else
                device.UpdateBuffer(rendering.indexBuffer, mode, often, indices.size() * sizeof(uint16_t),
                                    indices.data(), MeshUploadDetail::kDataStaysValid);
            device.SetBufferName(rendering.indexBuffer, GetName());
        }
    }
    // The reference goes back through the device because updates flagged kDataStaysValid may read
    // these bytes after this function returns.
    device.ReleaseSharedMeshData(held);
    m_StateFlags &= uint8_t(~(kVertexDataChanged | kIndexDataChanged));
    // Skin buffers are sized by the vertex count, so they are dropped here and made again by the
    // next GetSkinBuffer.
    ReleaseSkinBuffers();
}

// Fills `out` in the order the declaration numbers streams: this mesh's, the additional mesh's,
// then default ones. With appendStreamsOnly the index buffer, declaration and existing streams in
// `out` are kept, and no defaults are added. Returns false for a mesh without vertices or one
// never uploaded.
bool Mesh::GetMeshBuffers(MeshBuffers& out, uint32_t channels, Mesh* additionalMesh, bool appendStreamsOnly)
{
    // A mesh that dropped its vertices has nothing to upload from, so it goes on with the buffers
    // it has.
    if ((m_IsReadable || m_KeepVertices) && (m_StateFlags & (kVertexDataChanged | kIndexDataChanged)) != 0)
        UploadToDevice();
    const SharedMeshRenderingData& rendering = *m_RenderingData;
    if (rendering.vertexFormat == nullptr || GetVertexCount() == 0)
    {
        out = MeshBuffers{};
        return false;
    }
    if (!appendStreamsOnly)
    {
        out.indexBuffer = rendering.indexBuffer;
        out.streamCount = 0;
    }
    MeshUploadDetail::AppendStreams(rendering, out);
    uint32_t available = rendering.vertexFormat->GetAvailableChannels();
    const MeshVertexFormat* second = nullptr;
    // The additional mesh is not uploaded here; it contributes what its last upload left. If it
    // adds no stream, its format must stay out of the declaration too, or channels would point at
    // streams that are not bound.
    if (additionalMesh != nullptr && additionalMesh->m_RenderingData->vertexFormat != nullptr &&
        MeshUploadDetail::AppendStreams(*additionalMesh->m_RenderingData, out) > 0)
    {
        second = additionalMesh->m_RenderingData->vertexFormat;
        available |= second->GetAvailableChannels();
    }
    if (!appendStreamsOnly && IsGfxDeviceCreated())
    {
        AddDefaultVertexStreams(GetGfxDevice(), out, GetVertexCount(), channels, available);
        out.declaration = rendering.vertexFormat->GetVertexDeclaration(channels, second);
    }
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

// Picks between the stored range and the one BuildTriangleListRanges recorded. `subMesh` must be a
// valid position, as it is not checked. Positions become byte offsets: firstIndex 6 gives byte 12.
DrawBuffersRange Mesh::GetSubMeshDrawRange(uint32_t subMesh, bool stripsAsTriangleLists) const
{
    const SubMesh& sub = m_SharedData->m_SubMeshes[subMesh];
    DrawBuffersRange range;
    range.topology = sub.topology;
    range.firstIndexByte = sub.firstIndex * uint32_t(sizeof(uint16_t));
    range.indexCount = sub.indexCount;
    if ((stripsAsTriangleLists && sub.topology == kPrimitiveTriangleStrip) ||
        (!stripsAsTriangleLists && sub.topology == kPrimitiveQuads))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = sub.triangleFirstIndex * uint32_t(sizeof(uint16_t));
        range.indexCount = sub.triangleIndexCount;
    }
    // These hold for either range, since the converted list repeats the same index values and so
    // references no new vertices.
    range.baseVertex = sub.baseVertex;
    range.firstVertex = sub.firstVertex;
    range.vertexCount = sub.vertexCount;
    return range;
}

GfxBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    const void* form = GetSkinInfluences(bonesPerVertex);
    if (form == nullptr || !IsGfxDeviceCreated())
        return nullptr;
    MeshBuffers buffers;
    // Called for its side effect: a pending upload releases the skin buffers, so it has to happen
    // before the slot is looked at.
    GetMeshBuffers(buffers, GetAvailableChannels(), nullptr, false);
    if (buffers.indexBuffer == nullptr)
        return nullptr;
    const int slot = MeshUploadDetail::SkinSlot(bonesPerVertex);
    if (m_SkinBuffers[slot] != nullptr)
        return m_SkinBuffers[slot];
    // Every form holds an entry per vertex (the skin is kept at the vertex count).
    const size_t entries = std::min<size_t>(m_SharedData->m_Skin.size(), GetVertexCount());
    GfxDevice& device = GetGfxDevice();
    m_SkinBuffers[slot] = device.CreateVertexBuffer();
    // For 100 vertices the two-bone form takes 1600 bytes. The last argument makes no promise that
    // `form` outlives the call.
    device.UpdateBuffer(m_SkinBuffers[slot], 0, 0, MeshUploadDetail::kSkinStrides[slot] * entries, form, 0);
    return m_SkinBuffers[slot];
}

void Mesh::ReleaseSkinBuffers()
{
    for (GfxBuffer*& buffer : m_SkinBuffers)
    {
        // Without a device only the pointers are cleared.
        if (buffer != nullptr && IsGfxDeviceCreated())
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}
