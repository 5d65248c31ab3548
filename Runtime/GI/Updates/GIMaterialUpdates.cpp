/*
 * Checks that the system has what an emission change needs, finds its emissive buffer in the store
 * and lets the kit rewrite the texels of one instance's clusters.
 */
#include "Runtime/GI/Updates/GIMaterialUpdates.h"

#include "Platform/GIKit/Update/GlimmerMaterials.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/GI/Data/RadiosityDataStore.h"

bool SetMaterialEmissiveColor(const Hash128& instance, SystemRadiosityData& data, RadiosityDataStore& store,
                              const ColorRGBA& color)
{
    if (data.inputWorkspace == nullptr || data.albedoMaterialData == nullptr)
        return false;
    Glimmer::ClusterBuffer* emissive = store.GetEmissiveBuffer(data);
    if (emissive == nullptr)
        return false;
    // Channels are not clamped here, so values above 1 go into the conversion as they are.
    const float linear[4] = {GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b),
                             color.a};
    return Glimmer::SetInstanceEmissiveColour(data.inputWorkspace, emissive, instance.bytes, linear);
}
