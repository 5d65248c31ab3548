/*
 * Keeps one default reflection record in file-level state and hands out copies of it.
 * SetDefaultReflection stores the texture, format and intensity, then rebuilds the record; Update
 * rebuilds it from the same stored state. The colour space is read at each rebuild, so a change to
 * it shows in the record only after the next one.
 */
#include "Runtime/Lighting/Probes/ReflectionProbes.h"

#include <limits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/PixelConversion.h"

namespace
{
TextureID gDefaultReflection = 0;
float gDefaultReflectionIntensity = 1.0f;
int32_t gDefaultLightmapFormat = 0;
ReflectionProbeBlend gDefaultProbeData{};
uint32_t gUpdateCount = 0;

ReflectionProbeEntry DefaultEntry()
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    ReflectionProbeEntry entry{};
    // The fields not set here stay zero: the box is centred on the origin and box projection is
    // off.
    entry.boxExtent[0] = entry.boxExtent[1] = entry.boxExtent[2] = kInfinity;
    // 0 means no default has been set yet; a rebuild before SetDefaultReflection still names the
    // black cube.
    entry.texture = gDefaultReflection != 0 ? gDefaultReflection : GetBlackCubeTextureID();
    entry.hdrDecode = GetTextureHDRDecodeValuesWithIntensity(gDefaultLightmapFormat, GetCachedActiveColorSpace() == 1,
                                                             gDefaultReflectionIntensity);
    return entry;
}
} // namespace

void ReflectionProbes::SetDefaultReflection(Cubemap* cubemap, float intensity)
{
    if (cubemap == nullptr)
        cubemap = GetBlackCubeTexture();
    // The black cube object can itself be null here; its ID is then used with format 0.
    gDefaultReflection = cubemap != nullptr ? cubemap->GetTextureID() : GetBlackCubeTextureID();
    gDefaultLightmapFormat = cubemap != nullptr ? cubemap->GetLightmapFormat() : 0;
    gDefaultReflectionIntensity = intensity;
    UpdateProbeData();
}

TextureID ReflectionProbes::GetDefaultReflectionTextureID()
{
    // Can be 0 before the first SetDefaultReflection, even when the rebuilt record already names
    // the black cube.
    return gDefaultReflection;
}

float ReflectionProbes::GetDefaultReflectionIntensity()
{
    return gDefaultReflectionIntensity;
}

void ReflectionProbes::GetDefaultProbeData(ReflectionProbeBlend& out)
{
    out = gDefaultProbeData;
}

void ReflectionProbes::ClearProbeData(ReflectionProbeBlend& out)
{
    out = ReflectionProbeBlend{};
}

void ReflectionProbes::GetRendererProbeData(const AABB&, const Quarn::Transform*, int32_t, ReflectionProbeBlend& out)
{
    // No cube probe is ever registered: every renderer samples the default reflection.
    out = gDefaultProbeData;
}

TextureID ReflectionProbes::GetProbeTexture(const ReflectionProbeTextures& probe)
{
    switch (probe.mode)
    {
    // Baked and custom IDs are returned as they are, 0 included; only the realtime case
    // substitutes the black cube.
    case 0: return probe.baked;
    case 2: return probe.custom;
    case 1: return probe.realtime != 0 && probe.realtimeRendered ? probe.realtime : GetBlackCubeTextureID();
    default: ErrorString(FormatString("Unknown probe mode: %d", probe.mode)); return 0;
    }
}

void ReflectionProbes::Update()
{
    // No realtime probe to schedule nor request to run: the per-frame data alone.
    UpdateProbeData();
}

void ReflectionProbes::UpdateProbeData()
{
    // Both slots hold the same entry, so blending them gives the default whatever the weight.
    gDefaultProbeData.entries[0] = gDefaultProbeData.entries[1] = DefaultEntry();
    gDefaultProbeData.weight = 0.0f;
    // Counts rebuilds, not frames: SetDefaultReflection adds one just as Update does.
    ++gUpdateCount;
}

uint32_t ReflectionProbes::GetUpdateCount()
{
    return gUpdateCount;
}
