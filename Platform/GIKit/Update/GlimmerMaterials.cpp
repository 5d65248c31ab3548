/*
 * Fills buffers of four floats a cluster, for albedo or emission, from texture texels or from flat
 * colours. The caller owns the memory: it asks a Calc function for the size, hands a block of that
 * size to the matching Create function, and keeps it alive while the result is in use. Texture
 * fills all end in FromTexels, which averages the texels that the albedo workspace lists for each
 * cluster. The Set functions instead find clusters by GUID in the input workspace, so the buffer
 * must have been made for that same workspace.
 */
#include "Platform/GIKit/Update/GlimmerMaterials.h"

#include <cstring>
#include <new>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"

namespace Glimmer
{
namespace
{
size_t BufferSize(const InputWorkspace* workspace)
{
    // The count is widened before the multiplication, so a large one does not wrap in 32 bits. Two
    // clusters add 32 bytes to the header.
    return workspace == nullptr ? 0 : sizeof(ClusterBuffer) + size_t(workspace->clusterCount) * 4 * sizeof(float);
}

ClusterBuffer* CreateBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    ClusterBuffer* buffer = new (memory) ClusterBuffer{workspace->clusterCount, nullptr};
    // The floats follow the header in the same block, so a buffer copied byte for byte elsewhere
    // would still point into the old one.
    buffer->rgba = reinterpret_cast<float*>(buffer + 1);
    // Clusters that no later call reaches stay black.
    std::memset(buffer->rgba, 0, size_t(workspace->clusterCount) * 4 * sizeof(float));
    return buffer;
}

bool FromTexels(const DynamicMaterialWorkspace* material, const TextureParams& texture, float scale,
                ClusterBuffer* buffer)
{
    if (material == nullptr || texture.texels == nullptr || buffer == nullptr || material->albedo == nullptr)
        return false;
    const AlbedoWorkspace& albedo = *material->albedo;
    // Buffer, workspace and texture must agree in size, or the indices below would run outside
    // them. The stride is in bytes and may include padding; it is compared in 64 bits because
    // width x 4 can overflow an int32_t.
    if (albedo.clusterCount != buffer->clusterCount || albedo.textureWidth != texture.width ||
        albedo.textureHeight != texture.height || texture.width <= 0 ||
        int64_t(texture.stride) < int64_t(texture.width) * 4)
        return false;
    // Sample indices were checked against width x height when the workspace was read.
    const uint32_t width = uint32_t(texture.width);
    for (uint32_t c = 0; c < albedo.clusterCount; ++c)
    {
        float sum[3] = {0, 0, 0};
        const uint32_t first = albedo.sampleStart[c], last = albedo.sampleStart[c + 1];
        for (uint32_t s = first; s < last; ++s)
        {
            const uint32_t index = albedo.samples[s];
            // A sample is a row-by-row texel number. With width 2 and stride 16, index 3 is row 1,
            // column 1, at byte 16 + 4 = 20.
            const uint8_t* texel = texture.texels + size_t(index / width) * size_t(texture.stride) + (index % width) * 4;
            for (int k = 0; k < 3; ++k)
                sum[k] += float(texel[k]) / 255.0f;
        }
        // A cluster without texels divides by 1 rather than 0 and comes out black.
        const float count = last > first ? float(last - first) : 1.0f;
        // Scaled after averaging and not clamped: an average of 0.8 with a scale of 2 is stored as
        // 1.6.
        for (int k = 0; k < 3; ++k)
            buffer->rgba[c * 4 + k] = sum[k] / count * scale;
        buffer->rgba[c * 4 + 3] = 1.0f;
    }
    return true;
}

bool FromTexture(const DynamicMaterialWorkspace* material, const RGBXTexture* texture, float scale,
                 ClusterBuffer* buffer)
{
    if (texture == nullptr)
        return false;
    TextureParams params;
    params.texels = reinterpret_cast<const uint8_t*>(texture->GetTexels());
    params.width = texture->GetWidth();
    params.height = texture->GetHeight();
    // The texture's rows are packed without padding, at four bytes a texel.
    params.stride = texture->GetWidth() * 4;
    return FromTexels(material, params, scale, buffer);
}
} // namespace

size_t CalcDynamicMaterialWorkspaceSize(const AlbedoWorkspace* albedo)
{
    return albedo == nullptr ? 0 : sizeof(DynamicMaterialWorkspace);
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const AlbedoWorkspace* albedo, void* memory)
{
    if (albedo == nullptr || memory == nullptr)
        return nullptr;
    // Stores the pointer only, so the albedo workspace must outlive the result.
    return new (memory) DynamicMaterialWorkspace{albedo};
}

size_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    return BufferSize(workspace);
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    return CreateBuffer(workspace, memory);
}

size_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return BufferSize(workspace);
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    return CreateBuffer(workspace, memory);
}

bool InitialiseAlbedoBufferFromTexture(const DynamicMaterialWorkspace* material, const RGBXTexture* texture,
                                       float boost, AlbedoBuffer* buffer)
{
    return FromTexture(material, texture, boost, buffer);
}

bool InitialiseEmissiveBufferFromTexture(const DynamicMaterialWorkspace* material, const RGBXTexture* texture,
                                         float scale, EmissiveBuffer* buffer)
{
    return FromTexture(material, texture, scale, buffer);
}

bool InitialiseAlbedoBufferFromTexture(const DynamicMaterialWorkspace* material, const TextureParams& texture,
                                       float boost, AlbedoBuffer* buffer)
{
    return FromTexels(material, texture, boost, buffer);
}

bool InitialiseEmissiveBufferFromTexture(const DynamicMaterialWorkspace* material, const TextureParams& texture,
                                         float scale, EmissiveBuffer* buffer)
{
    return FromTexels(material, texture, scale, buffer);
}

void SetMaterialEmissiveColour(const InputWorkspace* workspace, EmissiveBuffer* buffer, const uint8_t materialGuid[16],
                               const float rgb[3])
{
    if (workspace == nullptr || buffer == nullptr || buffer->clusterCount != workspace->clusterCount)
        return;
    for (uint32_t c = 0; c < workspace->clusterCount; ++c)
    {
        if (std::memcmp(workspace->clusters[c].material.bytes, materialGuid, 16) != 0)
            continue;
        // Writes three channels and leaves the fourth as it was. A material that no cluster has
        // changes nothing, and the caller is not told.
        for (int k = 0; k < 3; ++k)
            buffer->rgba[c * 4 + k] = rgb[k];
    }
}

bool SetInstanceEmissiveColour(const InputWorkspace* workspace, EmissiveBuffer* buffer,
                               const uint8_t instanceGuid[16], const float rgba[4])
{
    if (workspace == nullptr || buffer == nullptr || buffer->clusterCount != workspace->clusterCount)
        return false;
    bool found = false;
    for (uint32_t c = 0; c < workspace->clusterCount; ++c)
    {
        if (std::memcmp(workspace->clusters[c].instance.bytes, instanceGuid, 16) != 0)
            continue;
        // Sets the fourth channel too, unlike the material version. The search goes on after a
        // match because several clusters can share an instance.
        for (int k = 0; k < 4; ++k)
            buffer->rgba[c * 4 + k] = rgba[k];
        found = true;
    }
    // False means either that the arguments did not fit together or that no cluster has the
    // instance.
    return found;
}
} // namespace Glimmer
