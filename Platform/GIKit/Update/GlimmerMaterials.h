// The Glimmer kit's material buffers: per-cluster albedo and emission made from a system's albedo workspace and
// texture, in memory the caller sizes through the Calc functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Glimmer
{
struct InputWorkspace;
struct AlbedoWorkspace;
class RGBXTexture;

/// Linear RGB a cluster (alpha unused).
struct ClusterBuffer
{
    uint32_t clusterCount;
    float* rgba; ///< clusterCount x 4, right after the header in the same block
};
using AlbedoBuffer = ClusterBuffer;
using EmissiveBuffer = ClusterBuffer;

/// Texels handed to the buffer initialisation: four 8-bit channels (red first) a texel, rows `stride` bytes apart.
struct TextureParams
{
    const uint8_t* texels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

struct DynamicMaterialWorkspace
{
    const AlbedoWorkspace* albedo;
};

size_t CalcDynamicMaterialWorkspaceSize(const AlbedoWorkspace* albedo);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const AlbedoWorkspace* albedo, void* memory);
size_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory);
size_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory);
/// Each cluster's albedo: the mean of its texels (8-bit sRGB-free channels over 255), scaled by `boost`.
bool InitialiseAlbedoBufferFromTexture(const DynamicMaterialWorkspace* material, const RGBXTexture* texture,
                                       float boost, AlbedoBuffer* buffer);
/// Each cluster's emission: the mean of its texels of an RGBX emission texture, times `scale`.
bool InitialiseEmissiveBufferFromTexture(const DynamicMaterialWorkspace* material, const RGBXTexture* texture,
                                         float scale, EmissiveBuffer* buffer);
/// The same from texels the engine rendered; false when their size is not the workspace's texture size or the
/// stride is shorter than a row.
bool InitialiseAlbedoBufferFromTexture(const DynamicMaterialWorkspace* material, const TextureParams& texture,
                                       float boost, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(const DynamicMaterialWorkspace* material, const TextureParams& texture,
                                         float scale, EmissiveBuffer* buffer);
/// Sets the emission of every cluster of `material` (a GUID's clusters in the workspace) to one colour.
void SetMaterialEmissiveColour(const InputWorkspace* workspace, EmissiveBuffer* buffer, const uint8_t materialGuid[16],
                               const float rgb[3]);
/// Sets the emission of every cluster of one instance (a renderer's part of the system) to one colour; false
/// when the system has no cluster of that instance.
bool SetInstanceEmissiveColour(const InputWorkspace* workspace, EmissiveBuffer* buffer,
                               const uint8_t instanceGuid[16], const float rgba[4]);
} // namespace Glimmer
