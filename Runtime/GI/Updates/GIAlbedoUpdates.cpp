/*
 * Redraws the albedo and emission of one GI system from its renderers and turns them into the
 * per-cluster buffers the GI kit reads. The input hash leads two ways: through the manager to the
 * system's stored data, and through the scene mapping to its renderers. Each image is rendered
 * into a temporary, copied to the system's texels and then converted with the system's material
 * workspace.
 */
#include "Runtime/GI/Updates/GIAlbedoUpdates.h"

#include <cstring>

#include "Platform/GIKit/Update/GlimmerMaterials.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GI/Data/RadiosityDataStore.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/MetaPass/GIMetaPass.h"
#include "Runtime/GI/Runtime/RealtimeGIManager.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Registry/Object.h"

namespace
{
Glimmer::TextureParams TexelsOf(const uint8_t* texels, int32_t width, int32_t height)
{
    Glimmer::TextureParams params;
    params.texels = texels;
    params.width = width;
    params.height = height;
    // The stride is in bytes, four per texel, so a width of 16 gives 64. The texels are pointed at
    // and not copied.
    params.stride = width * 4;
    return params;
}
} // namespace

bool UpdateSystemAlbedoFromRenderers(RealtimeGIManager* manager, const Hash128& inputHash, bool emission,
                                     bool bakedEmission)
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (manager == nullptr || settings == nullptr)
        return false;
    RadiosityDataStore& store = manager->GetDataStore();
    SystemRadiosityData* data = store.FindSystemData(manager->GetDataHashForGuid(inputHash));
    if (data == nullptr)
        return false;
    uint8_t* albedoTexels = store.GetAlbedoTextureData(*data);
    uint8_t* emissiveTexels = store.GetEmissiveTextureData(*data);
    Glimmer::ClusterBuffer* albedoBuffer = store.GetAlbedoBuffer(*data);
    Glimmer::ClusterBuffer* emissiveBuffer = store.GetEmissiveBuffer(*data);
    const Glimmer::DynamicMaterialWorkspace* workspace = store.GetDynamicMaterialWorkspace(*data);
    // Everything the update writes to is checked before the first render, so a return up to here
    // leaves the system's data as it was.
    if (albedoTexels == nullptr || emissiveTexels == nullptr || albedoBuffer == nullptr || emissiveBuffer == nullptr ||
        workspace == nullptr || data->albedoMaterialData == nullptr)
        return false;
    int32_t width = 0, height = 0;
    if (!store.GetAlbedoTextureSize(*data, width, height) || width <= 0 || height <= 0)
        return false;
    const size_t texelCount = size_t(width) * size_t(height);
    dynamic_array<uint32_t> temporary(kMemTempAlloc);
    if (!temporary.resize_uninitialized(texelCount))
        return false;

    const GISceneMapping& mapping = settings->GetGISceneMapping();
    const int32_t system = mapping.GetSystemIndexByInputHash(inputHash);
    const GIRendererInformation* first = mapping.GetFirstRendererOfSystem(system);
    // A system without renderers gives an empty list, and the render still runs with no entries.
    const uint32_t rendererCount = first != nullptr ? mapping.GetSystemRendererCount(system) : 0;
    dynamic_array<GIMetaRendererEntry> entries(kMemTempAlloc);
    entries.reserve(rendererCount);
    for (uint32_t r = 0; r < rendererCount; ++r)
    {
        const GIRendererInformation& information = first[r];
        GIMetaRendererEntry entry;
        entry.renderer = int32_t(information.renderer.GetInstanceID());
        // The cast gives null for an object that is not loaded or is no MeshRenderer; the entry is
        // added all the same.
        const auto* renderer = dynamic_cast<const MeshRenderer*>(Object::IDToPointer(information.renderer.GetInstanceID()));
        entry.lightmapST = GetDynamicLightmapST(renderer, information);
        entries.push_back(entry);
    }

    // The chart map bounds the dilation at the render size; one of another size is not used.
    const GIImage* ecm = data->ecmData;
    // For a 16 x 8 albedo texture the chart map must be 32 x 16. Without a match the render goes
    // on with null charts.
    const uint32_t* charts =
        ecm != nullptr && ecm->pixels != nullptr && ecm->width == width * 2 && ecm->height == height * 2 ? ecm->pixels
                                                                                                        : nullptr;
    // The render size is doubled on both axes while the output stays at texture size: 16 x 8
    // renders at 32 x 16, and the temporary holds 128 texels.
    if (!RenderGIAlbedo(width * 2, height * 2, entries.data(), entries.size(), temporary.data(), 1, 1, kGIMetaAlbedo,
                        true, charts))
        return false;
    // The temporary is used again for emission, so albedo has to be copied out first. If the
    // emission render then fails, these texels are new while both cluster buffers keep their old
    // contents.
    std::memcpy(albedoTexels, temporary.data(), texelCount * 4);
    // Clearing the texels, and not just skipping the render, makes the conversion below replace
    // earlier emission with black.
    if (!emission)
        std::memset(emissiveTexels, 0, texelCount * 4);
    else
    {
        // Baked emission is added to realtime emission and does not replace it; without emission
        // the bakedEmission argument has no effect.
        const uint32_t flags = bakedEmission ? kGIMetaRealtimeEmission | kGIMetaBakedEmission : kGIMetaRealtimeEmission;
        if (!RenderGIEmission(width * 2, height * 2, entries.data(), entries.size(), temporary.data(), 1, 1, flags,
                              true, charts))
            return false;
        std::memcpy(emissiveTexels, temporary.data(), texelCount * 4);
    }
    if (!Glimmer::InitialiseAlbedoBufferFromTexture(workspace, TexelsOf(albedoTexels, width, height), 1.0f,
                                                    albedoBuffer))
        return false;
    return Glimmer::InitialiseEmissiveBufferFromTexture(workspace, TexelsOf(emissiveTexels, width, height), 1.0f,
                                                        emissiveBuffer);
}
