// The serialized form of a mesh (version 8): its records, the geometry block stored raw or compressed, the
// older per-channel arrays of version 5 and below, and the baked collision meshes handed to physics.
#pragma once

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Meshes/Mesh/Compression/CompressedMesh.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/VertexData/VertexDataTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace MeshTransferDetail
{
/// One stored colour of the older arrays: a "ColorRGBA" holding the word "rgba".
struct OlderColor
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    // Copied as four bytes into the 8-bit colour channel when the older arrays are taken over.
    uint32_t rgba = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(rgba, "rgba"); }
};

// Tells whether data read as plain bytes must be swapped by hand. A transfer type that swaps by
// definition answers at compile time, a tolerant read looks at its flags, and the others never
// swap.
template <class TransferFunction> bool SwapsBytes(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kNeedsByteSwap)
        return true;
    else if constexpr (TransferFunction::kIsTolerantReading)
        return (transfer.GetFlags() & kSwapEndianess) != 0;
    else
        return false;
}
} // namespace MeshTransferDetail

// Reads the separate arrays into locals, derives the channel mask from those that are not empty,
// gives the vertex data that layout and copies each array into its channel.
template <class TransferFunction> void Mesh::TransferOlderVertexArrays(TransferFunction& transfer)
{
    std::vector<Vector3f> vertices, normals;
    std::vector<Vector2f> uv, uv1;
    std::vector<Vector4f> tangents;
    std::vector<MeshTransferDetail::OlderColor> colors;
    transfer.Transfer(vertices, "m_Vertices");
    transfer.Transfer(uv, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");
    // The count is capped at 65535, which keeps every vertex within reach of a 16-bit index. It
    // follows the positions alone, so without positions there are no vertices, whatever the other
    // arrays hold.
    const uint32_t count = uint32_t(std::min<size_t>(vertices.size(), 65535));
    uint32_t channels = count != 0 ? 1u << kShaderChannelVertex : 0;
    channels |= !normals.empty() ? 1u << kShaderChannelNormal : 0;
    channels |= !tangents.empty() ? 1u << kShaderChannelTangent : 0;
    channels |= !uv.empty() ? 1u << kShaderChannelTexCoord0 : 0;
    channels |= !uv1.empty() ? 1u << kShaderChannelTexCoord1 : 0;
    channels |= !colors.empty() ? 1u << kShaderChannelColor : 0;
    // The vertex data is laid out again only when the count or the channel set differs. Otherwise
    // the present formats stay, which is why they are checked before the copies below.
    if (count != GetVertexCount() || channels != GetAvailableChannels())
    {
        VertexChannelFormats formats;
        std::copy(kDefaultVertexChannelFormats, kDefaultVertexChannelFormats + kShaderChannelCount, formats);
        ResizeVertices(count, channels, channels, formats);
    }
    const VertexData& data = m_SharedData->m_VertexData;
    // Writes element by element, since the channel's stride can be larger than the element. An
    // array longer than the vertex count is cut, and a shorter one fills only the first vertices.
    auto copy = [&](int channel, const void* source, size_t elements, size_t elementBytes) {
        StrideIterator<uint8_t> out = data.GetChannelIterator<uint8_t>(channel);
        if (out.pointer == nullptr)
            return;
        const size_t n = std::min<size_t>(count, elements);
        for (size_t v = 0; v < n; ++v)
            std::memcpy(out.pointer + v * out.stride, static_cast<const uint8_t*>(source) + v * elementBytes,
                        elementBytes);
    };
    copy(kShaderChannelVertex, vertices.data(), vertices.size(), sizeof(Vector3f));
    // The source holds 32-bit floats, so a channel stored in another format is left alone rather
    // than filled with bytes of the wrong size.
    if (data.HasChannel(kShaderChannelNormal) && data.GetChannel(kShaderChannelNormal).format == kVertexFormatFloat32)
        copy(kShaderChannelNormal, normals.data(), normals.size(), sizeof(Vector3f));
    if (data.HasChannel(kShaderChannelTangent) && data.GetChannel(kShaderChannelTangent).format == kVertexFormatFloat32)
        copy(kShaderChannelTangent, tangents.data(), tangents.size(), sizeof(Vector4f));
    for (int set = 0; set < 2; ++set)
    {
        const int channel = kShaderChannelTexCoord0 + set;
        const std::vector<Vector2f>& source = set == 0 ? uv : uv1;
        // Two floats are written per vertex, so the channel needs at least two components.
        if (data.HasChannel(channel) && data.GetChannel(channel).format == kVertexFormatFloat32 &&
            data.GetChannel(channel).dimension >= 2)
            copy(channel, source.data(), source.size(), sizeof(Vector2f));
    }
    if (data.HasChannel(kShaderChannelColor) && data.GetChannel(kShaderChannelColor).format == kVertexFormatUNorm8)
        copy(kShaderChannelColor, colors.data(), colors.size(), sizeof(uint32_t));
}

// Transfers the same sequence of properties for raw and compressed meshes, with the unused half
// left empty. Raw geometry goes directly through the shared data, while compressed geometry is
// packed before the write and unpacked after the read.
template <class TransferFunction> void Mesh::TransferGeometry(TransferFunction& transfer)
{
    // Cloning takes the raw path even for a compressed mesh, so a copy does not go through
    // compression. The compression level must already have been transferred, since a read picks
    // its path by it.
    const bool raw = m_MeshCompression == 0 || (transfer.GetFlags() & kIsCloningObject) != 0;
    const bool swap = MeshTransferDetail::SwapsBytes(transfer);
    std::vector<uint8_t> indexBytes;
    std::vector<BoneInfluence> emptySkin;
    VertexData emptyVertices;
    CompressedMesh compressed;
    if constexpr (TransferFunction::kIsWriting)
    {
        if (raw)
        {
            const std::vector<uint16_t>& indices = m_SharedData->m_IndexBuffer;
            indexBytes.resize(indices.size() * 2);
            if (!indices.empty())
                std::memcpy(indexBytes.data(), indices.data(), indexBytes.size());
        }
        else
            compressed.Compress(*this, GetMeshCompressionBits(m_MeshCompression));
    }
    // Indices travel as plain bytes, which the transfer does not swap; a read turns them back into
    // 16-bit values at the end.
    transfer.Transfer(indexBytes, "m_IndexBuffer");
    transfer.Align();
    transfer.Transfer(raw ? m_SharedData->m_Skin : emptySkin, "m_Skin");
    bool olderArrays = false;
    if constexpr (TransferFunction::kIsTolerantReading)
        olderArrays = raw && transfer.IsVersionAtMost(5);
    if (olderArrays)
    {
        if constexpr (TransferFunction::kIsTolerantReading)
            TransferOlderVertexArrays(transfer);
    }
    else
    {
        transfer.Transfer(raw ? m_SharedData->m_VertexData : emptyVertices, "m_VertexData");
        // The vertex block is raw bytes as well, so its byte order is put right here, where the
        // channel layout is known.
        if constexpr (TransferFunction::kIsReading)
            if (raw && swap)
                m_SharedData->m_VertexData.SwapEndianness();
    }
    transfer.Align();
    bool compressedStored = true;
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        transfer.Transfer(compressed, "m_CompressedMesh");
        // Records whether the data held the compressed block at all, so that an absent one is not
        // unpacked over the mesh.
        compressedStored = transfer.DidReadLastProperty();
    }
    else
        transfer.Transfer(compressed, "m_CompressedMesh");
    if constexpr (TransferFunction::kIsReading)
    {
        if (raw)
        {
            std::vector<uint16_t>& indices = m_SharedData->m_IndexBuffer;
            // An odd byte count cannot hold 16-bit indices: the repair after the read drops the geometry.
            m_IndexBytesOdd = indexBytes.size() % 2 != 0;
            indices.resize(indexBytes.size() / 2);
            if (!indices.empty())
                std::memcpy(indices.data(), indexBytes.data(), indices.size() * 2);
            // Exchanges the two bytes of each index: 0x1234 becomes 0x3412.
            if (swap)
                for (uint16_t& index : indices)
                    index = uint16_t((index >> 8) | (index << 8));
        }
        else if (compressedStored)
            compressed.Decompress(*this);
    }
}

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    // Remapping visits only the vertex data and returns before the unsharing, so it does not force
    // a copy of shared data.
    if constexpr (TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_SharedData->m_VertexData, "m_VertexData");
        return;
    }
    else
    {
        // A read writes straight into the shared data, so this mesh needs its own copy first or
        // other meshes sharing it would change too.
        UnshareMeshData();
        // Colours are stored in RGBA order, which is the device order here too: only the bit is kept.
        const bool deviceOrder = (m_StateFlags & kColorsInDeviceOrder) != 0;
        transfer.Transfer(m_SharedData->m_SubMeshes, "m_SubMeshes", kHideInEditorMask);
        transfer.Transfer(m_Shapes, "m_Shapes", kHideInEditorMask);
        transfer.Transfer(m_SharedData->m_BindPose, "m_BindPose", kHideInEditorMask);
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kHideInEditorMask);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kHideInEditorMask);
        // Has to come before TransferGeometry, which chooses raw or compressed storage by this
        // value.
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kHideInEditorMask);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kHideInEditorMask);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kHideInEditorMask);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kHideInEditorMask);
        transfer.Align();
        TransferGeometry(transfer);
        // The bit was saved before the geometry was transferred and is set again here, so it holds
        // whatever the geometry code does to the flags.
        if (deviceOrder)
            m_StateFlags |= kColorsInDeviceOrder;
        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kHideInEditorMask);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kHideInEditorMask);
        // Baked collision bytes are handed to physics on read and never written.
        std::vector<uint8_t> convex, triangles;
        // The local arrays start empty, so a write stores two empty blocks.
        transfer.Transfer(convex, "m_BakedConvexCollisionMesh", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh", kHideInEditorMask);
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
        {
            TakeBakedCollisionMeshes(convex, triangles);
            // Runs after everything else is read, because it compares the sub-meshes, indices,
            // skin and blend shapes with the final vertex count.
            RepairAfterRead();
        }
    }
}
